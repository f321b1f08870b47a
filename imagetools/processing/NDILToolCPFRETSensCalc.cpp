/*
 * Computes sensitized-emission FRET images, one grey target per source image. For each source, Run
 * sets the analyser and the bit depths, makes the target from CreateTargetDescription and passes
 * both to ProcessImage. That method gives the strides to a calculator typed for the depths and
 * lets it work line by line at every position of the further dimensions. The calculator reaches
 * the other channels by offsets from the first channel's sample, so it has to be given its
 * parameters before the first line.
 */
#include "imagetools/processing/NDILToolCPFRETSensCalc.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/ImagePairWalk.h"

#include <cmath>

// The steps count samples, not bytes, as the pointers are typed; the 64-bit product keeps large
// offsets from overflowing.
template <typename TIn, typename TOut>
bool TCFRETSEMCalc<TIn, TOut>::Calc(const void* sourceBase, void* targetBase, uint32_t index,
                                    uint32_t count) {
    return CalcLine(static_cast<const TIn*>(sourceBase) + int64_t(index) * m_sourceStep,
                    static_cast<TOut*>(targetBase) + int64_t(index) * m_targetStep, count);
}

template <typename TIn, typename TOut>
void TCFRETSEMCalc<TIn, TOut>::SetParameters(const SFRETSensParameters& parameters, int32_t sourceStep,
                                             int32_t targetStep, int32_t channelStride,
                                             int32_t channelCount) {
    m_parameters = parameters;
    m_sourceStep = sourceStep;
    m_targetStep = targetStep;
    m_channelStride = channelStride;
    m_channelCount = channelCount;
}

// Example with a = 0.1, b = 0.5, c = 0.2, no backgrounds or thresholds, scale 1 and 8 bits:
// samples A = 100, B = 120, C = 80 give 120 - 50 - 0.15 * 80 = 58. Emission mode stores 58;
// efficiency mode stores 58 / 80 * 255 = 184.9, rounded to 185.
template <typename TIn, typename TOut>
bool TCFRETSEMCalc<TIn, TOut>::CalcLine(const void* source, void* target, uint32_t count) {
    if (m_channelCount < 3)
        return false;
    // Locals, so that the loop keeps them in registers whatever the stores may alias.
    const SFRETSensParameters p = m_parameters;
    // One maximum serves the thresholds, the efficiency scale and the saturation; Run uses the
    // same depth on both sides, so it fits the input samples as well.
    const uint32_t maximum = this->GetSecondMaxValue();
    const double m = double(maximum);
    const double scale = p.emissionMode ? p.scale : p.scale * m;
    const double crossTalkC = p.factorC - p.factorB * p.factorA;
    const double limitA = p.thresholdA * m, limitB = p.thresholdB * m, limitC = p.thresholdC * m;
    const bool efficiency = !p.emissionMode;
    // C is the last channel, so with four channels the third one is not read.
    const int64_t channelB = m_channelStride, channelC = int64_t(m_channelCount - 1) * m_channelStride;
    const int64_t sourceStep = m_sourceStep, targetStep = m_targetStep;
    const TIn* s = static_cast<const TIn*>(source);
    TOut* t = static_cast<TOut*>(target);
    for (uint32_t i = 0; i < count; ++i, s += sourceStep, t += targetStep) {
        const double ia = double(s[0]) - p.backgroundA;
        const double ib = double(s[channelB]) - p.backgroundB;
        const double ic = double(s[channelC]) - p.backgroundC;
        double f = 0.0;
        // A pixel has to pass all three thresholds or it becomes 0. The separate test against 0
        // protects the division when a negative threshold puts limitC below 0.
        if (ia > limitA && ib > limitB && ic > limitC && ic > 0.0) {
            f = ib - p.factorB * ia - crossTalkC * ic;
            if (efficiency)
                f /= ic;
            // Overcorrected pixels end at 0 here, before the scaling, so that they do not reach
            // the saturation below as negative values.
            f = std::max(f, 0.0);
        }
        // A negative or oversized product saturates at the top instead of wrapping.
        const double v = std::trunc(f * scale + 0.5);
        *t = TOut(v < 0.0 || v > m ? maximum : uint32_t(v));
    }
    return true;
}

namespace {

template <typename TIn, typename TOut> std::unique_ptr<CFRETSEMCalc> MakeCalc(uint32_t in, uint32_t out) {
    return std::make_unique<TCFRETSEMCalc<TIn, TOut>>(in, out);
}

} // namespace

// Each side gets the narrowest type that holds its depth: 12 bits in and 8 bits out use uint16_t
// and uint8_t.
std::unique_ptr<CFRETSEMCalc> CreateFRETSEMCalc(uint32_t inputBits, uint32_t outputBits) {
    if (inputBits < 1 || inputBits > 16 || outputBits < 1 || outputBits > 16)
        return nullptr;
    if (inputBits <= 8)
        return outputBits <= 8 ? MakeCalc<uint8_t, uint8_t>(inputBits, outputBits)
                               : MakeCalc<uint8_t, uint16_t>(inputBits, outputBits);
    return outputBits <= 8 ? MakeCalc<uint16_t, uint8_t>(inputBits, outputBits)
                           : MakeCalc<uint16_t, uint16_t>(inputBits, outputBits);
}

IMPLEMENT_DYNCREATE(CNDILToolCPFRETSensCalc, CNDILToolCP)

