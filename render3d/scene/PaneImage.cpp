/*
 * Finds the image a pane shows and works out where its planes land in a given rectangle. Fitting
 * is left to a viewer tool and splitting to the gallery partition, so neither calculation is
 * repeated here. The placing functions work from their arguments and keep no state between calls.
 */
#include "render3d/scene/PaneImage.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "render3d/core/MIVContext.h"
#include "viewer/ndtools/GalleryPartition.h"
#include "viewer/ndtools/NDVTools.h"
#include "viewer/ndtools/ToolContext.h"

CNDMultiDimImage* PaneImage(CMIVContext& context, const CMIVPane& pane) {
    CNDImageCollection* input = context.GetCurrentStageInput();
    const int32_t index = pane.GetDescr().paneIndex;
    CNDAImage* shown = input && index >= 0 && index < input->GetCount() ? input->GetAt(index) : nullptr;
    // An empty collection counts as no image.
    if (CNDImageCollection* collection = shown ? shown->AsImageCollection() : nullptr)
        shown = collection->GetCount() > 0 ? collection->GetAt(0) : nullptr;
    return shown ? shown->AsMultiDimImage() : nullptr;
}

// The tool context lives only for this call, so the tool is detached from it before returning.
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

namespace {

// Recurses from the highest dimension down, so that one varies slowest in the result: 3 time
// points of 5 slices give 15 places, slice z of time t at index t * 5 + z.
void CollectPlanePlaces(const CMIVContext& context, const RECT& rect, const CNDMultiDimImage& image,
                        int32_t dimensions, std::vector<RECT>& places) {
    if (dimensions <= 2) {
        places.push_back(PaneImagePlace(context, rect, image));
        return;
    }
    CNDDimensionSingle outer;
    // A dimension that cannot be read adds no places, so the result can be empty.
    if (!image.GetDimension(dimensions - 1, outer))
        return;
    const auto count = int32_t(outer.GetSize());
    CNDVGalleryPartition cells;
    cells.SetRect(rect);
    cells.m_imageRect = image.GetImageRect();
    cells.SetCellCount(count);
    for (int32_t cell = 0; cell < count; ++cell)
        CollectPlanePlaces(context, cells.GetCellRect(cell), image, dimensions - 1, places);
}

} // namespace

std::vector<RECT> PanePlanePlaces(const CMIVContext& context, const RECT& paneRect,
                                  const CNDMultiDimImage& image) {
    std::vector<RECT> places;
    CollectPlanePlaces(context, paneRect, image, image.GetDimensionCount(), places);
    return places;
}
