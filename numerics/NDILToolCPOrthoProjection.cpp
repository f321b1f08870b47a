// The orthogonal projection tool behind the class name its callers make it by.

#include "foundation/LMessageManager.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "numerics/OrthoProjection.h"
#include "numerics/ToolTargetImage.h"
#include "numerics/imagecore/ProjectionTools.h"

#include <memory>

namespace {

constexpr uint32_t kDescriptionCopyFlags = 13;

// Makes a target for each source and fills it with a projection. Run sets m_sourceImage,
// m_sourceBits and m_targetImage anew for each source and the other methods read them, so they
// hold good only within one turn of its loop. The tool does not own the target once it has been
// added to the collection.
class COrthoProjectionTool final : public CNDILToolCPOrthoProjection {
public:
    bool Run(int32_t targetMode) override;

private:
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const;
    bool ProjectImage();
    void ConfigureCalculation(COrthoProjectionCalc* calculation) const;
    bool FitsTarget() const;

    CNDMultiDimImage* m_targetImage = nullptr;
    const CNDMultiDimImage* m_sourceImage = nullptr;
    int32_t m_sourceBits = 0;
};

// Gives null for a missing collection, an index past the end, an empty entry or an image that is
// not multidimensional. A negative index is not checked.
const CNDMultiDimImage* SourceAt(const CNDImageCollection* source, int32_t index) {
    CNDAImage* item = source && index < source->GetCount() ? source->GetAt(index) : nullptr;
    return item ? item->AsMultiDimImage() : nullptr;
}

bool COrthoProjectionTool::Run(int32_t /*targetMode*/) {
    if (!CheckParameters())
        return true;
    bool complete = true;
    for (int32_t i = 0; i < GetSource()->GetCount() && !IsAborted(); ++i) {
        m_sourceImage = SourceAt(GetSource(), i);
        m_sourceBits = m_sourceImage ? m_sourceImage->GetBitsPerSample() : 0;
        const std::unique_ptr<CNDImageDescription> description =
            m_sourceImage ? CreateTargetDescription() : nullptr;
        std::unique_ptr<CNDMultiDimImage> target = CreateToolTargetImage(description.get(), m_sourceBits);
        // A source that gives no target (one without a channel dimension) leaves no entry.
        if (!target) {
            // Later targets move up: if source 1 of three gives none, targets 0 and 1 belong to
            // sources 0 and 2.
            complete = false;
            continue;
        }
        m_targetImage = target.get();
        GetTarget()->Add(target.release());
        // The result is not used: a source that ProjectImage leaves out keeps its target as
        // created, and Run reports only whether each source visited got a target.
        ProjectImage();
    }
    return complete;
}

// Adds each dimension except the channel and the projected one, and puts the channel in after the
// second of them. Starting from no dimensions, a source of X, Y, Z, Channel projected along Z
// gives X, Y, Channel; projected along X it gives Y, Z, Channel.
std::unique_ptr<CNDImageDescription> COrthoProjectionTool::CreateTargetDescription() const {
    const CNDMultiDimImage* first = SourceAt(GetSource(), 0);
    LLASSERT(first && first->GetDescription());
    const CNDImageDescription& source = *first->GetDescription();
    std::unique_ptr<CNDImageDescription> target = source.CopyPart(0, false, kDescriptionCopyFlags);
    if (!target)
        return nullptr;
    uint32_t kind = NDKind::Undefined;
    ConvertCOMDegreeOfFreedom(EITCOMDegreeOfFreedom(m_projectionDirection), kind);
    const CNDDimensionSingle* channel = source.FindChannelDimension();
    // The channel dimension goes third.
    const auto addChannelAsThird = [&]() {
        // The channel goes in only at a count of exactly 2 and raises it to 3, so repeated calls
        // do not add it twice.
        if (target->GetDimensionCount() != 2)
            return true;
        if (!channel)
            return false;
        CNDDimensionSingle copy(*channel);
        if (kind == NDKind::Channel)
            copy.SetSize(1);
        return target->AddDimension(copy, 0);
    };
    for (int32_t i = 0; i < source.GetDimensionCount(); ++i) {
        if (!addChannelAsThird())
            return nullptr;
        const CNDDimensionSingle& dimension = *source.GetDimension(i);
        const uint32_t dimensionKind = dimension.GetDegreeOfFreedom().GetKind();
        if (dimensionKind != NDKind::Channel && dimensionKind != kind && !target->AddDimension(dimension, 0))
            return nullptr;
    }
    // Needed when the second kept dimension is the source's last, as in Channel, X, Y: the loop
    // ends before its own test could add the channel.
    if (!addChannelAsThird())
        return nullptr;
    return target;
}

bool COrthoProjectionTool::FitsTarget() const {
    // Every target is described after the first source: a later source of another shape is left out.
    const CImageAnalyser source(m_sourceImage);
    const CNDImageDescription& target = *m_targetImage->GetDescription();
    for (int32_t i = 0; i < target.GetDimensionCount(); ++i) {
        const CNDDimensionSingle& dimension = *target.GetDimension(i);
        const uint32_t kind = dimension.GetDegreeOfFreedom().GetKind();
        uint32_t stride = 0;
        uint32_t size = 0;
        // A target size of 1 accepts any source size, as for the channel dimension collapsed by a
        // projection along it. A kind that the source lacks is not compared.
        if (source.GetDimensionStrideAndSize(kind, stride, size) && size != dimension.GetSize() &&
            dimension.GetSize() != 1)
            return false;
    }
    return m_sourceImage->GetDescription()->GetBytesPerSample() == target.GetBytesPerSample();
}

bool COrthoProjectionTool::ProjectImage() {
    const CNDImageDescription& source = *m_sourceImage->GetDescription();
    bool further = false;
    // A source whose dimensions past the second all have size 1 has nothing to project, and its
    // target stays as created.
    for (int32_t i = 2; i < source.GetDimensionCount(); ++i)
        further = further || source.GetDimension(i)->GetSize() > 1;
    if (!further || !FitsTarget())
        return true;
    LLASSERT(m_method == kMaximum || m_method == kAverage || m_method == kTransparent);
    std::unique_ptr<COrthoProjectionCalc> calculation;
    // The narrowest type that holds the samples is taken: 12 bits use uint16_t, 24 bits uint32_t.
    // Above 32 bits nothing is projected.
    if (m_sourceBits <= 8)
        calculation = std::make_unique<COrthoProjectionTemplate<uint8_t>>(m_sourceBits);
    else if (m_sourceBits <= 16)
        calculation = std::make_unique<COrthoProjectionTemplate<uint16_t>>(m_sourceBits);
    else if (m_sourceBits <= 32)
        calculation = std::make_unique<COrthoProjectionTemplate<uint32_t>>(m_sourceBits);
    else
        return true;
    ConfigureCalculation(calculation.get());
    // m_method is the index into this table, so the order of the texts must follow the values of
    // kMaximum, kAverage and kTransparent.
    static const wchar_t* const kTexts[] = {L"Max. Projection", L"Avg. Projection", L"Trans. Projection"};
    if (CIToolCtrl_Progress* progress = GetProgressContext())
        progress->ForwardToDisplay(kTexts[m_method]);
    if (m_method == kMaximum)
        calculation->ProjectMaximum();
    else if (m_method == kAverage)
        calculation->ProjectAverage();
    else
        calculation->ProjectTransparent();
    return true;
}

void COrthoProjectionTool::ConfigureCalculation(COrthoProjectionCalc* calculation) const {
    if (!calculation)
        return;
    // The calculation borrows the images, the progress and this tool as its abort handler; it is
    // destroyed when ProjectImage returns.
    calculation->Setup(m_sourceImage, m_projectionDirection, m_targetImage);
    calculation->m_rescale = m_reScaleToMaximum;
    calculation->m_threshold = m_threshold;
    calculation->m_invert = m_invertDirection;
    calculation->m_progress = GetProgressContext();
    calculation->m_abortHandler = this;
    calculation->m_transparentFactor = m_transparencyFactor;
}

CObject* CreateTool() {
    return new COrthoProjectionTool;
}

// The tool is registered under the name of its base class, so a request for that name makes a
// COrthoProjectionTool. The size and the creating function must therefore be those of the derived
// class.
const CRuntimeClass kToolClass{CNDILToolCPOrthoProjection::kClassName, int32_t(sizeof(COrthoProjectionTool)),
                               kNoArchiveSchema, &CreateTool, nullptr};
const CRuntimeClassRegistration kRegistration(kToolClass);

} // namespace
