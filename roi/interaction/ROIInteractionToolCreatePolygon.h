#pragma once
// Builds a polygon vertex by vertex, or freehand while the button is held: the last vertex follows the
// pointer, the outline closes near the first vertex, and a double-click or a click on the first vertex
// finishes it. The polyline tool builds an open line the same way.

#include "roi/interaction/ROIInteractionTool.h"

class CPSRepContour;

class CROIInteractionToolCreatePolygon : public CROIInteractionTool {
public:
    void OnLButtonDown(CROIInteractor& interactor, UINT flags, POINT point) override;
    void OnLButtonDblClk(CROIInteractor& interactor, UINT flags, POINT point) override;
    void OnLButtonUp(CROIInteractor&, UINT, POINT) override {}
    void OnMouseMove(CROIInteractor& interactor, UINT flags, POINT point) override;
    int GetCursor(CROIInteractor& interactor, SROIPoint point) override;
    virtual void Finish(CROIInteractor& interactor);

protected:
    CPSRepContour* ActiveContour(CROIInteractor& interactor);
    // Appends a vertex at the point, joined to the last one.
    void AppendVertex(CROIInteractor& interactor, SROIPoint point);
    // The moving vertex follows the pointer, or a vertex is appended while the button is held.
    void FollowPointer(CROIInteractor& interactor, UINT flags, SROIPoint point);
    // Restores the handles, centres the rotation, updates the real-world values and commits.
    void Complete(CROIInteractor& interactor);
    // Finishes the shape; one of a single point is deleted.
    void FinishOrDrop(CROIInteractor& interactor);

    int m_savedHandleMode = 0;

private:
    void Start(CROIInteractor& interactor, SROIPoint point);
    // Whether the last segment ends at the first vertex in place of the moving one.
    bool IsShownClosed(CROIInteractor& interactor);
    void ShowClosed(CROIInteractor& interactor, bool closed);
};

class CROIInteractionToolCreatePolyline : public CROIInteractionToolCreatePolygon {
public:
    void OnMouseMove(CROIInteractor& interactor, UINT flags, POINT point) override;
    void Finish(CROIInteractor& interactor) override;
};
