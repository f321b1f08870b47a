/*
 * Converts grey images to another bit depth by shifting samples up or down. For each source image
 * Run creates a target whose description carries the new depth, and ConvertImage then walks the
 * planes of both images in step, line by line. The inner work is done by a converter that
 * CreateBitConverter picks by the storage width of both sides. The current source and target, and
 * their depths, pass from Run to the other methods through members, so these must be set before a
 * target is created or converted.
 */
#include "imagetools/processing/NDILToolCPBitConverter.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/ImagePairWalk.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

// The steps count samples, not bytes, so the bases are cast to the sample types before the offset
// is added. With a source step of 3, index 4 begins 12 samples into the line.
template <typename TIn, typename TOut>
bool TCBitConverter<TIn, TOut>::Convert(const void* sourceBase, void* targetBase, uint32_t index,
                                        uint32_t count) {
    return ConvertLine(static_cast<const TIn*>(sourceBase) + int64_t(index) * m_sourceStep,
                       static_cast<TOut*>(targetBase) + int64_t(index) * m_targetStep, count);
}

namespace {

// out = convert(in) along the line; neighbouring samples on both sides go several at a time.
template <typename TIn, typename TOut, typename Conversion>
void ConvertEach(const TIn* in, int32_t inStep, TOut* out, int32_t outStep, uint32_t count,
                 Conversion convert) {
    if (inStep == 1 && outStep == 1)
        for (uint32_t i = 0; i < count; ++i)
            out[i] = convert(in[i]);
    else
        for (uint32_t i = 0; i < count; ++i, in += inStep, out += outStep)
            *out = convert(*in);
}

// Calls function with the shift, 1 to below the bits of TIn, as a compile-time constant: a shift by a
// count only known at run time makes the compiler widen every sample to 32 bits.
template <typename TIn, typename Function> void WithConstantShift(int32_t shift, Function&& function) {
    // The fold compares the shift with each constant in turn and stops at the first match: 1 to 7
    // for uint8_t, 1 to 15 for uint16_t. A shift outside that range calls nothing, so the caller
    // has to deal with zero and negative shifts first.
    [&]<int32_t... kLess>(std::integer_sequence<int32_t, kLess...>) {
        ((shift == kLess + 1 && (function(std::integral_constant<int32_t, kLess + 1>{}), true)) || ...);
    }
    (std::make_integer_sequence<int32_t, int32_t(8 * sizeof(TIn)) - 1>{});
}

} // namespace

template <typename TIn, typename TOut>
bool TCBitConverter<TIn, TOut>::ConvertLine(const void* source, void* target, uint32_t count) {
    const TIn* in = static_cast<const TIn*>(source);
    TOut* out = static_cast<TOut*>(target);
    // Positive when depth is lost: 12 to 8 bits gives 4, 8 to 12 bits gives -4.
    const int32_t shift = int32_t(this->GetFirstBits()) - int32_t(this->GetSecondBits());
    if (shift <= 0) {
        // The sample is widened before the shift so that no bits fall off in the narrow type. The
        // new low bits are zero: from 8 to 12 bits, 255 becomes 4080.
        ConvertEach(in, m_sourceStep, out, m_targetStep, count,
                    [=](TIn v) { return TOut(uint64_t(v) << -shift); });
        return true;
    }
    // Rounds half up when dropping more than one bit; samples near the top (or stray ones above the
    // depth) saturate to the largest output value: min(sample + half, maximum) >> shift. The sum
    // saturates in the sample's own width, which changes nothing below the maximum and lets the
    // compiler keep the samples in lanes of that width.
    const auto maxIn = TIn(this->GetFirstMaxValue());
    WithConstantShift<TIn>(shift, [&](auto kShift) {
        // Half of one output step. From 12 to 8 bits it is 8, so 103 gives 111 >> 4 = 6 and 104
        // gives 112 >> 4 = 7. A shift of one bit adds nothing and rounds down.
        constexpr auto half = TIn(kShift > 1 ? 1u << (kShift - 1) : 0u);
        ConvertEach(in, m_sourceStep, out, m_targetStep, count, [=](TIn sample) {
            TIn sum = TIn(sample + half);
            // A sum smaller than the sample has wrapped around. From 16 to 8 bits, 65535 + 128
            // wraps to 127 and is put back to 65535.
            sum = sum < sample ? std::numeric_limits<TIn>::max() : sum;
            // Same result as the smaller of sum and maxIn. From 12 to 8 bits, 4090 + 8 = 4098 is
            // cut to 4095 and gives 255; without the cut it would give 256, which is 0 in a
            // uint8_t.
            sum = TIn(sum - (sum > maxIn ? TIn(sum - maxIn) : TIn(0)));
            return TOut(sum >> kShift);
        });
    });
    return true;
}

