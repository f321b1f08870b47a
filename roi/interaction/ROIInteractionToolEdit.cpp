/*
 * Turns a press into one of four gestures, carries it on with each move and settles it at the
 * release. BeginGesture chooses m_state from what lies under the pointer: a handle resizes or
 * rotates, a ROI body moves the selection, and empty area starts a rubber band. The moves then act
 * through the interactor, and the release commits a change or selects what the band encloses.
 * Moves are ignored unless the window holds the mouse. GetCursor repeats the choice made at the
 * press, so the two must be changed together.
 */
#include "roi/interaction/ROIInteractionToolEdit.h"

#include "platform/Cursors.h"
#include "platform/UiHooks.h"
#include "platform/dc/DC.h"
#include "platform/dc/MouseKeys.h"
#include "roi/interaction/ROIInteractor.h"
#include "roi/interaction/ROIRotationIndicator.h"
#include "roi/interaction/ROIViewWindow.h"

#include <algorithm>
#include <optional>

namespace {

// The union of the selected ROIs' bounding boxes; none for an empty selection.
std::optional<SROIRect> SelectionBounds(CROISelection& selection) {
    // Starts empty instead of as a zero rectangle, which would pull the origin into the union.
    std::optional<SROIRect> bounds;
    for (CROI* roi : selection) {
        SROIRect box;
        roi->GetBoundingBox(box);
        box = box.Ordered();
        if (!bounds)
            bounds = box;
        else
            bounds = SROIRect{std::min(bounds->left, box.left), std::min(bounds->top, box.top),
                              std::max(bounds->right, box.right), std::max(bounds->bottom, box.bottom)};
    }
    return bounds;
}

// The drag may run in any direction: (10, 20) and (5, 30) give left 5, top 20, right 10, bottom
// 30.
RECT Normalized(POINT a, POINT b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

} // namespace

void CROIInteractionToolEdit::OnRButtonDown(CROIInteractor& interactor, UINT flags, POINT point) {
    OnLButtonDown(interactor, flags, point);
}

void CROIInteractionToolEdit::OnLButtonDown(CROIInteractor& interactor, UINT flags, POINT point) {
    // BeginGesture dereferences the selection, so this test has to come first.
    if (!interactor.GetSelection())
        return;
    SROIPoint p{double(point.x), double(point.y)};
    interactor.WindowToImage(p);
    if (!interactor.IsInsideImage(p))
        return;
    BeginGesture(interactor, flags, p);
    CROIInteractionTool::OnLButtonDown(interactor, flags, point);
    // A rubber band changes no ROI, so it does not count as modifying.
    if (m_state == kMoving || m_state == kResizing || m_state == kRotating)
        interactor.SetModifying(true);
}

void CROIInteractionToolEdit::BeginGesture(CROIInteractor& interactor, UINT flags, SROIPoint p) {
    CROISelection& selection = *interactor.GetSelection();
    m_state = kNone;
    m_dragHandle = -1;
    m_activeROI = nullptr;
    const bool duplicate = interactor.AllowsDuplicateDrag() && (flags & MK_SHIFT);
    const bool control = flags & MK_CONTROL;
    // Handles come before bodies, and just for a single selected ROI. A duplicating drag skips
    // them, so a Shift press on a handle moves copies instead of resizing.
    if (interactor.IsResizeEnabled() && selection.GetCount() == 1 && !duplicate) {
        int handle = -1;
        if (CROI* roi = selection.HitTestHandle(p, handle)) {
            m_dragHandle = handle;
            m_activeROI = roi;
            // With edit kind 2, handle 4 rotates and handle 3 resizes; with kind 1 both resize.
            m_state = m_editKind == 2 && handle % 2 == 0 ? kRotating : kResizing;
        }
    }
    if (m_state != kNone)
        return;
    CROI* hit = interactor.HitTestROI(p);
    if (!hit) {
        // Control keeps the selection, so that the rubber band can add to it.
        if (!control) {
            interactor.ClearSelection();
            interactor.Invalidate(nullptr);
        }
        if (interactor.AllowsRubberBand())
            m_state = kRubberBand;
        return;
    }
    // Control toggles the ROI. Without it, a press on an unselected ROI replaces the selection,
    // while a press on a selected one keeps the whole group for the move.
    if (control) {
        if (interactor.IsSelected(hit))
            interactor.Deselect(hit);
        else
            interactor.Select(hit, true);
    } else if (!interactor.IsSelected(hit)) {
        interactor.Select(hit, false);
    }
    // Asked again because Control may just have deselected the ROI; then no move starts and the
    // state stays kNone.
    if (interactor.IsSelected(hit)) {
        m_state = kMoving;
        for (CROI* roi : selection)
            roi->StoreBoundingBox();
        // The selection holds at least the hit ROI here, so the bounds exist.
        const SROIRect bounds = *SelectionBounds(selection);
        // A press at (50, 40) on bounds starting at (30, 25) stores (20, 15), which keeps the
        // grabbed spot under the pointer during the move.
        m_grabOffset = {p.x - bounds.left, p.y - bounds.top};
        if (duplicate)
            interactor.DuplicateSelection(0, 0);
    }
    interactor.Invalidate(nullptr);
}

void CROIInteractionToolEdit::OnMouseMove(CROIInteractor& interactor, UINT, POINT point) {
    if (!interactor.HasCapture())
        return;
    ValidActiveROI(interactor);
    const SROIPoint p = ClampedImagePoint(interactor, point);
    // The clamped image point is turned back into window coordinates, so the rubber band cannot
    // leave the image.
    SROIPoint window = p;
    interactor.ImageToWindow(window);
    const POINT w{LONG(window.x), LONG(window.y)};
    switch (m_state) {
    case kRubberBand:
        DrawRubberBand(interactor, w);
        break;
    case kMoving:
        MoveSelectionTo(interactor, p);
        break;
    case kResizing:
        if (m_dragHandle >= 0 && m_activeROI) {
            DragHandle(interactor, *m_activeROI, m_dragHandle, p);
            interactor.Invalidate(nullptr);
        }
        break;
    case kRotating:
        if (m_dragHandle >= 0 && m_activeROI)
            RotateTowards(interactor, p);
        break;
    default:
        break;
    }
    // Set after the switch, because DrawRubberBand needs the previous corner to erase the old
    // band.
    m_lastPoint = w;
}

void CROIInteractionToolEdit::DrawRubberBand(CROIInteractor& interactor, POINT corner) {
    CROIViewWindow* view = interactor.GetView();
    if (!view)
        return;
    CROIClientDC dc = view->OpenClientDC();
    // A focus rectangle drawn a second time in the same place erases itself: the first call
    // removes the old band, the second draws the new one.
    dc->DrawFocusRect(Normalized(m_pressPoint, m_lastPoint));
    dc->DrawFocusRect(Normalized(m_pressPoint, corner));
}

void CROIInteractionToolEdit::MoveSelectionTo(CROIInteractor& interactor, SROIPoint p) {
    CROISelection* selection = interactor.GetSelection();
    const std::optional<SROIRect> bounds = selection ? SelectionBounds(*selection) : std::nullopt;
    if (!bounds)
        return;
    SROIRect moved = *bounds;
    // The step is measured from where the selection is now, not from the press. With left at 30, a
    // grab offset of 20 and the pointer at 60, dx is 10.
    const double dx = p.x - m_grabOffset.x - bounds->left, dy = p.y - m_grabOffset.y - bounds->top;
    moved = {moved.left + dx, moved.top + dy, moved.right + dx, moved.bottom + dy};
    interactor.ClampRectToImage(moved);
    // The step is taken from the clamped rectangle: if the image edge stops the left side at 35
    // instead of 40, the selection moves by 5. The whole group is clamped as one box, so its ROIs
    // keep their distances.
    interactor.MoveSelection(moved.left - bounds->left, moved.top - bounds->top);
    interactor.Invalidate(nullptr);
}

void CROIInteractionToolEdit::RotateTowards(CROIInteractor& interactor, SROIPoint p) {
    SROIPoint q;
    // The handle's present position is read at each move, so the angle is the step since the last
    // move and not the total since the press.
    m_activeROI->GetHandlePosition(m_dragHandle, q);
    const double from[2] = {q.x, q.y}, to[2] = {p.x, p.y};
    double angle = 0.0;
    m_activeROI->GetRotationAngle(from, to, angle);
    interactor.RotateSelection(angle);
    interactor.ShowCursorId(m_activeROI->GetHandleCursor(m_dragHandle, true));
    interactor.Invalidate(nullptr);
}

void CROIInteractionToolEdit::OnLButtonUp(CROIInteractor& interactor, UINT flags, POINT point) {
    if (!interactor.HasCapture()) {
        interactor.SetModifying(false);
    } else if (m_state == kRubberBand) {
        SelectInRubberBand(interactor, flags);
    } else if (m_state != kNone) {
        // A press and release on the same spot is a click and commits no change.
        if (point.x != m_pressPoint.x || point.y != m_pressPoint.y) {
            interactor.Invalidate(nullptr);
            interactor.SetModifying(false);
            interactor.CommitChange();
        } else {
            interactor.SetModifying(false);
        }
    }
    CROIInteractionTool::OnLButtonUp(interactor, flags, point);
}

void CROIInteractionToolEdit::SelectInRubberBand(CROIInteractor& interactor, UINT flags) {
    // Draws the band once more where it was last shown, which erases it.
    if (CROIViewWindow* view = interactor.GetView())
        view->OpenClientDC()->DrawFocusRect(Normalized(m_pressPoint, m_lastPoint));
    SROIRect rect{double(m_pressPoint.x), double(m_pressPoint.y), double(m_lastPoint.x),
                  double(m_lastPoint.y)};
    interactor.WindowRectToImage(rect);
    // A drag up or to the left gives swapped edges, so they are put in order before the search.
    rect = rect.Ordered();
    CROIs* rois = interactor.GetROIs();
    if (!rois)
        return;
    CROISelection collected;
    collected.SelectInRect(rect, *rois, false);
    interactor.SelectROIs(&collected, flags & MK_CONTROL);
    // Empties the temporary list without deleting the ROIs, which still belong to the container.
    collected.RemoveAll();
    interactor.Invalidate(nullptr);
}

void CROIInteractionToolEdit::OnLButtonDblClk(CROIInteractor& interactor, UINT flags, POINT) {
    if (flags & MK_CONTROL)
        return;
    CROISelection* selection = interactor.GetSelection();
    // An empty selection beeps as well as a multiple one.
    if (selection && selection->GetCount() != 1)
        platform::MessageBeep(MB_ICONEXCLAMATION);
}

bool CROIInteractionToolEdit::OnKeyDown(CROIInteractor& interactor, UINT key, UINT, UINT) {
    // Returning false tells the caller that the key was not used.
    if (key != VK_DELETE || !interactor.CanDelete())
        return false;
    interactor.DeleteSelected();
    return true;
}

// Zero means that the tool has no cursor of its own here, and OnSetCursor then reports the request
// as unhandled.
int CROIInteractionToolEdit::GetCursor(CROIInteractor& interactor, SROIPoint point) {
    CROISelection* selection = interactor.GetSelection();
    if (!selection)
        return 0;
    CROI* roi = interactor.HitTestROI(point);
    if (!roi)
        return 0;
    roi->SetContext(interactor.GetContext(), false);
    int handle = -1;
    int hit = roi->HitTest(handle, point, interactor.IsSelected(roi));
    // A handle that cannot be used behaves as part of the body.
    if (hit == CROI::kHitHandle && !interactor.IsResizeEnabled())
        hit = CROI::kHitBody;
    if (CROIViewWindow::IsKeyDown(VK_CONTROL))
        return IDC_ARROW;
    // In a multiple selection a handle shows the move cursor too, since a press there moves the
    // group.
    if (hit == CROI::kHitBody || (hit != CROI::kHitNothing && selection->GetCount() > 1))
        return IDC_SIZEALL;
    if (hit == CROI::kHitHandle)
        return roi->GetHandleCursor(handle, m_editKind == 2 && handle % 2 == 0);
    // Reached when the ROI's own hit test reports neither body nor handle.
    return dynamic_cast<CROIRotationIndicator*>(roi) ? 0 : IDC_SIZEALL;
}
