#pragma once
// The interaction tools turn the events that a ROI interactor receives into ROI edits, only through the
// interactor's services, so that one tool serves views that edit directly and views that edit through
// commands. One long-lived instance per kind; its state is the gesture in progress.

#include "platform/wintypes.h"
#include "roi/core/ROIContext.h"

class CROI;
class CROIInteractor;

class CROIInteractionTool {
public:
    CROIInteractionTool() = default;
    CROIInteractionTool(const CROIInteractionTool&) = delete;
    CROIInteractionTool& operator=(const CROIInteractionTool&) = delete;
    virtual ~CROIInteractionTool() = default;

    virtual void OnRButtonDown(CROIInteractor& interactor, UINT flags, POINT point);
    virtual void OnLButtonDown(CROIInteractor& interactor, UINT flags, POINT point);
    virtual void OnLButtonDblClk(CROIInteractor&, UINT, POINT) {}
    virtual void OnLButtonUp(CROIInteractor& interactor, UINT flags, POINT point);
    virtual void OnMouseMove(CROIInteractor& interactor, UINT flags, POINT point);
    // Delete removes the selected ROIs; other keys are not handled.
    virtual bool OnKeyDown(CROIInteractor& interactor, UINT key, UINT repeatCount, UINT flags);
    // A Windows cursor id for the image point, or 0 for none.
    virtual int GetCursor(CROIInteractor& interactor, SROIPoint point);
    // Scales the selection so that handle h of the ROI reaches the point while its opposite stays.
    virtual void DragHandle(CROIInteractor& interactor, CROI& roi, int handle, SROIPoint point);
    virtual void InvalidateROI(CROIInteractor& interactor, CROI& roi);
    virtual void RedrawROI(CROIInteractor& interactor, CROI& roi);

    void SetDragHandle(int handle) { m_dragHandle = handle; }
    int GetDragHandle() const { return m_dragHandle; }

protected:
    // The active ROI, forgotten once the container no longer holds it or its validity mark is gone.
    CROI* ValidActiveROI(CROIInteractor& interactor);
    // The point in image coordinates, kept inside the clamp bounds.
    static SROIPoint ClampedImagePoint(CROIInteractor& interactor, POINT point);
    // The interactor's cursor for the creation tools, or the cross.
    static int CreationCursor(CROIInteractor& interactor);

    POINT m_pressPoint{0, 0};
    POINT m_lastPoint{0, 0};
    int m_dragHandle = -1;
    CROI* m_activeROI = nullptr;
};