CNDILToolCPFRETSensCalc::CNDILToolCPFRETSensCalc() {
    // With all factors 0 the FRET intensity is simply B less its background.
    m_parameters.factorA = m_parameters.factorB = m_parameters.factorC = 0.0;
}

bool CNDILToolCPFRETSensCalc::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

// Works on the image in m_sourceAnalyser, so Run must set that before it makes the target. The
// channel dimension is kept with size 1 rather than removed, and the source's own description
// stays unchanged because a copy is edited.
std::unique_ptr<CNDImageDescription> CNDILToolCPFRETSensCalc::CreateTargetDescription() const {
    const CNDMultiDimImage* source = m_sourceAnalyser.GetImage();
    uint32_t stride = 0, channels = 0;
    if (!m_sourceAnalyser.IsImageValid() ||
        !m_sourceAnalyser.GetDimensionStrideAndSize(NDKind::Channel, stride, channels) ||
        (channels != 3 && channels != 4))
        return nullptr;
    std::unique_ptr<CNDImageDescription> description =
        source->GetDescription()->Copy(true, GetDescriptionCopyFlags());
    if (!description || !description->FindChannelDimension())
        return nullptr;
    description->FindChannelDimension()->SetSize(1);
    return description;
}

bool CNDILToolCPFRETSensCalc::Run(int32_t) {
    if (!CanExecute())
        return true;
    GetTarget();
    CNDImageCollection* sources = GetSource();
    for (int32_t i = 0; i < sources->GetCount(); ++i) {
        if (IsAborted())
            return true;
        CNDAImage* image = sources->GetAt(i);
        CNDMultiDimImage* source = image ? image->AsMultiDimImage() : nullptr;
        m_sourceAnalyser.SetImage(source);
        if (!source)
            return false;
        m_inputBits = m_outputBits = uint32_t(source->GetBitsPerSample());
        std::unique_ptr<CNDMultiDimImage> target = CreateTargetImage(int32_t(m_outputBits), kGreyKind);
        m_targetAnalyser.SetImage(target.get());
        if (!target || !m_targetAnalyser.IsImageValid() || !GetTarget()->Add(target.get()))
            return false;
        // The target collection has taken the image by now, so the local pointer gives it up.
        ProcessImage(*source, *target.release());
    }
    return true;
}

void CNDILToolCPFRETSensCalc::ProcessImage(CNDMultiDimImage& source, CNDMultiDimImage& target) {
    if (IsAbortRequested())
        return;
    const std::unique_ptr<CFRETSEMCalc> calculator = CreateFRETSEMCalc(m_inputBits, m_outputBits);
    CNDDimensionSingle sourceX, sourceY, targetX, targetY;
    uint32_t channelStride = 0, channels = 0;
    if (!calculator || !source.GetDimension(0, sourceX) || !source.GetDimension(1, sourceY) ||
        !m_sourceAnalyser.GetDimensionStrideAndSize(NDKind::Channel, channelStride, channels))
        return;
    // The target's axes are looked up by kind, not by index, so its strides may differ from the
    // source's.
    const uint32_t xKind = sourceX.GetDegreeOfFreedom().GetKind(),
                   yKind = sourceY.GetDegreeOfFreedom().GetKind();
    if (!target.GetDimensionByKind(xKind, targetX) || !target.GetDimensionByKind(yKind, targetY))
        return;
    calculator->SetParameters(m_parameters, int32_t(sourceX.GetStride()), int32_t(targetX.GetStride()),
                              int32_t(channelStride), int32_t(channels));
    const int64_t inBytes = source.GetDescription()->GetBytesPerSample();
    const int64_t outBytes = target.GetDescription()->GetBytesPerSample();
    // Counts the positions outside the line, the row and the channel, for the progress steps: 5 by
    // 10 further positions advance it by 0.02 each.
    double positions = 1.0;
    for (int32_t i = 2; i < source.GetDimensionCount(); ++i) {
        CNDDimensionSingle dimension;
        if (source.GetDimension(i, dimension) && dimension.GetDegreeOfFreedom().GetKind() != NDKind::Channel)
            positions *= dimension.GetSize();
    }
    CIToolCtrl_Progress* progress = GetProgressContext();
    if (progress)
        progress->ForwardToDisplay(L"Bit Converting");
    const uint32_t width = std::min(sourceX.GetSize(), targetX.GetSize());
    const uint32_t height = std::min(sourceY.GetSize(), targetY.GetSize());
    // Leaving out the channel kind makes the walk visit each position once, at the first channel,
    // instead of once per channel. Row offsets are in bytes here, hence the factors inBytes and
    // outBytes. Returning false on an abort ends the walk.
    ForEachPositionPair(source, target, {xKind, yKind, NDKind::Channel},
                        [&](const uint8_t* from, uint8_t* to) {
                            for (uint32_t y = 0; y < height && !IsAbortRequested(); ++y)
                                calculator->Calc(from + int64_t(y) * sourceY.GetStride() * inBytes,
                                                 to + int64_t(y) * targetY.GetStride() * outBytes, 0, width);
                            if (progress)
                                progress->AddFraction(1.0 / positions);
                            return !IsAbortRequested();
                        });
    // The range tells what the stored values mean: in efficiency mode the full scale stands for a
    // ratio of 1.0, in emission mode for the largest sample value.
    const double top = m_parameters.emissionMode ? double(MaxValueOfBits(m_inputBits)) : 1.0;
    target.GetDescription()->GetSampleDescription().SetRange(
        CQuantityRange(CQuantity(0.0, CUnit()), CQuantity(top, CUnit())));
}
