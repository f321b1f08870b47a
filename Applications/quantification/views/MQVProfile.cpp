/*
 * Samples the analysed images along one line and offers the intensities as curves with statistics.
 * CreateResult makes the empty curves, ComputeResult fills them and then the ratio curve, and
 * ComputeStatistics works on a single finished curve. Creating and filling both depend on
 * ProfileROI, so they accept the same ROI.
 */
#include "Applications/quantification/views/MQVProfile.h"

#include "Applications/core/MIVProgressReporter.h"
#include "Applications/quantification/views/MQVAreaTables.h"
#include "Applications/quantification/views/MQVChartPanes.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/ProfileTools.h"
#include "render3d/core/MIVContext.h"
#include "roi/core/ROIs.h"

IMPLEMENT_DYNCREATE(CMQVProfile, CObject)

int32_t CMQVProfile::GetROISetIndex() const {
    return e_ROISET_QUANTIFY_PROFILE;
}

int32_t CMQVProfile::GetExtraPaneCount() const {
    return RatioPaneCount(GetImageViewer());
}

bool CMQVProfile::HasRatioCurve() const {
    return ShowsRatio(GetImageViewer());
}

int32_t CMQVProfile::GetImageCount(CMIVContext& context) {
    const CNDImageCollection* analysed = context.GetStage3Collection();
    return analysed ? analysed->GetCount() : 1;
}

int32_t CMQVProfile::GetCurveCount(CMIVContext& context) const {
    return PanesFor(*this, context);
}

CROI* CMQVProfile::ProfileROI(CMIVContext& context) const {
    CROIs* rois = ROIsOfSet(context, e_ROISET_QUANTIFY_PROFILE);
    CROI* roi = rois ? rois->GetHead() : nullptr;
    // A ROI returned from here also proves that the stage-3 collection exists, which is why
    // ComputeResult uses that collection without testing it.
    return context.GetStage3Collection() && IsProfileROI(roi) ? roi : nullptr;
}

CNDAImage* CMQVProfile::CreateResult(CMIVContext& context) {
    CROI* roi = ProfileROI(context);
    if (!roi)
        return nullptr;
    CNDMultiDimImage* first = ImageElement(context.GetStage3Collection(), 0);
    auto* profiles = new CNDImageCollection;
    // The curve count includes the ratio pane, so its curve is made here too, with the same shape
    // as the others. If the first element is no image, the loop adds nothing and the collection is
    // returned empty.
    for (int32_t pane = 0; first && pane < GetCurveCount(context); ++pane)
        if (std::unique_ptr<CNDMultiDimImage> profile = CreateProfile(first, roi))
            profiles->Add(profile.release());
    return profiles;
}

bool CMQVProfile::ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) {
    // Stands before the work so that it covers every way out, including the one without a ROI.
    const CMIVProgressReporter::CShare whole(progress, 1.0);
    CROI* roi = ProfileROI(context);
    if (roi) {
        CNDImageCollection* analysed = context.GetStage3Collection();
        for (int32_t i = 0; i < analysed->GetCount(); ++i) {
            CNDMultiDimImage* image = ImageElement(analysed, i);
            // Images beyond the curves the result was made for have no curve.
            if (CNDMultiDimImage* profile = ImageElement(&result, i); image && profile)
                FillProfile(image, profile, roi);
        }
    }
    // Runs even without a ROI and only after the image curves are filled; the return value alone
    // tells the caller that no profile was sampled.
    ComputeRatioPane(GetImageViewer(), &result);
    return roi != nullptr;
}

void CMQVProfile::ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& curve, int32_t pane,
                                    int32_t /*element*/) {
    // Positions within SStatisticValues. They have to follow the order in which
    // ComputeProfileStatistics fills it; position 6 is not shown.
    enum { kMean = 1, kVariance = 2, kDeviation = 3, kAverageDeviation = 4, kHighest = 5, kLowest = 7 };
    SStatisticValues values;
    ComputeProfileStatistics(&curve, values);
    CNDDimensionSingle axis;
    curve.GetDimension(0, axis);
    CParameterPool pool;
    // This is the end of the axis and not its span, so it equals the length as long as the axis
    // starts at 0.
    pool.emplace_back(L"Length", axis.GetRange().Interpolate(1.0));
    pool.emplace_back(L"Mean Amplitude", values[kMean]);
    pool.emplace_back(L"Max. Amplitude", values[kHighest]);
    pool.emplace_back(L"Min. Amplitude", values[kLowest]);
    pool.emplace_back(L"Avg. Deviation", values[kAverageDeviation]);
    pool.emplace_back(L"Std. Deviation", values[kDeviation]);
    pool.emplace_back(L"Variance", values[kVariance]);
    // The marker rows go into the same pool as the statistics, so each call adds exactly one pool,
    // with or without markers.
    if (const std::optional<SPaneMarkers> markers = TwoPointMarkers(GetQuantificationViewer(), pane))
        AppendTwoPointRows(pool, curve, *markers);
    pools.push_back(std::move(pool));
}
