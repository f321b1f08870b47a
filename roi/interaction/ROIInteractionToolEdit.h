#pragma once
// Selects, moves, resizes, rotates and deletes ROIs, and selects by rubber band. Edit kind 1 resizes at
// every handle; kind 2 rotates at the even handles.

#include "roi/interaction/ROIInteractionTool.h"

class CROIInteractionToolEdit : public CROIInteractionTool {
public:
    enum EState { kNone = 0, kRubberBand = 1, kMoving = 2, kResizing = 3, kRotating = 4 };

    explicit CROIInteractionToolEdit(int editKind) : m_editKind(editKind) {}

    // As the left press, so that the ROI under the pointer is selected before a context menu opens.
    void OnRButtonDown(CROIInteractor& interactor, UINT flags, POINT point) override;
    void OnLButtonDown(CROIInteractor& interactor, UINT flags, POINT point) override;
    void OnLButtonDblClk(CROIInteractor& interactor, UINT flags, POINT point) override;
    void OnLButtonUp(CROIInteractor& interactor, UINT flags, POINT point) override;
    void OnMouseMove(CROIInteractor& interactor, UINT flags, POINT point) override;
    bool OnKeyDown(CROIInteractor& interactor, UINT key, UINT repeatCount, UINT flags) override;
    int GetCursor(CROIInteractor& interactor, SROIPoint point) override;

private:
    // Starts a move, resize or rotation at the press, or a rubber band on empty area.
    void BeginGesture(CROIInteractor& interactor, UINT flags, SROIPoint point);
    void DrawRubberBand(CROIInteractor& interactor, POINT corner);
    void MoveSelectionTo(CROIInteractor& interactor, SROIPoint point);
    void RotateTowards(CROIInteractor& interactor, SROIPoint point);
    void SelectInRubberBand(CROIInteractor& interactor, UINT flags);

    const int m_editKind;
    int m_state = kNone;
    SROIPoint m_grabOffset;
};
