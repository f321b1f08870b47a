/*
 * Combines the source images two by two, image 2n with image 2n + 1, into one target per pair. Run
 * takes a pair through the choice of bit depths, the creation of the target and then the raw or
 * the scaled calculation. The analysed images, depths, operator and target pointer are members
 * that describe the current pair, so the helper methods rely on the order in which Run sets them.
 * Both calculations create an operator and let RunArithmeticPasses call CalculateBlocks, which
 * walks the three images chunk by chunk.
 */
#include "imagetools/arithmetic/core/NDILToolCPCalculation.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/DOFOrderList.h"
#include "imagetools/framework/core/MultiBlockIterator.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CNDILToolCPCalculation, CNDILToolCP)

namespace {

const CNDMultiDimImage* SourceImage(CNDImageCollection& source, int32_t index) {
    CNDAImage* image = source.GetAt(index);
    return image ? image->AsMultiDimImage() : nullptr;
}

int32_t LUTCount(const CNDImageDescription& description) {
    const CNDLUTAttachment* luts = description.GetLUTAttachment();
    return luts ? luts->GetSize() : 0;
}

// The first image's LUTs when it has one per channel, else the second's, else the catalogue's in turn.
std::unique_ptr<CNDLUTAttachment> ChannelLUTs(const CNDImageDescription& first,
                                              const CNDImageDescription& second, int32_t channels) {
    // The count must match exactly: two tables for a target of three channels are passed over.
    const CNDLUTAttachment* source = LUTCount(first) == channels    ? first.GetLUTAttachment()
                                     : LUTCount(second) == channels ? second.GetLUTAttachment()
                                                                    : nullptr;
    auto luts = std::make_unique<CNDLUTAttachment>();
    // The catalogue is asked only when neither image supplies the tables. With 4 entries, channel
    // 5 gets entry 5 % 4 = 1; with none, the attachment stays empty.
    CDBLookUpTables* catalogue = source ? nullptr : CDBLookUpTables::GetInstance();
    const int32_t catalogueCount = catalogue ? catalogue->GetLUTCount() : 0;
    for (int32_t channel = 0; channel < channels; ++channel) {
        if (source)
            luts->Add(source->ElementAt(channel));
        else if (catalogueCount > 0)
            luts->Add(catalogue->GetLUTDescription(channel % catalogueCount));
    }
    return luts;
}

} // namespace

void CNDILToolCPCalculation::SetParameters(int32_t operation, int32_t arithmeticType,
                                           const SCalculationOptions& options) {
    m_operation = operation;
    m_arithmeticType = arithmeticType;
    m_options = options;
}

// Kinds added before a failure remain in the order, so the caller has to drop it when this returns
// false.
bool CNDILToolCPCalculation::AddDimensionKinds(const CImageAnalyser& image, CDOF_OrderList& order) {
    for (int32_t i = 0; i < image.GetDimensionCount(); ++i) {
        uint32_t kind = 0;
        if (!image.GetDimensionDOF(i, kind))
            return false;
        order.Add(kind);
    }
    return true;
}

bool CNDILToolCPCalculation::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

