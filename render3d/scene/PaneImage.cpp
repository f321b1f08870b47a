#include "render3d/scene/PaneImage.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "render3d/core/MIVContext.h"
#include "viewer/ndtools/NDVTools.h"
#include "viewer/ndtools/ToolContext.h"

CNDMultiDimImage* PaneImage(CMIVContext& context, const CMIVPane& pane) {
    CNDImageCollection* input = context.GetCurrentStageInput();
    const int32_t index = pane.GetDescr().paneIndex;
    CNDAImage* shown = input && index >= 0 && index < input->GetCount() ? input->GetAt(index) : nullptr;
    if (CNDImageCollection* collection = shown ? shown->AsImageCollection() : nullptr)
        shown = collection->GetCount() > 0 ? collection->GetAt(0) : nullptr;
    return shown ? shown->AsMultiDimImage() : nullptr;
}

RECT PaneImagePlace(const CMIVContext& context, const RECT& paneRect, const CNDMultiDimImage& image) {
    CNDVToolContext tools;
    tools.SetStretchToFill(context.GetStretchToFill() != 0);
    tools.SelectTool(1);
    CNDVToolBase* tool = tools.GetCurrentTool();
    tool->SetContext(&tools);
    RECT place;
    tool->FitImageRect(place, paneRect, image.GetImageRect());
    tool->SetContext(nullptr);
    return place;
}
