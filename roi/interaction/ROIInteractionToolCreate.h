#pragma once
// Draws a parametric shape (x-t square, square, circle, line) by dragging from the press, and places a
// point with a click. A click without a move creates no shape.

#include "roi/interaction/ROIInteractionTool.h"

class CROIInteractionToolCreate : public CROIInteractionTool {
public:
    void OnLButtonDown(CROIInteractor& interactor, UINT flags, POINT point) override;
    void OnLButtonUp(CROIInteractor& interactor, UINT flags, POINT point) override;
    void OnMouseMove(CROIInteractor& interactor, UINT flags, POINT point) override;
    // The interactor's cursor, or the cross.
    int GetCursor(CROIInteractor& interactor, SROIPoint point) override;

protected:
    // Starts a gesture at a press inside the image; false outside it.
    bool BeginGesture(CROIInteractor& interactor, UINT flags, POINT point);
    // A new ROI at the image point, of the size when one is given, made the selection and added.
    void PlaceNewROI(CROIInteractor& interactor, SROIPoint centre, const SROIPoint* size);
    // Ends the gesture: modifying off, the shape mode reset unless kept. False, changing nothing, when no
    // press began one: a release whose press went elsewhere, such as the double click that closed a
    // dialog over the image, leaves the drawing mode on.
    bool EndGesture(CROIInteractor& interactor);

private:
    bool m_inGesture = false;
};

class CROIInteractionToolCreatePoint : public CROIInteractionToolCreate {
public:
    void OnLButtonDown(CROIInteractor& interactor, UINT flags, POINT point) override;
    void OnLButtonUp(CROIInteractor& interactor, UINT flags, POINT point) override;
    void OnMouseMove(CROIInteractor& interactor, UINT flags, POINT point) override;
};
