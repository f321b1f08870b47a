/*
 * Builds one contour ROI over many mouse events. The first press inside the image creates it with
 * two vertices on the same spot; the second is the moving vertex, and m_dragHandle holds its
 * index. Moves shift that vertex, a further press leaves it in place and appends a new moving one,
 * and finishing tidies the outline, restores the handle mode saved at the start and commits.
 * m_activeROI links these steps: it must stay set until the shape is finished and be cleared
 * afterwards, so that the next press starts a new shape.
 */
#include "roi/interaction/ROIInteractionToolCreatePolygon.h"

#include "platform/dc/MouseKeys.h"
#include "roi/core/ROIs.h"
#include "roi/interaction/ROIInteractor.h"
#include "roi/interaction/ROIViewWindow.h"

#include <cmath>

namespace {

SROIPoint VertexOf(CPSRepContour& contour, int32_t index) {
    const double* vertex = contour.GetVertex(index);
    return vertex ? SROIPoint{vertex[0], vertex[1]} : SROIPoint{};
}

// The position of the last segment's end in the index list; -1 without segments.
int32_t LastSegmentEnd(const CPSRepContour& contour) {
    const int32_t count = contour.GetSegmentCount();
    if (count == 0)
        return -1;
    const CPSSegment& last = contour.GetSegments()[count - 1];
    // A last segment with firstIndex 4 and indexCount 2 ends at position 5.
    return last.firstIndex + last.indexCount - 1;
}

} // namespace

// Null when no shape is being drawn, which is how the handlers tell a first press from a later
// one.
CPSRepContour* CROIInteractionToolCreatePolygon::ActiveContour(CROIInteractor& interactor) {
    CROI* roi = ValidActiveROI(interactor);
    return roi && roi->GetPointSet() ? roi->GetPointSet()->GetContour(0) : nullptr;
}

void CROIInteractionToolCreatePolygon::AppendVertex(CROIInteractor& interactor, SROIPoint point) {
    CPSRepContour* contour = ActiveContour(interactor);
    if (!contour)
        return;
    const int32_t last = contour->GetVertexCount() - 1;
    // The old moving vertex becomes a fixed corner. With vertices 0 and 1 present, last is 1, the
    // new segment joins 1 to 2, and the vertex added below gets index 2, so segment and vertex
    // must be added together.
    const int32_t segment[2] = {last, last + 1};
    contour->AddSegment(segment, 2);
    const double at[2] = {point.x, point.y};
    contour->AddVertexImage(at);
    m_dragHandle = contour->GetVertexCount() - 1;
}

bool CROIInteractionToolCreatePolygon::IsShownClosed(CROIInteractor& interactor) {
    CPSRepContour* contour = ActiveContour(interactor);
    return contour && contour->IsClosed();
}

// Redirects the end of the last segment without touching the vertex list. With four vertices the
// segment 2-3 becomes 2-0 when closed, leaving vertex 3 unreferenced, and goes back to 2-3 when
// reopened.
void CROIInteractionToolCreatePolygon::ShowClosed(CROIInteractor& interactor, bool closed) {
    if (CPSRepContour* contour = ActiveContour(interactor))
        contour->SetSegmentIndex(LastSegmentEnd(*contour), closed ? 0 : contour->GetVertexCount() - 1);
}

void CROIInteractionToolCreatePolygon::Start(CROIInteractor& interactor, SROIPoint point) {
    interactor.CaptureMouse();
    CROI* roi = interactor.CreateNewROI();
    CPSRepContour* contour = roi && roi->GetPointSet() ? roi->GetPointSet()->GetContour(0) : nullptr;
    if (!contour) {
        // The new ROI still belongs to this method, since AddROI has not been reached.
        delete roi;
        return;
    }
    interactor.SetModifying(true);
    const double position[2] = {point.x, point.y}, size[2] = {1.0, 1.0};
    roi->SetTranslation(position);
    roi->SetSize(size);
    const int32_t segment[2] = {0, 1};
    contour->AddSegment(segment, 2);
    contour->AddVertexImage(position);
    contour->AddVertexImage(position);
    interactor.ClearSelection();
    interactor.Select(roi, false);
    interactor.AddROI(roi);
    m_dragHandle = contour->GetVertexCount() - 1;
    m_activeROI = roi;
    if (CROISelection* selection = interactor.GetSelection()) {
        // Handles stay hidden while drawing; Complete puts this mode back.
        m_savedHandleMode = selection->GetDrawMode();
        selection->SetDrawMode(CROISelection::kNoHandles);
    }
}

void CROIInteractionToolCreatePolygon::OnLButtonDown(CROIInteractor& interactor, UINT flags, POINT point) {
    // While it is drawn the window holds the mouse: a click elsewhere in the program, on a page's tab or a
    // tool button, finishes it as a double-click does and then goes where it was aimed.
    if (ActiveContour(interactor) && !interactor.IsInsideWindow(point)) {
        FinishOrDrop(interactor);
        interactor.Invalidate(nullptr);
        interactor.PassClickOn(point);
        return;
    }
    CROIInteractionTool::OnLButtonDown(interactor, flags, point);
    SROIPoint p{double(point.x), double(point.y)};
    interactor.WindowToImage(p);
    if (!interactor.IsInsideImage(p))
        return;
    CPSRepContour* contour = ActiveContour(interactor);
    if (!contour) {
        // Three outcomes: no shape yet starts one, a press exactly on the first vertex finishes,
        // and any other press adds a corner unless the outline is shown closed, where a further
        // segment would follow the closing one.
        Start(interactor, p);
    } else if (p == VertexOf(*contour, 0)) {
        FinishOrDrop(interactor);
    } else if (!contour->IsClosed()) {
        AppendVertex(interactor, p);
    }
    interactor.Invalidate(nullptr);
}

