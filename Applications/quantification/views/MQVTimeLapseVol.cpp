/*
 * Runs the stack profile over the live-cell ROI set and follows it with the ratio curve, both
 * under one progress share.
 */
#include "Applications/quantification/views/MQVTimeLapseVol.h"

#include "Applications/core/MIVProgressReporter.h"
#include "Applications/quantification/views/MQVChartPanes.h"
#include "render3d/core/MIVROISets.h"

IMPLEMENT_DYNCREATE(CMQVTimeLapseVol, CObject)

int32_t CMQVTimeLapseVol::GetROISetIndex() const {
    return e_ROISET_QUANTIFY_LIVECELL;
}

int32_t CMQVTimeLapseVol::GetExtraPaneCount() const {
    return RatioPaneCount(GetImageViewer());
}

bool CMQVTimeLapseVol::ComputeResult(CMIVContext& context, CNDAImage& result,
                                     CMIVProgressReporter* progress) {
    constexpr double kProfileShare = 0.6;
    const CMIVProgressReporter::CShare whole(progress, 1.0);
    bool computed = false;
    {
        // The inner scope closes the profiles' share before the ratio is computed.
        const CMIVProgressReporter::CShare profiles(progress, kProfileShare);
        computed = CMQVZProfile::ComputeResult(context, result, progress);
    }
    // Runs after the profiles have been filled, and also when they report failure.
    ComputeRatioPane(GetImageViewer(), &result);
    return computed;
}
