#include "render3d/core/RoiZoomIn.h"

#include "platform/dc/DC.h"
#include "roi/core/ROIs.h"

#include <cmath>

CROIZoomIn::CROIZoomIn(const CROI& source, IZoomInTarget& target) : m_target(&target) {
    source.CopyTo(*this);
    UpdateZoomRect();
}

bool CROIZoomIn::UpdateZoomRect() {
    if (!m_target)
        return false;
    SROIRect box;
    GetBoundingBox(box);
    return m_target->GetZoom(box, m_field, m_zoomRect);
}

bool CROIZoomIn::ApplyZoom() {
    if (!m_target)
        return true;
    // The zoom-in works the zoom out of the box again, for the scan's present format.
    GetBoundingBox(m_zoomRect);
    m_target->ZoomIn(m_zoomRect, m_field);
    return true;
}

void CROIZoomIn::Draw(CDC& dc) {
    dc.SaveDC();
    UpdateZoomRect();
    dc.SelectPen(LogPen{PS_DOT, 1, 0xFFFFFF});
    dc.SetROP2(R2_XORPEN);
    dc.SelectBrush(LogBrush{true, 0});
    const SROIRect frame = RectToDisplay(m_zoomRect).Ordered();
    dc.Rectangle(RECT{LONG(frame.left), LONG(frame.top), LONG(frame.right), LONG(frame.bottom)});
    m_labelFlag = false;
    m_fillColour = 0xFFFFFF;
    m_hatchColour = 0xFFFFFF;
    CROI::Draw(dc);
    dc.RestoreDC(-1);
}

void CRoiZoomInContainer::AddROI(CROI* roi) {
    // Only the held ROI leaves the selection: the tool that draws the new one has selected it already
    // and sizes it through the selection while the drag goes on.
    DeselectROIs(GetROIs());
    GetROIs()->DeleteAll();
    auto* zoomIn = dynamic_cast<CROIZoomIn*>(roi);
    if (!zoomIn) {
        DeselectROIs(nullptr);
        delete roi;
        return;
    }
    if (m_scan)
        zoomIn->SetZoomInTarget(&m_scan->GetZoomInTarget());
    CROIContainer::AddROI(zoomIn);
}

void CRoiZoomInContainer::IncrementChangeCount() {
    if (m_scan && m_scan->GetScanState() == 1)
        ApplyFirstZoom();
}

void CRoiZoomInContainer::ApplyFirstZoom() {
    if (!HasROIs())
        return;
    auto* zoomIn = dynamic_cast<CROIZoomIn*>(*GetROIs()->begin());
    if (zoomIn && zoomIn->ApplyZoom())
        DeleteAllROIs();
}
