/*
 * Runs the inherited XT profiles without passing them the progress, then computes the ratio pane
 * whether or not the profiles succeeded, and returns the profiles' outcome.
 */
#include "Applications/quantification/views/MQVTimeLapseXT.h"

#include "Applications/core/MIVProgressReporter.h"
#include "Applications/quantification/views/MQVChartPanes.h"

IMPLEMENT_DYNCREATE(CMQVTimeLapseXT, CObject)

bool CMQVTimeLapseXT::ComputeResult(CMIVContext& context, CNDAImage& result, CMIVProgressReporter* progress) {
    const CMIVProgressReporter::CShare whole(progress, 1.0);
    const bool computed = CMQVXTProfile::ComputeResult(context, result, nullptr);
    ComputeRatioPane(GetImageViewer(), &result);
    return computed;
}
