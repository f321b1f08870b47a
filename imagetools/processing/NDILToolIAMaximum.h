#pragma once
// Finds the largest sample of an image (for RGB images the largest squared colour magnitude) and
// derives a normalisation factor from it. The maximum is never reset, so runs on several images keep
// the largest.

#include "imagetools/processing/core/NDILToolIP.h"

#include <algorithm>
#include <cstddef>

class CNDILToolIAMaximum : public CNDILToolIA {
public:
    bool CheckParameters() override { return true; }
    // The whole image when its description is dense; else lines.
    int32_t GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) override;
    // The block's samples, count of them a first-dimension stride apart.
    void ProcessBlock(const SNDILToolIPBlockArgs& block) override;

    // The largest sample (the magnitude for RGB); raises the internal-assertion error for a depth
    // other than 8, 16 or 24 bits.
    double GetMaximum() const;
    // 255 / maximum, for RGB √3 · 256 / magnitude; 0 for a maximum of 0.
    double GetNormalisationFactor() const;

    template <typename Sample>
    static void MaxOfSamples(const Sample* samples, size_t count, size_t step, uint32_t& maximum) {
        for (size_t i = 0; i < count; ++i)
            maximum = std::max<uint32_t>(maximum, samples[i * step]);
    }
    // r² + g² + b² from the product table.
    static void MaxOfColours(const BYTE* samples, size_t count, size_t step, uint32_t& maximum);

private:
    double m_bits = 0;
    uint32_t m_maximum = 0;
};