// Reads m_outputBits, so PrepareBitDepths must have run for the current pair. Null means an
// invalid image, an unreadable dimension or a failed copy.
std::unique_ptr<CNDImageDescription> CNDILToolCPCalculation::CreateTargetDescription() const {
    if (!m_first.IsImageValid() || !m_second.IsImageValid())
        return nullptr;
    CDoF_OrderList_WithChannel order;
    if (!AddDimensionKinds(m_first, order) || !AddDimensionKinds(m_second, order))
        return nullptr;
    const CNDImageDescription& first = *m_first.GetImageDescription();
    std::unique_ptr<CNDImageDescription> description = first.CopyPart(0, false, GetDescriptionCopyFlags());
    if (!description)
        return nullptr;
    int32_t channels = 0;
    for (uint32_t kind : order.Kinds()) {
        const CNDDimensionSingle a = m_first.GetDimension(kind);
        const CNDDimensionSingle b = m_second.GetDimension(kind);
        // The larger size wins: 10 against 1 gives 10, and so does 10 against 0, where one image
        // lacks the dimension.
        const uint32_t size = std::max(a.GetSize(), b.GetSize());
        // The order lists a channel for every pair; planes without one combine into a plane.
        if (size == 0 && kind == NDKind::Channel)
            continue;
        if (size == 0)
            return nullptr;
        // A dimension that only the second image has is described as that image describes it.
        CNDDimensionSingle dimension = a.GetSize() > 0 ? a : b;
        // Needed because the description may come from the smaller image: sizes 1 and 5 keep the
        // first image's description but take size 5.
        dimension.SetSize(size);
        description->AddDimension(dimension, 0);
        if (kind == NDKind::Channel)
            channels = int32_t(size);
    }
    // A plane without a channel dimension is shown through one table.
    description->SetLUTAttachment(ChannelLUTs(first, *m_second.GetImageDescription(), std::max(channels, 1)));
    description->SetBitsPerSample(int32_t(m_outputBits));
    // Above 16 bits the operators write uint32_t samples, so the target needs 4 bytes for each.
    if (m_outputBits > 16)
        description->SetBytesPerSample(4);
    SetPlainMaximum(*description, double(MaxValueOfBits(m_outputBits)));
    return description;
}

bool CNDILToolCPCalculation::PrepareBitDepths() {
    if (!m_first.IsImageValid() || !m_second.IsImageValid())
        return false;
    m_firstBits = uint32_t(m_first.GetImageDescription()->GetBitsPerSample());
    m_secondBits = uint32_t(m_second.GetImageDescription()->GetBitsPerSample());
    // The higher resolution replaces the source depths altogether: any pair then gives 12 bits.
    // Otherwise 8 and 10 bits give 10.
    m_outputBits = m_options.useHigherResolution ? 12 : std::max(m_firstBits, m_secondBits);
    return true;
}

bool CNDILToolCPCalculation::Run(int32_t /*targetMode*/) {
    if (!CanExecute())
        return true;
    CNDImageCollection& source = *GetSource();
    const int32_t count = source.GetCount();
    CNDImageCollection& target = *GetTarget();
    // Images are consumed in pairs, so an odd count is refused before any target is made.
    if (count % 2 != 0)
        return false;
    // Stays false once a pair has failed. The calculation stands to the left of && below, so it
    // runs whatever the earlier pairs returned.
    bool combined = true;
    for (int32_t pair = 0; pair < count / 2; ++pair) {
        if (IsAborted())
            return combined;
        m_first.SetImage(SourceImage(source, 2 * pair));
        m_second.SetImage(SourceImage(source, 2 * pair + 1));
        // Cleared so that a failure before the new target exists does not leave the pointer on the
        // previous pair's image.
        m_targetImage = nullptr;
        if (!PrepareBitDepths())
            return false;
        std::unique_ptr<CNDMultiDimImage> image = CreateTargetImage(int32_t(m_outputBits), kGreyKind);
        if (!CImageAnalyser(image.get()).IsImageValid())
            return false;
        // The plain pointer is kept before release hands the image to the target collection; this
        // member does not own it.
        m_targetImage = image.get();
        target.Add(image.release());
        // A pair that cannot be combined leaves its target as made; the next pairs still run.
        combined = (m_arithmeticType == 0 ? RunRaw() : RunScaled()) && combined;
    }
    return combined;
}

// Made anew for every pair, since the depths can differ. ResetRange also switches absolute values
// off, so callers set their options only after this returns.
bool CNDILToolCPCalculation::CreateOperator() {
    m_operator.reset();
    if (const std::unique_ptr<CAritmeticOperatorFactory> factory =
            CreateAritmeticOperatorFactory(m_firstBits, m_secondBits))
        m_operator = factory->CreateOperator(m_outputBits, m_operation);
    if (!m_operator)
        Notify(kArithmeticLabel, L"Bits per sample not supported");
    return m_operator && m_operator->ResetRange();
}

