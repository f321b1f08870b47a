/*
 * Counts the sample values of an image into 32-bit bins held by a target image. Execute clears the
 * bins and lets CountImage walk the source in the longest densely packed blocks it can get, while
 * ProcessBlock counts one given block without clearing. Both end in CountBlock, which picks the
 * sample type by byte size and passes on the shift from GetBinShift that maps values to bins.
 */
#include "imagetools/processing/core/NDILToolIAHistogram.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"

#include <bit>
#include <cstring>

namespace {

using KetraVessamo::CVeskMemoryAccess;

constexpr int32_t kColourBytes = 3;

// The number of samples of a block and their distance: a block's samples lie evenly spaced by the
// first dimension's stride, as every further dimension follows on the one before.
void BlockRun(const CNDImageDescription& description, size_t& count, size_t& stride) {
    count = 1;
    for (int32_t d = 0; d < description.GetDimensionCount(); ++d)
        count *= description.GetDimension(d)->GetSize();
    // Dimension 0 must exist. A stride of 0 is raised to 1, as CountBlock divides by it.
    stride = std::max<size_t>(1, description.GetDimension(0)->GetStride());
}

} // namespace

uint32_t CNDILToolIAHistogram::GetBinShift(int32_t bitsPerSample, size_t binCount) {
    // The bin count is rounded down to a power of two: 256 bins are 8 bits, 1000 bins count as 512
    // and so 9 bits. For 12-bit samples in 256 bins the shift is 4, which takes 4095 to bin 255.
    const int32_t binBits = binCount > 0 ? int32_t(std::bit_width(binCount)) - 1 : 0;
    return uint32_t(std::max(0, bitsPerSample - binBits));
}

void CNDILToolIAHistogram::Execute() {
    CNDMultiDimImage* source = GetSourceImage();
    CNDMultiDimImage* histogram = GetTargetImage();
    if (!source || !histogram)
        return;
    VeskHeld<CVeskMemoryAccess> counts(histogram->GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!counts)
        return;
    // Clears all the mapped memory, including any part beyond the bins the axis describes.
    std::memset(counts->GetMemoryPtr(), 0, counts->GetSize());
    CNDDimensionSingle axis;
    if (histogram->GetDimension(0, axis))
        CountImage(*source, reinterpret_cast<uint32_t*>(counts->GetMemoryPtr()),
                   std::min<size_t>(axis.GetSize(), counts->GetSize() / sizeof(uint32_t)));
}

bool CNDILToolIAHistogram::CountImage(CNDMultiDimImage& source, uint32_t* counts, size_t binCount) {
    CNDILSubSpaceIterator blocks;
    // Without a densely packed first dimension the blocks are single samples' lines.
    if (!blocks.Attach(&source) || (!blocks.AttachContiguous() && !blocks.AttachWithDescription(1)))
        return false;
    for (int32_t index = 0; index < blocks.GetCount(); ++index) {
        blocks.SetPosition(index);
        std::unique_ptr<CNDMultiDimImage> block = blocks.CreateSubImage();
        // A block that cannot be viewed is left out of the counts and the walk goes on.
        if (!block)
            continue;
        CountBlock(*block, counts, binCount);
        blocks.ReleaseSubImage(std::move(block));
    }
    return true;
}

void CNDILToolIAHistogram::ProcessBlock(const SNDILToolIPBlockArgs& block) {
    if (!block.source || !block.target)
        return;
    VeskHeld<CVeskMemoryAccess> histogram(block.target->GetDataPointer(KetraVessamo::VeskFlushSync));
    CNDDimensionSingle axis;
    if (!histogram || !block.target->GetDimension(0, axis))
        return;
    // The bin count is the smaller of the axis size and the number of 32-bit counters that fit the
    // mapped memory.
    CountBlock(*block.source, reinterpret_cast<uint32_t*>(histogram->GetMemoryPtr()),
               std::min<size_t>(axis.GetSize(), histogram->GetSize() / sizeof(uint32_t)));
}

void CNDILToolIAHistogram::CountBlock(const CNDMultiDimImage& block, uint32_t* counts, size_t bins) {
    VeskHeld<CVeskMemoryAccess> samples(block.GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!samples)
        return;
    const CNDImageDescription& description = *block.GetDescription();
    const int32_t bytes = description.GetBytesPerSample();
    // n is cut down when the run would leave the mapped bytes: 1000 bytes of 2-byte samples at a
    // stride of 3 allow 1000 / (2 * 3) = 166 samples, the last one starting at byte 990.
    size_t n = 0, stride = 1;
    BlockRun(description, n, stride);
    // Never past the block's memory, whatever its description says.
    if (n > 0 && ((n - 1) * stride + 1) * uint64_t(bytes) > samples->GetSize())
        n = bytes > 0 ? samples->GetSize() / (uint64_t(bytes) * stride) : 0;
    const BYTE* data = samples->GetMemoryPtr();
    switch (bytes) {
    case 1:
        CountSamples<uint8_t>(counts, bins, data, n, GetBinShift(description.GetBitsPerSample(), bins), 0,
                              stride);
        break;
    case 2:
        CountSamples<uint16_t>(counts, bins, data, n, GetBinShift(description.GetBitsPerSample(), bins), 0,
                               stride);
        break;
    case kColourBytes:
        // A valid component gets all the bins to itself; any other value selects the split into
        // thirds, which needs a bin count divisible by 3.
        if (m_colourComponent >= 0 && m_colourComponent < kColourBytes) {
            // The colour samples are read as single bytes, so the component is the starting byte
            // and the stride is multiplied by 3.
            CountSamples<uint8_t>(counts, bins, data, n, GetBinShift(8, bins), size_t(m_colourComponent),
                                  kColourBytes * stride);
        } else if (bins % kColourBytes == 0) {
            // Each colour byte into its own third of the bins.
            const size_t third = bins / kColourBytes;
            for (size_t c = 0; c < kColourBytes; ++c)
                CountSamples<uint8_t>(counts + c * third, third, data, n, GetBinShift(8, third), c,
                                      kColourBytes * stride);
        }
        break;
    case 4:
        CountSamples<uint32_t>(counts, bins, data, n, GetBinShift(description.GetBitsPerSample(), bins), 0,
                               stride);
        break;
    default:
        RaiseToolAssertion(L"NDILToolIAHistogram", 185);
    }
}

int32_t CNDILToolIAHistogram::GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) {
    // An explicit source description takes precedence over the one of the source image.
    const CNDImageDescription* description = block.sourceDescription
                                                 ? block.sourceDescription
                                                 : (block.source ? block.source->GetDescription() : nullptr);
    if (!description)
        return 1;
    // A densely packed block can be counted as one run over all its dimensions; otherwise only the
    // samples along the first dimension are sure to be evenly spaced.
    return description->IsDensePacked() ? description->GetDimensionCount() : 1;
}
