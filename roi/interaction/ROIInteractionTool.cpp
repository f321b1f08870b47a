/*
 * Supplies the default event handling and the helpers that concrete tools build on. A press
 * captures the mouse and records the window point, moves update the last point, and a release or
 * the Delete key gives the capture back. The active ROI is a bare pointer that can outlive its
 * object, so tools go through ValidActiveROI before they use it.
 */
#include "roi/interaction/ROIInteractionTool.h"

#include "platform/Cursors.h"
#include "platform/dc/DC.h"
#include "platform/dc/MouseKeys.h"
#include "roi/core/ROIs.h"
#include "roi/interaction/ROIInteractor.h"
#include "roi/interaction/ROIViewWindow.h"

CROI* CROIInteractionTool::ValidActiveROI(CROIInteractor& interactor) {
    // A ROI deleted since (by a key, a command or another tool) is gone from the list: its pointer is
    // compared, never followed, before the validity mark is read.
    CROIs* rois = interactor.GetROIs();
    if (m_activeROI && (!rois || !rois->Contains(m_activeROI) || !CLValidObject<0>::IsValid(m_activeROI)))
        m_activeROI = nullptr;
    return m_activeROI;
}

SROIPoint CROIInteractionTool::ClampedImagePoint(CROIInteractor& interactor, POINT point) {
    SROIPoint p{double(point.x), double(point.y)};
    interactor.WindowToImage(p);
    // Clamping follows the conversion because its bounds are in image coordinates.
    interactor.ClampToImage(p);
    return p;
}

int CROIInteractionTool::CreationCursor(CROIInteractor& interactor) {
    return interactor.GetCursorId() != 0 ? interactor.GetCursorId() : IDC_CROSS;
}

void CROIInteractionTool::OnRButtonDown(CROIInteractor& interactor, UINT, POINT) {
    interactor.SetModifying(false);
    interactor.CommitChange();
    interactor.Invalidate(nullptr);
}

void CROIInteractionTool::OnLButtonDown(CROIInteractor& interactor, UINT, POINT point) {
    interactor.CaptureMouse();
    m_pressPoint = m_lastPoint = point;
}

void CROIInteractionTool::OnLButtonUp(CROIInteractor& interactor, UINT, POINT) {
    interactor.ReleaseCapture();
}

void CROIInteractionTool::OnMouseMove(CROIInteractor&, UINT, POINT point) {
    m_lastPoint = point;
}

bool CROIInteractionTool::OnKeyDown(CROIInteractor& interactor, UINT key, UINT, UINT) {
    if (key != VK_DELETE)
        return false;
    interactor.DeleteSelected();
    // The deleted selection may include the active ROI, so the pointer is dropped at once.
    // Releasing the capture also stops a creation drag, whose moves are ignored without it.
    m_activeROI = nullptr;
    interactor.ReleaseCapture();
    return true;
}

int CROIInteractionTool::GetCursor(CROIInteractor&, SROIPoint) {
    return 0;
}

void CROIInteractionTool::DragHandle(CROIInteractor& interactor, CROI& roi, int handle, SROIPoint point) {
    roi.GetShapeHandles();
    // Handle -1, the initial value of m_dragHandle, stands for no handle and leaves the selection
    // unscaled.
    if (handle < 0 || handle >= roi.GetShapeHandleCount())
        return;
    double from[3] = {}, anchor[3] = {}, factors[3] = {1.0, 1.0, 1.0};
    roi.GetShapeHandle(handle, from);
    // Handles are numbered round the shape in a ring of eight, so the opposite lies four further
    // on: 1 pairs with 5, and 6 with 2.
    roi.GetShapeHandle((handle + 4) % 8, anchor);
    const double to[3] = {point.x, point.y, 0.0};
    roi.GetScaleFactors(from, to, anchor, factors);
    interactor.ScaleSelection(factors, handle);
}

void CROIInteractionTool::InvalidateROI(CROIInteractor& interactor, CROI& roi) {
    if (CROIViewWindow* view = interactor.GetView()) {
        CROIClientDC dc = view->OpenClientDC();
        interactor.PrepareDeviceContext(*dc);
    }
    const RECT rect = roi.GetDisplayRect(false);
    interactor.Invalidate(&rect);
}

void CROIInteractionTool::RedrawROI(CROIInteractor& interactor, CROI& roi) {
    CROIViewWindow* view = interactor.GetView();
    if (!view)
        return;
    CROIClientDC dc = view->OpenClientDC();
    // Saved before the context is prepared, so that RestoreDC(-1), which returns to the most
    // recent save, undoes the preparation on both branches.
    dc->SaveDC();
    interactor.PrepareDeviceContext(*dc);
    if (interactor.DrawsDirect()) {
        roi.DrawOutlineInverted(*dc);
    } else {
        const RECT rect = roi.GetDisplayRect(false);
        interactor.Invalidate(&rect);
    }
    dc->RestoreDC(-1);
}
