#pragma once
// The shape modes of an image view and what a translator hands out for each: one long-lived tool of
// every kind (a translator keeps one set for all the views it serves), and a new ROI of the mode's
// shape, numbered and coloured for its container.

#include "roi/interaction/ROIInteractionToolCreate.h"
#include "roi/interaction/ROIInteractionToolCreatePolygon.h"
#include "roi/interaction/ROIInteractionToolEdit.h"

#include <memory>

class CROIContext;
class CROIs;
class CROISelection;

enum EROIShapeMode {
    kShapeSelect = 0,
    kShapeSelectRotate = 1,
    kShapeXTSquare = 2,
    kShapeSquare = 3,
    kShapeCircle = 4,
    kShapeLine = 5,
    kShapePolygon = 6,
    kShapePoint = 7,
    kShapePolyline = 8,
};

class CROIInteractionToolSet {
public:
    // The tool of the mode, prepared for it: the edit tools set the selection's handle draw mode, the
    // create tool its drag handle. Null for an unknown mode.
    CROIInteractionTool* ToolForShapeMode(int mode, CROISelection* selection);
    // The drag-shape tool itself, for views whose modes set its drag handle their own way.
    CROIInteractionToolCreate& GetCreateTool() { return m_create; }

private:
    CROIInteractionToolEdit m_select{1};
    CROIInteractionToolEdit m_selectRotate{2};
    CROIInteractionToolCreate m_create;
    CROIInteractionToolCreatePolygon m_polygon;
    CROIInteractionToolCreatePoint m_point;
    CROIInteractionToolCreatePolyline m_polyline;
};

// A ROI of the mode's shape in the context, with the lowest number free in the list and that number's
// colour, its label shown and a line width of 2; null for a mode without a shape.
std::unique_ptr<CROI> CreateROIForShapeMode(int mode, const CROIContext& context, const CROIs& rois);
