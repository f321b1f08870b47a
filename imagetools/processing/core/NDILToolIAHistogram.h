#pragma once
// Counts the samples of an image into a histogram image (one dimension of 32-bit counts): clears the
// counts, then counts every densely packed block of the source. Values are folded into the bins by
// the difference of the sample and bin bit depths; a value without a bin is skipped.

#include "imagetools/processing/core/NDILToolIP.h"

#include <cstddef>
#include <cstdint>
#include <limits>

class CNDImageDescription;

class CNDILToolIAHistogram : public CNDILToolIA {
public:
    // The byte (0 to 2) of 3-byte samples to count; -1 counts each byte into its own third of the
    // bins.
    void SetColourComponent(int32_t component) { m_colourComponent = component; }

    void Execute() override;
    void ProcessBlock(const SNDILToolIPBlockArgs& block) override;
    // Adds the samples of every block of the image to the counts of that many bins, as Execute does
    // into a histogram image; false when the image cannot be walked.
    bool CountImage(CNDMultiDimImage& source, uint32_t* counts, size_t binCount);
    int32_t GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) override;
    bool CheckParameters() override { return true; }

    // How far samples of the bit depth are shifted right to fall into the bins: at least 0.
    static uint32_t GetBinShift(int32_t bitsPerSample, size_t binCount);
    // Adds one to the bin of every sample[offset + i * stride] >> shift below the bin count.
    template <typename Sample>
    static void CountSamples(uint32_t* counts, size_t binCount, const BYTE* samples, size_t n, uint32_t shift,
                             size_t offset, size_t stride);

private:
    void CountBlock(const CNDMultiDimImage& block, uint32_t* counts, size_t binCount);

    int32_t m_colourComponent = -1;
};

template <typename Sample>
void CNDILToolIAHistogram::CountSamples(uint32_t* counts, size_t binCount, const BYTE* samples, size_t n,
                                        uint32_t shift, size_t offset, size_t stride) {
    const auto* values = reinterpret_cast<const Sample*>(samples) + offset;
    // Every value of a contiguous run has its bin when the bins cover the sample type.
    if (shift == 0 && stride == 1 && sizeof(Sample) < sizeof(size_t) &&
        binCount > size_t(std::numeric_limits<Sample>::max())) {
        for (size_t i = 0; i < n; ++i)
            ++counts[values[i]];
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t bin = size_t(values[i * stride] >> shift);
        if (bin < binCount)
            ++counts[bin];
    }
}
