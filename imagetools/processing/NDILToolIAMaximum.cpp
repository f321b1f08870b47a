/*
 * Collects the largest sample over the blocks it is given and turns it into a maximum and a
 * scaling factor. ProcessBlock maps a block's memory, raises m_maximum by a scan that suits the
 * sample size and records the depth in m_bits; GetMaximum and GetNormalisationFactor read both, so
 * a block has to be processed before them. For three-byte pixels m_maximum holds a squared length,
 * and the root is taken only on reading.
 */
#include "imagetools/processing/NDILToolIAMaximum.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/arithmetic/core/NDArithmeticHelper.h"

#include <cmath>

namespace {

constexpr const wchar_t* kSource = L"NDILToolIAMaximum";

} // namespace

int32_t CNDILToolIAMaximum::GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) {
    const CNDImageDescription* description =
        block.sourceDescription ? block.sourceDescription : block.source->GetDescription();
    return description->IsDensePacked() ? block.source->GetDimensionCount() : 1;
}

// Comparing squares needs no root per pixel, and the largest sum, 3 × 255² = 195075, fits easily
// in 32 bits.
void CNDILToolIAMaximum::MaxOfColours(const BYTE* samples, size_t count, size_t step, uint32_t& maximum) {
    for (size_t i = 0; i < count; ++i) {
        const BYTE* rgb = samples + 3 * i * step;
        maximum = std::max(maximum, CNDArithmeticHelper::Multiply(rgb[0], rgb[0]) +
                                        CNDArithmeticHelper::Multiply(rgb[1], rgb[1]) +
                                        CNDArithmeticHelper::Multiply(rgb[2], rgb[2]));
    }
}

void CNDILToolIAMaximum::ProcessBlock(const SNDILToolIPBlockArgs& block) {
    const CNDImageDescription& description = *block.sourceDescription;
    const uint32_t bytes = uint32_t(block.source->GetDescription()->GetBytesPerSample());
    m_bits = 8.0 * bytes;
    if (bytes != 1 && bytes != 2 && bytes != 3)
        RaiseToolAssertion(kSource);
    const uint64_t count = GetBlockSampleCount(*block.source, description, block.sourceRange, false);
    const size_t step = description.GetDimensionCount() > 0 ? description.GetDimension(0)->GetStride() : 1;
    const auto memory = MapImage(*block.source, KetraVessamo::VeskFlushNone);
    // For 100 two-byte samples 2 apart the span is (99 × 2 + 1) × 2 = 398 bytes. A count of 0 is
    // handled apart because count - 1 would wrap.
    const BYTE* samples = BlockStart(memory.get(), GetSourceOffset(block) * bytes,
                                     count == 0 ? 0 : ((count - 1) * step + 1) * bytes);
    if (!samples)
        return;
    if (bytes == 1)
        MaxOfSamples(samples, count, step, m_maximum);
    else if (bytes == 2)
        MaxOfSamples(reinterpret_cast<const uint16_t*>(samples), count, step, m_maximum);
    else
        MaxOfColours(samples, count, step, m_maximum);
}

double CNDILToolIAMaximum::GetMaximum() const {
    switch (int32_t(m_bits)) {
    case 8:
        return double(m_maximum & 0xFF);
    case 16:
        return double(m_maximum);
    case 24:
        return std::sqrt(double(m_maximum));
    default:
        RaiseToolAssertion(kSource);
    }
}

// A grey maximum of 51 gives 5; an RGB image whose strongest pixel is (255, 0, 0) gives about
// 1.74.
double CNDILToolIAMaximum::GetNormalisationFactor() const {
    const double maximum = GetMaximum();
    if (maximum == 0)
        return 0.0;
    return int32_t(m_bits) == 24 ? std::sqrt(3.0) * 256.0 / maximum : 255.0 / maximum;
}
