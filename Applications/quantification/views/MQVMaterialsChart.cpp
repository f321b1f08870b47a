/*
 * Answers the questions the materials views share: which ROI set they use, whether there is a
 * pane, and where the operator's markers stand. The window is asked afresh on each call and
 * nothing is stored, so a derived view that needs a marker later must keep it itself.
 */
#include "Applications/quantification/views/MQVMaterialsChart.h"

#include "Applications/quantification/views/MQVAreaTables.h"
#include "automation/core/Model.h"
#include "automation/core/QuantificationViewerFace.h"
#include "imagemodel/NDImageCollection.h"
#include "render3d/core/MIVContext.h"

namespace {

constexpr int32_t kTwoPointMeasurement = 1;

const CQuantificationViewerFace* FaceOf(CModel* quantificationViewer) {
    return dynamic_cast<const CQuantificationViewerFace*>(quantificationViewer);
}

} // namespace

int32_t CMQVMaterialsChart::GetROISetIndex() const {
    return e_ROISET_QUANTIFY_PROFILE;
}

int32_t CMQVMaterialsChart::GetImagePaneCount() const {
    CMIVContext* context = ContextOf(GetImageViewer());
    const CNDImageCollection* input = context ? context->GetCurrentStageInput() : nullptr;
    return input && input->GetCount() == 1 ? 1 : 0;
}

bool CMQVMaterialsChart::IsTwoPointMeasurement() const {
    const CQuantificationViewerFace* face = FaceOf(GetQuantificationViewer());
    return face && face->GetIdleQuantificationMode() == kTwoPointMeasurement;
}

std::optional<CMQVMaterialsChart::SMarkers> CMQVMaterialsChart::ReadMarkers() const {
    const CQuantificationViewerFace* face = FaceOf(GetQuantificationViewer());
    if (!face)
        return std::nullopt;
    SMarkers markers;
    uint8_t shown = 0;
    // The markers are read whatever the measurement mode is; callers that depend on the mode ask
    // IsTwoPointMeasurement first.
    face->GetMarkers(markers.first, markers.second, markers.scaleStart, markers.scaleEnd, 0, shown);
    return markers;
}

std::optional<double> CMQVMaterialsChart::MarkerFraction(const SMarkers& markers, uint32_t position) {
    if (markers.scaleEnd == markers.scaleStart)
        return std::nullopt;
    // Position 50 on a scale from 0 to 200 gives 0.25. The result is not limited, so a position
    // beyond the scale gives more than 1.
    return double(position) / double(markers.scaleEnd - markers.scaleStart);
}
