/*
 * Fits a surface to each plane of the source images and writes the leveled planes to new targets.
 * Run merges the regions and the reference outlines into one point set iterator, creates a target
 * per source image and passes both to LevelImage. LevelImage picks a matrix for the bit depth and
 * surface type, gives it the strides of both images and walks the remaining dimensions.
 * m_currentSource links Run to CreateTargetDescription and is set only while a target is being
 * created.
 */
#include "imagetools/processing/NDILToolCPAmplitudeFitting.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/LevelingMatrix.h"
#include "imagetools/processing/core/NDILToolIP.h"
#include "imagetools/processing/core/PointSetIterator.h"
#include "numerics/imagecore/ImageDimensionIterator.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"

const CRuntimeClass CAmplitudeFittingTool::classCAmplitudeFittingTool = {
    CNDILToolCPAmplitudeFitting::kClassName, int32_t(sizeof(CAmplitudeFittingTool)), kNoArchiveSchema,
    &CAmplitudeFittingTool::CreateObject, RUNTIME_CLASS(CNDILToolCP)};
static const CRuntimeClassRegistration
    s_amplitudeFittingRegistration(CAmplitudeFittingTool::classCAmplitudeFittingTool);

namespace {

// A closed polygon of the outline's pixels; null for fewer than two points.
std::unique_ptr<CPointSet> OutlineSet(const std::vector<POINT>& outline) {
    if (outline.size() < 2)
        return nullptr;
    auto contour = MakeRepresentation<CPSRepContour2D>(false);
    for (const POINT& point : outline) {
        const double xy[2] = {double(point.x), double(point.y)};
        contour->AddVertexImage(xy);
    }
    const auto n = int32_t(outline.size());
    for (int32_t i = 0; i < n; ++i) {
        // The modulo closes the polygon: four points give the segments 0-1, 1-2, 2-3 and 3-0.
        const int32_t segment[2] = {i, (i + 1) % n};
        contour->AddSegment(segment, 2);
    }
    contour->Update();
    return std::make_unique<CPointSet>(std::move(contour));
}

// Stride and count of the image's dimension at the index.
SLevelingAxis Axis(const CNDMultiDimImage& image, int32_t index) {
    const CNDDimensionSingle* dimension = image.GetDescription()->GetDimension(index);
    return {dimension->GetStride(), dimension->GetSize()};
}

} // namespace

bool CAmplitudeFittingTool::CheckParameters() {
    return GetSource() && GetSource()->GetCount() > 0;
}

std::unique_ptr<CNDImageDescription> CAmplitudeFittingTool::CreateTargetDescription() const {
    // During a run this is the image in hand. Outside the creation of a target the first source
    // image stands in for it.
    const CNDMultiDimImage* source = m_currentSource;
    if (!source && GetSource() && GetSource()->GetCount() > 0 && GetSource()->GetAt(0))
        source = GetSource()->GetAt(0)->AsMultiDimImage();
    if (!source || !source->GetDescription())
        RaiseToolAssertion(L"NDILToolCPAmplitudeFitting");
    return source->GetDescription()->Copy(false, GetDescriptionCopyFlags());
}

bool CAmplitudeFittingTool::Run(int32_t) {
    // Cleared by the first image that is leveled, so one success makes the run true even if other
    // images could not be leveled. An abort before the first image gives false.
    bool nothingDone = true;
    if (!CanExecute())
        return false;
    // Regions and reference outlines bound the sampling alike.
    std::vector<std::unique_ptr<CPointSet>> outlines;
    // Stays null until a point set really arrives, because LevelImage takes null to mean a fit
    // over the whole plane. Regions without a point set therefore do not restrict anything.
    std::unique_ptr<CPointSetIterator> regions;
    auto addRegion = [&regions](CPointSet* pointSet) {
        if (!pointSet)
            return;
        if (!regions)
            regions = std::make_unique<CPointSetIterator>();
        regions->AddPointSet(pointSet);
    };
    if (m_parameters.regions)
        for (CROI* roi : *m_parameters.regions)
            addRegion(roi ? roi->GetPointSet() : nullptr);
    for (const std::vector<POINT>& outline : m_referenceROIs)
        if (std::unique_ptr<CPointSet> set = OutlineSet(outline)) {
            addRegion(set.get());
            // The iterator holds only the raw pointer, so the set must live until the last image
            // is done. Moving the unique_ptr does not change the address, and outlines is declared
            // before regions so that it is destroyed after it.
            outlines.push_back(std::move(set));
        }
    CNDImageCollection* targets = GetTarget();
    for (int32_t i = 0; i < GetSource()->GetCount(); ++i) {
        if (IsAbortRequested())
            break;
        const CNDMultiDimImage* source =
            GetSource()->GetAt(i) ? GetSource()->GetAt(i)->AsMultiDimImage() : nullptr;
        if (!source || !source->GetDescription())
            return false;
        // CreateTargetDescription takes no argument, so the image whose layout is wanted is passed
        // through this member around the creation.
        m_currentSource = source;
        const CNDImageDescription& description = *source->GetDescription();
        std::unique_ptr<CNDMultiDimImage> target =
            CreateTargetImage(description.GetBitsPerSample(), description.GetSampleDescription().GetKind());
        m_currentSource = nullptr;
        // The unique_ptr keeps ownership until Add has succeeded, so a refused target is freed
        // here. After that the collection owns it and the released pointer is only borrowed.
        if (!target || !targets->Add(target.get()))
            return false;
        CNDMultiDimImage* leveled = target.release();
        if (LevelImage(*source, *leveled, regions.get()))
            nothingDone = false;
    }
    return !nothingDone;
}

