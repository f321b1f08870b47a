/*
 * Builds and fills intensity profiles of the live-cell ROIs, one collection per curve.
 * CreateResult lays out the nested collections and ComputeResult later walks them by the same
 * curve and ROI positions, so both must keep the same order. Both read the images of stage 3 and
 * give up without images or ROIs.
 */
#include "Applications/quantification/views/MQVXTProfile.h"

#include "Applications/core/MIVProgressReporter.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "render3d/core/MIVContext.h"
#include "roi/analyses/PSFROIAnalyse.h"
#include "roi/core/ROIs.h"

#include <algorithm>

namespace {

constexpr int32_t kAveraged = 1;

// Null for an index past the end, for a null element and for an element that is no
// multi-dimensional image.
CNDMultiDimImage* MultiDimImageAt(const CNDImageCollection& collection, int32_t index) {
    CNDAImage* image = index < collection.GetCount() ? collection.GetAt(index) : nullptr;
    return image ? image->AsMultiDimImage() : nullptr;
}

} // namespace

int32_t CMQVXTProfile::GetROISetIndex() const {
    return e_ROISET_QUANTIFY_LIVECELL;
}

CROIs* CMQVXTProfile::GetROIs(CMIVContext& context) const {
    CMIVROISet* set = context.GetROISet(GetROISetIndex());
    CROIContainer* container = set ? set->GetContainer() : nullptr;
    CROIs* rois = container ? container->GetROIs() : nullptr;
    return rois && !rois->IsEmpty() ? rois : nullptr;
}

CNDAImage* CMQVXTProfile::CreateResult(CMIVContext& context) {
    CNDImageCollection* analysed = context.GetStage3Collection();
    CROIs* rois = GetROIs(context);
    if (!analysed || !rois)
        return nullptr;
    // Every curve takes its shape from the first analysed image.
    CNDMultiDimImage* source = MultiDimImageAt(*analysed, 0);
    auto* result = new CNDImageCollection();
    for (int32_t curve = 0; curve < GetCurveCount(context); ++curve) {
        auto* profiles = new CNDImageCollection();
        // The collection is added even when there is no source image, so that curve positions stay
        // in step with image positions.
        result->Add(profiles);
        if (!source)
            continue;
        for (int32_t roi = 0; roi < rois->GetCount(); ++roi)
            if (auto profile = CreateXTProfileImage(source))
                profiles->Add(profile.release());
    }
    return result;
}

bool CMQVXTProfile::ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) {
    const CMIVProgressReporter::CShare whole(progress, 1.0);
    CNDImageCollection* analysed = context.GetStage3Collection();
    CROIs* rois = GetROIs(context);
    CNDImageCollection* curves = result.AsImageCollection();
    if (!analysed || !rois)
        return false;
    // The shorter list sets the limit: 3 images against 2 curves compute 2, and a curve beyond the
    // images is left unfilled here.
    const int32_t images = curves ? std::min(analysed->GetCount(), curves->GetCount()) : 0;
    for (int32_t image = 0; image < images; ++image) {
        CNDImageCollection* profiles = CurvesOf(curves->GetAt(image));
        CNDMultiDimImage* source = MultiDimImageAt(*analysed, image);
        if (!profiles || !source)
            continue;
        int32_t index = 0;
        for (CROI* roi : *rois) {
            // The index moves on for a null ROI too, so that later ROIs still meet their own
            // profiles.
            CNDMultiDimImage* target = MultiDimImageAt(*profiles, index++);
            if (roi && target)
                CalculateXTProfile(source, target, roi, kAveraged);
        }
    }
    // True says that images and ROIs were present; single images or ROIs may have been skipped.
    return true;
}
