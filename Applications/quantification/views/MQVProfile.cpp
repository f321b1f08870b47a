#include "Applications/quantification/views/MQVProfile.h"

#include "automation/core/Model.h"
#include "imagemodel/NDImageCollection.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVState.h"
#include "viewer/miv/MIVInteractionModel.h"

int32_t CMQVProfile::GetROISetIndex() const {
    return e_ROISET_QUANTIFY_PROFILE;
}

bool CMQVProfile::HasRatioCurve() const {
    auto* viewer = dynamic_cast<CMIVInteractionModel*>(GetImageViewer());
    return viewer && (viewer->GetState().GetOverlayFlags() & CMIVState::kFlagRatio) != 0;
}

int32_t CMQVProfile::GetImageCount(CMIVContext& context) {
    const CNDImageCollection* analysed = context.GetStage3Collection();
    return analysed ? analysed->GetCount() : 1;
}

int32_t CMQVProfile::GetCurveCount(CMIVContext& context) const {
    return GetImageCount(context) + (HasRatioCurve() ? 1 : 0);
}
