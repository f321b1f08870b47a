/*
 * Turns mouse drags over a chart into value ranges. Pressing sets an anchor, moving stretches the
 * band from it, and releasing converts the band through the transform and records the range if it
 * is large enough. The transform's own limits are not changed here; the caller fetches the result
 * with GetCurrentRange. Without a transform no range is recorded or returned.
 */
#include "foundation/gui/ZoomIn.h"

#include <cmath>

void CLZoomIn::SetTransform(CLScaleTransform* transform) {
    CLGrObject::SetTransform(transform);
    if (!transform)
        return;
    m_current = SZoomRange{transform->m_xMin, transform->m_xMax, transform->m_yMin, transform->m_yMax};
    m_history.push_back(m_current);
}

void CLZoomIn::HandleMouse(int32_t x, int32_t y, int event) {
    switch (event) {
    case kChartMouseDown:
        if (!m_dragging) {
            m_start = POINT{x, y};
            m_selection = m_band = RECT{x, y, x, y};
            m_dragging = true;
        }
        break;
    case kChartMouseMove:
        if (m_dragging) {
            // The corner with the smaller y comes first; x keeps the drag's direction.
            m_selection = y < m_start.y ? RECT{x, y, m_start.x, m_start.y} : RECT{m_start.x, m_start.y, x, y};
            m_band = m_selection;
        }
        break;
    case kChartMouseUp:
        m_band = m_selection;
        ApplyZoom();
        // An empty band makes Paint draw nothing once the button is up.
        m_band = RECT{0, 0, 0, 0};
        break;
    default:
        break;
    }
}

double CLZoomIn::PixelToX(double pixelX) const {
    return m_transform ? m_transform->PixelToX(std::trunc(pixelX)) : 0.0;
}

double CLZoomIn::PixelToY(double pixelY) const {
    return m_transform ? m_transform->PixelToY(std::trunc(pixelY)) : 0.0;
}

void CLZoomIn::ApplyZoom() {
    if (!m_transform)
        return;
    const double x1 = PixelToX(m_band.left);
    const double x2 = PixelToX(m_band.right);
    // Pixel rows grow downwards, so on an upward value axis the bottom edge gives the lower value.
    const double y1 = PixelToY(m_band.bottom);
    const double y2 = PixelToY(m_band.top);
    const double fullX = std::fabs(m_transform->m_xMax - m_transform->m_xMin);
    const double fullY = std::fabs(m_transform->m_yMax - m_transform->m_yMin);
    // A drag to the left leaves x1 on the far side of x2, so lengths are compared without their
    // sign.
    const double selectedX = std::fabs(x2 - x1);
    const double selectedY = std::fabs(y2 - y1);
    // Both sides must exceed a tenth of the transform's range and differ from it. With 0 to 100 on
    // both axes, 30 by 40 is accepted, while 5 by 40 or a plain click is ignored.
    if (selectedX != fullX && selectedY != fullY && selectedX > 0.1 * fullX && selectedY > 0.1 * fullY) {
        m_current = SZoomRange{x1, x2, y1, y2};
        m_history.push_back(m_current);
    }
}

void CLZoomIn::ZoomBack(bool oneStep) {
    if (m_history.empty())
        return;
    // The first entry is never popped: from A, B, C, single steps give B, then A, then A again.
    if (oneStep && m_history.size() > 1)
        m_history.pop_back();
    m_current = oneStep ? m_history.back() : m_history.front();
}

bool CLZoomIn::GetCurrentRange(SZoomRange& range) const {
    if (!m_transform)
        return false;
    range = m_current;
    return true;
}

void CLZoomIn::Paint(CDC& dc) {
    if (m_band.left != m_band.right || m_band.top != m_band.bottom)
        dc.DrawFocusRect(m_band);
}
