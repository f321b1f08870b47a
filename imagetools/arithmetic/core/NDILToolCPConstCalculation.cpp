/*
 * Applies one arithmetic operator with a constant operand to the source images in turn and appends
 * a target per image to the target collection. Run sets the current image and its depths, makes
 * the target and hands over to the raw or the scaled path; both build a fresh operator, set its
 * options and have RunArithmeticPasses call back into RunPass. RunPass walks source and target
 * together, channel by channel when there are several constants. The members describe the current
 * image only, so the source, the depths and the target must be set before an operator is built or
 * a pass runs.
 */
#include "imagetools/arithmetic/core/NDILToolCPConstCalculation.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/DOFOrderList.h"
#include "imagetools/framework/core/MultiBlockIterator.h"

IMPLEMENT_DYNCREATE(CNDILToolCPConstCalculation, CNDILToolCP)

bool CNDILToolCPConstCalculation::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

// Depends on the current source and output depth, which Run sets before it asks for a target
// image; without a valid source there is nothing to copy and the result is null.
std::unique_ptr<CNDImageDescription> CNDILToolCPConstCalculation::CreateTargetDescription() const {
    if (!m_source.IsImageValid())
        return nullptr;
    std::unique_ptr<CNDImageDescription> description =
        m_source.GetImageDescription()->Copy(false, GetDescriptionCopyFlags());
    if (!description)
        return nullptr;
    description->SetBitsPerSample(int32_t(m_outputBits));
    SetPlainMaximum(*description, double(MaxValueOfBits(m_outputBits)));
    return description;
}

bool CNDILToolCPConstCalculation::Run(int32_t /*targetMode*/) {
    if (!CanExecute())
        return true;
    CNDImageCollection& source = *GetSource();
    CNDImageCollection& target = *GetTarget();
    bool combined = true;
    for (int32_t i = 0; i < source.GetCount(); ++i) {
        if (IsAborted())
            return combined;
        CNDAImage* member = source.GetAt(i);
        // A null member, or one that is no multi-dimensional image, becomes a null source and ends
        // the run with false; targets added for earlier images stay in the collection.
        m_source.SetImage(member ? member->AsMultiDimImage() : nullptr);
        m_targetImage = nullptr;
        if (!m_source.IsImageValid())
            return false;
        m_inputBits = uint32_t(m_source.GetImageDescription()->GetBitsPerSample());
        // Higher resolution means 12 bits whatever the source has, so a 16-bit source also gets a
        // 12-bit target.
        m_outputBits = m_parameters.useHigherResolution ? 12 : m_inputBits;
        std::unique_ptr<CNDMultiDimImage> image = CreateTargetImage(int32_t(m_outputBits), kGreyKind);
        if (!CImageAnalyser(image.get()).IsImageValid())
            return false;
        // The plain pointer is taken before release() empties the unique_ptr, because the passes
        // still write to the image after the collection has received it.
        m_targetImage = image.get();
        target.Add(image.release());
        // An image that cannot be combined leaves its target as made; the next images still run.
        combined = (m_parameters.arithmeticType == 0 ? RunRaw() : RunScaled()) && combined;
    }
    return combined;
}

// Yields no operator when either depth exceeds 16 bits, since the factory is then null. The range
// is reset last, so the first pass starts from an empty one.
bool CNDILToolCPConstCalculation::CreateOperator() {
    m_operator.reset();
    if (const std::unique_ptr<CConstAritmeticOperatorFactory> factory =
            CreateConstAritmeticOperatorFactory(m_inputBits, m_outputBits))
        m_operator = factory->CreateOperator(m_parameters.operation);
    if (!m_operator) {
        Notify(kArithmeticLabel, L"Bits per sample not supported");
        return false;
    }
    // Several constants are applied by stepping along the channel dimension, so they need one; a
    // single constant works on any image.
    if (m_parameters.constants.size() > 1 && m_source.GetDimensionIndex(NDKind::Channel) < 0) {
        Notify(kArithmeticLabel, L"One constant per channel needs a channel dimension");
        return false;
    }
    return m_operator->ResetRange();
}

