/*
 * Creates ROIs by a press, drag and release gesture. BeginGesture opens it, PlaceNewROI adds the
 * ROI and makes it active, and EndGesture closes it, after which the release handler commits. The
 * dragging tool waits for the first real movement before it places anything, while the point tool
 * places its ROI on the press.
 */
#include "roi/interaction/ROIInteractionToolCreate.h"

#include "roi/core/ROI.h"
#include "roi/interaction/ROIInteractor.h"

bool CROIInteractionToolCreate::BeginGesture(CROIInteractor& interactor, UINT flags, POINT point) {
    SROIPoint p{double(point.x), double(point.y)};
    interactor.WindowToImage(p);
    // The unclamped point is tested, so a press outside the image changes no state and takes no
    // capture.
    if (!interactor.IsInsideImage(p))
        return false;
    m_dragHandle = -1;
    m_activeROI = nullptr;
    m_inGesture = true;
    interactor.SetModifying(true);
    interactor.ClearSelection();
    interactor.Invalidate(nullptr);
    CROIInteractionTool::OnLButtonDown(interactor, flags, point);
    return true;
}

void CROIInteractionToolCreate::PlaceNewROI(CROIInteractor& interactor, SROIPoint centre,
                                            const SROIPoint* size) {
    CROI* roi = interactor.CreateNewROI();
    // On failure the active ROI stays null, so the dragging tool tries again at its next move.
    if (!roi)
        return;
    const double position[2] = {centre.x, centre.y};
    roi->SetTranslation(position);
    if (size) {
        const double extent[2] = {size->x, size->y};
        roi->SetSize(extent);
    }
    interactor.Select(roi, false);
    interactor.AddROI(roi);
    m_activeROI = roi;
    interactor.Invalidate(nullptr);
}

bool CROIInteractionToolCreate::EndGesture(CROIInteractor& interactor) {
    // A release after a rejected press returns false, which keeps the handlers from committing.
    if (!m_inGesture)
        return false;
    m_inGesture = false;
    interactor.SetModifying(false);
    if (!interactor.KeepsCreateMode())
        interactor.ResetShapeMode();
    return true;
}

void CROIInteractionToolCreate::OnLButtonDown(CROIInteractor& interactor, UINT flags, POINT point) {
    BeginGesture(interactor, flags, point);
}

void CROIInteractionToolCreate::OnMouseMove(CROIInteractor& interactor, UINT flags, POINT point) {
    if (!interactor.HasCapture())
        return;
    // Called for its side effect: if the ROI was removed during the drag, m_activeROI becomes null
    // and the branch below places a new one from the same press point.
    ValidActiveROI(interactor);
    const SROIPoint p = ClampedImagePoint(interactor, point);
    if (!m_activeROI) {
        // A click without movement creates nothing, so its release has nothing to commit.
        if (point.x != m_pressPoint.x || point.y != m_pressPoint.y) {
            SROIPoint s{double(m_pressPoint.x), double(m_pressPoint.y)};
            interactor.WindowToImage(s);
            // The size keeps its sign: a press at (10, 20) dragged to (30, 10) gives size (20,
            // -10) and centre (20, 15). The press point needs no clamping, as BeginGesture
            // accepted it inside the image.
            const SROIPoint size{p.x - s.x, p.y - s.y};
            PlaceNewROI(interactor, {(s.x + p.x) / 2, (s.y + p.y) / 2}, &size);
        }
    } else {
        DragHandle(interactor, *m_activeROI, m_dragHandle, p);
        interactor.Invalidate(nullptr);
    }
    CROIInteractionTool::OnMouseMove(interactor, flags, point);
}

void CROIInteractionToolCreate::OnLButtonUp(CROIInteractor& interactor, UINT flags, POINT point) {
    CROIInteractionTool::OnLButtonUp(interactor, flags, point);
    if (!EndGesture(interactor))
        return;
    interactor.ClearSelection();
    // Checked again because the ROI may have been deleted since the last move; the commit is then
    // skipped.
    if (ValidActiveROI(interactor))
        interactor.CommitChange();
    m_activeROI = nullptr;
}

int CROIInteractionToolCreate::GetCursor(CROIInteractor& interactor, SROIPoint) {
    return CreationCursor(interactor);
}

void CROIInteractionToolCreatePoint::OnLButtonDown(CROIInteractor& interactor, UINT flags, POINT point) {
    if (!BeginGesture(interactor, flags, point))
        return;
    const SROIPoint p = ClampedImagePoint(interactor, point);
    // Without a size the ROI keeps the one it was created with.
    PlaceNewROI(interactor, p, nullptr);
}

void CROIInteractionToolCreatePoint::OnMouseMove(CROIInteractor& interactor, UINT flags, POINT point) {
    if (!interactor.HasCapture())
        return;
    if (CROI* roi = ValidActiveROI(interactor)) {
        DragHandle(interactor, *roi, -1, ClampedImagePoint(interactor, point));
        interactor.Invalidate(nullptr);
    }
    CROIInteractionTool::OnMouseMove(interactor, flags, point);
}

void CROIInteractionToolCreatePoint::OnLButtonUp(CROIInteractor& interactor, UINT flags, POINT point) {
    CROIInteractionTool::OnLButtonUp(interactor, flags, point);
    if (!EndGesture(interactor))
        return;
    if (ValidActiveROI(interactor))
        interactor.CommitChange();
    // The tool outlives the gesture, so it must not carry the pointer into the next one.
    m_activeROI = nullptr;
}