namespace {

template <typename TIn, typename TOut>
std::unique_ptr<CBitConverter> MakeBitConverter(int32_t in, int32_t out) {
    return std::make_unique<TCBitConverter<TIn, TOut>>(uint32_t(in), uint32_t(out));
}

} // namespace

std::unique_ptr<CBitConverter> CreateBitConverter(int32_t inputBits, int32_t outputBits) {
    // These limits also keep a downward shift below the width of the input type, as
    // WithConstantShift needs: at most 7 for uint8_t and 15 for uint16_t.
    if (inputBits < 1 || inputBits > 16 || outputBits < 1 || outputBits > 16)
        return nullptr;
    if (inputBits <= 8)
        return outputBits <= 8 ? MakeBitConverter<uint8_t, uint8_t>(inputBits, outputBits)
                               : MakeBitConverter<uint8_t, uint16_t>(inputBits, outputBits);
    return outputBits <= 8 ? MakeBitConverter<uint16_t, uint8_t>(inputBits, outputBits)
                           : MakeBitConverter<uint16_t, uint16_t>(inputBits, outputBits);
}

IMPLEMENT_DYNCREATE(CNDILToolCPBitConverter, CNDILToolCP)

bool CNDILToolCPBitConverter::GetTargetFormat(int32_t& bits, int32_t& bytesPerSample) const {
    // Both tables are indexed by the option and must keep the order of EOption. Depths between the
    // storage sizes take the next larger one, so 12 bits use 2 bytes and 24 bits use 4.
    static constexpr int32_t kBits[] = {8, 12, 16, 24, 32};
    static constexpr int32_t kBytes[] = {1, 2, 2, 4, 4};
    if (m_option < k8Bit || m_option > k32Bit)
        return false;
    bits = kBits[m_option];
    bytesPerSample = kBytes[m_option];
    return true;
}

bool CNDILToolCPBitConverter::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

std::unique_ptr<CNDImageDescription> CNDILToolCPBitConverter::CreateTargetDescription() const {
    int32_t bits = 0, bytes = 0;
    if (!m_currentSource || !m_currentSource->GetDescription() || !GetTargetFormat(bits, bytes))
        return nullptr;
    std::unique_ptr<CNDImageDescription> description =
        m_currentSource->GetDescription()->Copy(true, GetDescriptionCopyFlags());
    if (!description)
        return nullptr;
    CNDSampleDescription& sample = description->GetSampleDescription();
    sample.SetBytesPerSample(bytes);
    sample.SetBitsPerSample(bits);
    CQuantity maximum = sample.GetMaximum();
    // Only a maximum without a physical unit is a plain sample value that follows the depth, for
    // example 4095 at 12 bits. One with a unit is kept.
    if (maximum.GetUnit().GetBaseUnitCount() == 0) {
        maximum.SetValue(double(MaxValueOfBits(uint32_t(bits))));
        sample.SetMaximum(maximum);
    }
    return description;
}