bool CNDILToolCPConstCalculation::RunRaw() {
    if (IsAbortRequested())
        return true;
    // Drops the offset and scale that a scaled run may have left in the member, so that the
    // operator sees the stored values.
    m_sourceTransform = SLineParameters();
    if (!CreateOperator())
        return false;
    m_operator->SetOutputOptions(m_parameters.cutAtMaximum, m_parameters.absoluteValue, m_parameters.rescale);
    bool combined = true;
    RunArithmeticPasses(GetProgressContext(), m_parameters.rescale, kRoundingPass, m_parameters.rescale,
                        [&](EArithmeticPass pass, CIToolCtrl_Progress* progress) {
                            // RunPass stands before the && so that it is called even when an
                            // earlier pass has failed.
                            combined = RunPass(pass, progress) && combined;
                        });
    return combined;
}

bool CNDILToolCPConstCalculation::RunScaled() {
    if (IsAbortRequested())
        return true;
    // Only the source samples get the calibration; the constant is used as given and so counts in
    // calibrated units.
    GetSampleRangeTransform(*m_source.GetImage(), m_sourceTransform.offset, m_sourceTransform.scale);
    if (!CreateOperator())
        return false;
    m_operator->SetAbsolute(m_parameters.absoluteValue);
    bool combined = true;
    RunArithmeticPasses(GetProgressContext(), true, kScaledPass, true,
                        [&](EArithmeticPass pass, CIToolCtrl_Progress* progress) {
                            combined = RunPass(pass, progress) && combined;
                        });
    double min = 0.0, max = 0.0;
    // Read after the passes, when the operator holds the smallest and largest result of the whole
    // image, all channels included.
    m_operator->GetRange(min, max);
    SetTargetValueRange(*m_targetImage, min, max);
    return combined;
}

bool CNDILToolCPConstCalculation::RunPass(EArithmeticPass pass, CIToolCtrl_Progress* progress) {
    if (progress)
        progress->ForwardToDisplay(pass == kRangePass ? L"Analyse" : L"Calculate");
    const CNDMultiDimImage* source = m_source.GetImage();
    const std::vector<double>& constants = m_parameters.constants;
    // With one constant per channel every channel is a slice of its own.
    CDOF_IDList excluded;
    // Strides count samples, hence the later factor for the bytes: with a stride of 1000 and 2
    // bytes per sample, slice 2 starts at byte 4000. A single constant leaves one slice that
    // starts at 0.
    uint32_t slices = 1, sourceStride = 0, targetStride = 0;
    if (constants.size() > 1) {
        excluded.Append(NDKind::Channel);
        CImageAnalyser(source).GetDimensionStrideAndSize(NDKind::Channel, sourceStride, slices);
        CImageAnalyser(m_targetImage).GetDimensionStrideAndSize(NDKind::Channel, targetStride, slices);
    }
    const uint64_t sourceBytes = uint64_t(source->GetDescription()->GetBytesPerSample());
    const uint64_t targetBytes = uint64_t(m_targetImage->GetDescription()->GetBytesPerSample());
    double constant = 1.0;
    for (uint32_t slice = 0; slice < slices; ++slice) {
        // Past the end of the list the last constant stays in force: 2 and 5 on four channels give
        // 2, 5, 5, 5. An empty list leaves the 1.0 set above.
        if (slice < constants.size())
            constant = constants[slice];
        CMultiBlockIterator iterator;
        // The source is added first and the target second; steps and data below are indexed in
        // that order.
        if (iterator.AddImageExcluding(source, slice * sourceStride * sourceBytes, excluded) < 0 ||
            iterator.AddImageExcluding(m_targetImage, slice * targetStride * targetBytes, excluded) < 0 ||
            WalkChunks(
                iterator, *this, progress, slices,
                [&](const uint32_t* steps) {
                    SLineParameters input = m_sourceTransform;
                    input.step = steps[0];
                    m_operator->SetLineParameters(input, {steps[1], 1.0, 0.0});
                    m_operator->SetConstant(constant);
                },
                [&](void* const* data, uint32_t samples) {
                    const auto count = int32_t(samples);
                    if (pass == kRangePass)
                        m_operator->AccumulateRange(data[0], 0, count);
                    else if (pass == kScaledPass)
                        m_operator->ProcessLineScaled(data[0], data[1], 0, count);
                    else
                        m_operator->ProcessLine(data[0], data[1], 0, count);
                }) == EChunkWalk::kRefused) {
            Notify(kArithmeticLabel, L"Source Images Are Not Compatible");
            return false;
        }
    }
    return true;
}
