/*
 * Maps a shape mode to the tool that handles its mouse events and to the representation a new ROI
 * of that mode gets. The two mappings are separate switches over the same modes, so a new shape
 * needs an entry in both.
 */
#include "roi/interaction/ROIInteractionToolSet.h"

#include "roi/core/ROIs.h"

#include <numbers>

namespace {

TPSRepPtr<CPSRepresentation> ShapeOfMode(int mode) {
    switch (mode) {
    case kShapeXTSquare:
        return MakeRepresentation<CPSRepXTSquare>();
    case kShapeSquare:
        return MakeRepresentation<CPSRepSquare>();
    case kShapeCircle:
        return MakeRepresentation<CPSRepCircle>();
    case kShapeLine:
        return MakeRepresentation<CPSRepLine>();
    case kShapePolygon:
    case kShapePolyline:
        // Polygon and polyline share one representation; their tools make the difference by
        // closing the contour or leaving it open.
        return MakeRepresentation<CPSRepContour2D>(false);
    case kShapePoint:
        return MakeRepresentation<CPSRepPoint>();
    default:
        // The select modes end here too, as they create nothing.
        return nullptr;
    }
}

} // namespace

CROIInteractionTool* CROIInteractionToolSet::ToolForShapeMode(int mode, CROISelection* selection) {
    switch (mode) {
    case kShapeSelect:
    case kShapeSelectRotate:
        if (selection)
            selection->SetDrawMode(mode == kShapeSelect ? CROISelection::kFrameHandles
                                                        : CROISelection::kEdgeAndCornerHandles);
        return mode == kShapeSelect ? &m_select : &m_selectRotate;
    case kShapeXTSquare:
        // One create tool serves four modes, so its drag handle is set each time it is handed out;
        // otherwise the handle of the previous mode would remain.
        m_create.SetDragHandle(3);
        return &m_create;
    case kShapeSquare:
    case kShapeCircle:
    case kShapeLine:
        m_create.SetDragHandle(4);
        return &m_create;
    case kShapePolygon:
        return &m_polygon;
    case kShapePoint:
        return &m_point;
    case kShapePolyline:
        return &m_polyline;
    default:
        return nullptr;
    }
}

std::unique_ptr<CROI> CreateROIForShapeMode(int mode, const CROIContext& context, const CROIs& rois) {
    TPSRepPtr<CPSRepresentation> shape = ShapeOfMode(mode);
    if (!shape)
        return nullptr;
    auto roi = std::make_unique<CROI>();
    roi->SetPointSet(std::make_unique<CPointSet>(std::move(shape)));
    if (mode == kShapeLine) {
        // A line starts turned by -45 degrees.
        const double turned[3] = {-std::numbers::pi / 4, 0.0, 0.0};
        roi->SetRotation(turned);
    }
    roi->SetContext(context, true);
    // The number is looked up, not reserved: the ROI must join the list before the next one is
    // created, or both get the same number and colour.
    const LONG number = rois.GetFreeNumber();
    roi->SetNumber(number, true);
    roi->SetColour(ROIColourOfNumber(number));
    roi->m_labelFlag = true;
    roi->m_lineWidth = 2;
    // A range spans the full height: only its width is the operator's.
    roi->m_yEditable = mode != kShapeXTSquare;
    return roi;
}
