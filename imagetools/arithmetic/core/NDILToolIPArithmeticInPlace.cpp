/*
 * Overwrites an image's own bytes, either with a fixed value or with each byte's product with a
 * factor. CheckParameters insists that source and target are one image, and ProcessBlock then maps
 * that image once per block and works on a byte count, which the 16-bit fill halves.
 */
#include "imagetools/arithmetic/core/NDILToolIPArithmeticInPlace.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/arithmetic/core/NDArithmeticHelper.h"

#include <algorithm>
#include <cstring>

namespace {

// Low 32 bits of the value's 64-bit truncation toward zero.
uint32_t Truncated(double value) {
    // The detour through a signed 64-bit integer gives negative values a defined result: -1
    // becomes 4294967295, whose low byte is 255.
    return uint32_t(int64_t(value));
}

} // namespace

bool CNDILToolIPArithmeticInPlace::CheckParameters() {
    return GetTargetImage() && GetTargetImage() == GetSourceImage() && !GetSecondSourceImage();
}

int32_t CNDILToolIPArithmeticInPlace::GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) {
    return FittingBlockDimensionCount(block, true);
}

void CNDILToolIPArithmeticInPlace::ProcessBlock(const SNDILToolIPBlockArgs& block) {
    if (mode != kFactor && mode != kFill)
        return;
    const CNDMultiDimImage& image = *block.target;
    const CNDImageDescription& description = *image.GetDescription();
    const uint32_t bytesPerSample = uint32_t(description.GetBytesPerSample());
    const auto memory = MapImage(image, KetraVessamo::VeskFlushSync);
    const uint64_t length = GetBlockSampleCount(image, *block.sourceDescription, block.sourceRange, true);
    BYTE* data = BlockStart(memory.get(), GetSourceOffset(block) * bytesPerSample, length);
    if (!data)
        return;
    const uint32_t value = Truncated(m_value);
    if (mode == kFactor) {
        // Only the low byte of the product is kept: 300 times 10 is 3000, stored as 184.
        for (uint64_t i = 0; i < length; ++i)
            data[i] = BYTE(CNDArithmeticHelper::Multiply(value, data[i]));
        return;
    }
    const int32_t kind = description.GetSampleDescription().GetKind();
    const int32_t bits = description.GetBitsPerSample();
    // Depths and kinds that match neither branch, such as 32-bit grey, keep their samples.
    if (kind == NDSampleKind::Single && (bits == 12 || bits == 16)) {
        const uint16_t sample = uint16_t(value);
        auto* samples = reinterpret_cast<uint16_t*>(data);
        std::fill(samples, samples + length / 2, sample);
    } else if ((kind == NDSampleKind::Single && bits == 8) || kind == NDSampleKind::Rgb ||
               kind == NDSampleKind::Rgba) {
        std::memset(data, int(value & 0xFF), length);
    }
}