bool CNDILToolCPCalculation::RunRaw() {
    if (IsAbortRequested())
        return true;
    // Default parameters mean scale 1 and offset 0: raw arithmetic works on the stored sample
    // numbers, without the calibration.
    m_firstTransform = m_secondTransform = SLineParameters();
    if (!CreateOperator())
        return false;
    m_operator->SetOutputOptions(m_options.cutAtMaximum, m_options.absoluteValue, m_options.rescale);
    bool combined = true;
    RunArithmeticPasses(GetProgressContext(), m_options.rescale, kRoundingPass, m_options.rescale,
                        [&](EArithmeticPass pass, CIToolCtrl_Progress* progress) {
                            // Once the range pass is refused, the short circuit skips the writing
                            // pass, which would otherwise work with an incomplete range.
                            combined = combined && CalculateBlocks(pass, progress);
                        });
    return combined;
}

bool CNDILToolCPCalculation::RunScaled() {
    if (IsAbortRequested())
        return true;
    // Each source gets its own calibration, so images with different value ranges are combined by
    // value and not by sample number.
    GetSampleRangeTransform(*m_first.GetImage(), m_firstTransform.offset, m_firstTransform.scale);
    GetSampleRangeTransform(*m_second.GetImage(), m_secondTransform.offset, m_secondTransform.scale);
    if (!CreateOperator())
        return false;
    m_operator->SetAbsolute(m_options.absoluteValue);
    bool combined = true;
    RunArithmeticPasses(GetProgressContext(), true, kScaledPass, true,
                        [&](EArithmeticPass pass, CIToolCtrl_Progress* progress) {
                            combined = combined && CalculateBlocks(pass, progress);
                        });
    double min = 0.0, max = 0.0;
    m_operator->GetRange(min, max);
    // Lets the stored samples be read back as values. For results from -50 to 205 in 8 bits, a
    // result of 0 is stored as 50 and reads as -50 + 50 x 1 = 0.
    SetTargetValueRange(*m_targetImage, min, max);
    return combined;
}

// False means only that the images were refused; a walk that stopped early returns true like a
// finished one, so an abort is not reported as incompatibility.
bool CNDILToolCPCalculation::CalculateBlocks(int32_t pass, CIToolCtrl_Progress* progress) {
    if (pass < kRangePass || pass > kRoundingPass || !m_operator || !m_targetImage)
        return true;
    if (progress)
        progress->ForwardToDisplay(pass == kRangePass ? L"Analyse" : L"Calculate");
    CMultiBlockIterator iterator;
    // The order of registration fixes the indices 0, 1 and 2 used in the callbacks, and the target
    // has to be last because WalkChunks treats the last image as the written one.
    if (iterator.AddImage(m_first.GetImage()) < 0 || iterator.AddImage(m_second.GetImage()) < 0 ||
        iterator.AddImage(m_targetImage) < 0 ||
        WalkChunks(
            iterator, *this, progress, 1,
            [&](const uint32_t* steps) {
                // Copies take the steps of this walk, while the members keep just the transforms
                // for the next pass.
                SLineParameters first = m_firstTransform, second = m_secondTransform;
                first.step = steps[0];
                second.step = steps[1];
                m_operator->SetLineParameters(first, second, {steps[2], 1.0, 0.0});
            },
            [&](void* const* data, uint32_t samples) {
                // The pointers already address the start of the chunk, so every call begins at
                // sample 0. The range pass leaves the target's samples untouched.
                const auto count = int32_t(samples);
                if (pass == kRangePass)
                    m_operator->AccumulateRange(data[0], data[1], 0, count);
                else if (pass == kScaledPass)
                    m_operator->ProcessLineStoredRange(data[0], data[1], data[2], 0, count);
                else
                    m_operator->ProcessLine(data[0], data[1], data[2], 0, count);
            }) == EChunkWalk::kRefused) {
        Notify(kArithmeticLabel, L"Source Images Are Not Compatible");
        return false;
    }
    return true;
}