void CROIInteractionToolCreatePolygon::FollowPointer(CROIInteractor& interactor, UINT flags, SROIPoint p) {
    CPSRepContour* contour = ActiveContour(interactor);
    if (!contour)
        return;
    // With the button up the last vertex moves along. With it held each new position becomes a
    // vertex, and a move that stays on the last vertex adds none, so freehand drawing makes no
    // zero-length segments.
    if (!(flags & MK_LBUTTON))
        interactor.MoveVertex(m_dragHandle, p);
    else if (!contour->IsClosed() && !(p == VertexOf(*contour, contour->GetVertexCount() - 1)))
        AppendVertex(interactor, p);
}

void CROIInteractionToolCreatePolygon::OnMouseMove(CROIInteractor& interactor, UINT flags, POINT point) {
    CPSRepContour* contour = ActiveContour(interactor);
    if (!contour)
        return;
    const SROIPoint p = ClampedImagePoint(interactor, point);
    const SROIPoint first = VertexOf(*contour, 0);
    const double distance = std::hypot(p.x - first.x, p.y - first.y);
    // Both sides are in image units. Three vertices are needed because with two the segment 0-1
    // would be turned into 0-0.
    if (distance <= interactor.GetCloseDistance() && contour->GetVertexCount() >= 3) {
        if (!IsShownClosed(interactor))
            ShowClosed(interactor, true);
    } else {
        // The outline is reopened before the pointer is followed, because FollowPointer appends
        // nothing to a closed contour.
        if (IsShownClosed(interactor))
            ShowClosed(interactor, false);
        FollowPointer(interactor, flags, p);
    }
    interactor.Invalidate(nullptr);
}

void CROIInteractionToolCreatePolygon::OnLButtonDblClk(CROIInteractor& interactor, UINT, POINT) {
    if (ActiveContour(interactor))
        Finish(interactor);
    m_activeROI = nullptr;
}

void CROIInteractionToolCreatePolygon::FinishOrDrop(CROIInteractor& interactor) {
    Finish(interactor);
    CPSRepContour* finished = ActiveContour(interactor);
    // Two vertices mean that one was placed and the other was still following the pointer.
    // DeleteSelected reaches this ROI because Start made it the selection.
    if (finished && finished->GetVertexCount() == 2) {
        interactor.DeleteSelected();
        interactor.ResetShapeMode();
    }
    m_activeROI = nullptr;
}

void CROIInteractionToolCreatePolygon::Complete(CROIInteractor& interactor) {
    if (CROISelection* selection = interactor.GetSelection())
        selection->SetDrawMode(m_savedHandleMode);
    CROI* roi = ValidActiveROI(interactor);
    if (roi) {
        roi->CentreRotation();
        roi->DerivedRealWorldFromShape();
    }
    // Modifying ends before the commit, and without a valid ROI nothing is committed.
    interactor.SetModifying(false);
    if (roi)
        interactor.CommitChange();
    if (!interactor.KeepsCreateMode())
        interactor.ResetShapeMode();
}

void CROIInteractionToolCreatePolygon::Finish(CROIInteractor& interactor) {
    interactor.ReleaseCapture();
    CROI* roi = ValidActiveROI(interactor);
    CPSRepContour* contour = ActiveContour(interactor);
    if (contour && contour->GetVertexCount() > 2) {
        const int32_t last = contour->GetVertexCount() - 1;
        // Shown closed, the last segment already ends at vertex 0 and the moving vertex is left
        // over, so it is removed. Otherwise a segment is added from the last vertex to the first,
        // such as 3-0 for four vertices.
        if (contour->IsClosed()) {
            roi->RemoveVertex(last);
        } else {
            const int32_t segment[2] = {last, 0};
            contour->AddSegment(segment, 2);
        }
    }
    if (roi)
        roi->NormalizeContours();
    Complete(interactor);
}

int CROIInteractionToolCreatePolygon::GetCursor(CROIInteractor& interactor, SROIPoint) {
    return CreationCursor(interactor);
}

// Leaves out the test for closeness to the first vertex, so the line is not shown closed.
void CROIInteractionToolCreatePolyline::OnMouseMove(CROIInteractor& interactor, UINT flags, POINT point) {
    if (!ActiveContour(interactor))
        return;
    FollowPointer(interactor, flags, ClampedImagePoint(interactor, point));
    interactor.Invalidate(nullptr);
}

// Adds no closing segment and removes no vertex, so the moving vertex stays as the end of the
// line.
void CROIInteractionToolCreatePolyline::Finish(CROIInteractor& interactor) {
    interactor.ReleaseCapture();
    Complete(interactor);
}