bool CAmplitudeFittingTool::LevelImage(const CNDMultiDimImage& source, CNDMultiDimImage& target,
                                       CPointSetIterator* regions) {
    const CNDImageDescription& description = *source.GetDescription();
    if (IsAbortRequested() || description.GetDimensionCount() < 1)
        return false;
    // A depth without a factory, or a surface type without a matrix, ends in a null matrix and the
    // image is refused below.
    const std::unique_ptr<CSetAmplitudeFittingMarixFactory> factory =
        CSetAmplitudeFittingMarixFactory::ForBits(description.GetBitsPerSample());
    const std::unique_ptr<CSetLevelingMatrixImage> matrix =
        factory ? factory->CreateMatrixImage(m_parameters.surfaceType) : nullptr;
    const uint32_t xKind = description.GetDimension(0)->GetDegreeOfFreedom().GetKind();
    if (!matrix || xKind == NDKind::Channel)
        return false;
    // A second dimension of channels makes every line a plane of its own.
    const bool planar = description.GetDimensionCount() > 1 &&
                        description.GetDimension(1)->GetDegreeOfFreedom().GetKind() != NDKind::Channel;
    // Stride 0 and count 1 describe a second axis with a single line, which lets the same matrix
    // code fit one-dimensional data.
    const SLevelingAxis line{0, 1};
    // Source and target strides are passed separately, since the two images need not share a
    // memory layout.
    matrix->SetGeometry(Axis(source, 0), planar ? Axis(source, 1) : line, Axis(target, 0),
                        planar ? Axis(target, 1) : line);
    matrix->SetSampleStepWidth(m_parameters.sampleStepWidth);
    matrix->SetThresholdFraction(m_parameters.thresholdFraction);

    CImageDimensionIterator planes;
    planes.AddImage(&source);
    planes.AddImage(&target);
    // The dimensions covered by the fit are taken out of the walk, so each position is the start
    // of one plane. An image of 512 by 512 with 3 channels has 3 positions; one of 512 samples by
    // 3 channels also has 3, each a single line.
    planes.ExcludeDimension(xKind, true);
    if (planar)
        planes.ExcludeDimension(description.GetDimension(1)->GetDegreeOfFreedom().GetKind(), true);
    if (!planes.Start())
        return false;
    const uint32_t positions = planes.GetPositionCount();
    CIToolCtrl_Progress* progress = GetProgressContext();
    do {
        if (IsAbortRequested())
            break;
        // Both blocks are held for one pass of the loop only. The target is written and so asks
        // for VeskFlushSync, while the source is only read.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> from(
            planes.GetCurrentBlock(0, KetraVessamo::VeskFlushNone));
        VeskHeld<KetraVessamo::CVeskMemoryAccess> to(planes.GetCurrentBlock(1, KetraVessamo::VeskFlushSync));
        if (progress)
            progress->ForwardToDisplay(L"Leveling");
        // A failed fit leaves the target plane as created.
        if (from && to) {
            if (regions)
                matrix->FitInROI(from->GetMemoryPtr(), to->GetMemoryPtr(), *regions);
            else
                matrix->Fit(from->GetMemoryPtr(), to->GetMemoryPtr());
        }
        // Every position adds an equal part, for example 0.25 for each of four planes, whether its
        // fit succeeded or not.
        if (progress && positions > 0)
            progress->AddFraction(1.0 / positions);
    } while (planes.Next());
    if (progress)
        progress->Complete();
    // Reaching the walk counts as leveled, even when an abort cut it short.
    return true;
}