bool CNDILToolCPBitConverter::Run(int32_t) {
    if (!CanExecute())
        return true;
    GetTarget();
    int32_t bytes = 0;
    if (!GetTargetFormat(m_outputBits, bytes))
        return false;
    CNDImageCollection* source = GetSource();
    for (int32_t i = 0; i < source->GetCount(); ++i) {
        // An abort between images is not a failure; the targets finished so far stay in the
        // collection.
        if (IsAborted())
            return true;
        CNDAImage* image = source->GetAt(i);
        m_currentSource = image ? image->AsMultiDimImage() : nullptr;
        if (!m_currentSource)
            return false;
        m_inputBits = m_currentSource->GetBitsPerSample();
        std::unique_ptr<CNDMultiDimImage> target = CreateTargetImage(m_outputBits, kGreyKind);
        // Ownership goes to the collection only once Add has succeeded. m_currentTarget is then a
        // borrowed pointer for ConvertImage.
        if (!target || !GetTarget()->Add(target.get()))
            return false;
        m_currentTarget = target.release();
        // Gives no result back, so an image that cannot be converted keeps its target as created
        // and the run still goes on.
        ConvertImage();
    }
    return true;
}

void CNDILToolCPBitConverter::ConvertImage() {
    CNDDimensionSingle sourceX, sourceY, targetX, targetY;
    // Images need at least two dimensions here, since the work is done on planes of dimensions 0
    // and 1.
    if (IsAbortRequested() || !m_currentSource || !m_currentTarget ||
        !m_currentSource->GetDimension(0, sourceX) || !m_currentSource->GetDimension(1, sourceY))
        return;
    const uint32_t xKind = sourceX.GetDegreeOfFreedom().GetKind(),
                   yKind = sourceY.GetDegreeOfFreedom().GetKind();
    // The target dimensions are looked up by kind rather than index, so a different order in the
    // target does no harm.
    if (!m_currentTarget->GetDimensionByKind(xKind, targetX) ||
        !m_currentTarget->GetDimensionByKind(yKind, targetY))
        return;
    const std::unique_ptr<CBitConverter> converter = CreateBitConverter(m_inputBits, m_outputBits);
    if (!converter)
        return;
    converter->SetSteps(int32_t(sourceX.GetStride()), int32_t(targetX.GetStride()));
    const int64_t inBytes = m_currentSource->GetDescription()->GetBytesPerSample();
    const int64_t outBytes = m_currentTarget->GetDescription()->GetBytesPerSample();
    // The smaller size of the two images bounds the loops, so neither is read or written past its
    // end along a line or column.
    const uint32_t width = std::min(sourceX.GetSize(), targetX.GetSize());
    const uint32_t height = std::min(sourceY.GetSize(), targetY.GetSize());
    CIToolCtrl_Progress* progress = GetProgressContext();
    if (progress)
        progress->ForwardToDisplay(L"Bit Converting");
    // The number of planes is the product of the sizes beyond the first two dimensions: 3 channels
    // and 10 time points give 30, and each plane then adds 1/30 to the progress.
    double planes = 1.0;
    for (int32_t i = 2; i < m_currentSource->GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        if (m_currentSource->GetDimension(i, dimension))
            planes *= dimension.GetSize();
    }
    ForEachPositionPair(*m_currentSource, *m_currentTarget, {xKind, yKind},
                        [&](const uint8_t* from, uint8_t* to) {
                            // Line starts are computed in bytes, hence the factors inBytes and
                            // outBytes, while the steps within a line are in samples. The abort is
                            // looked at before every line so that large planes stop quickly.
                            for (uint32_t y = 0; y < height && !IsAbortRequested(); ++y)
                                converter->Convert(from + y * sourceY.GetStride() * inBytes,
                                                   to + y * targetY.GetStride() * outBytes, 0, width);
                            if (progress)
                                progress->AddFraction(1.0 / planes);
                            return !IsAbortRequested();
                        });
}
