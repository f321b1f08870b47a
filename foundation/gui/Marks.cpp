/*
 * Paints the marks and keeps the mouse state of the draggable band. The two point marks hold
 * positions in axis units and convert them through the transform while painting, so they draw
 * nothing without one. CLRangeMarker holds pixels instead: its edges are the source, and Rebuild
 * derives the band, the handles and the grab area from them after a change. A press goes through
 * OnButtonDown, which either starts a new band or tests the handles and then the inner area;
 * MoveEdge then drags a grabbed edge.
 */
#include "foundation/gui/Marks.h"

#include <QCursor>
#include <cmath>

namespace {

// Half-open: the right and bottom edges are outside, so an empty or inverted rectangle contains no
// point.
bool Contains(const RECT& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A 'size' × 'size' square centred on the point.
void FillSquare(CDC& dc, POINT p, int32_t size, COLORREF color) {
    dc.FillSolidRect(RECT{p.x - size / 2, p.y - size / 2, p.x + size / 2, p.y + size / 2}, color);
}

CString FormatQuantity(const CQuantity& value) {
    return value.Format(CQuantity::kModeAuto, 0, 5, 2);
}

} // namespace

void CLGrXIntervallMark::SetPoints(const CQuantity& x1, const CQuantity& y1, const CQuantity& x2,
                                   const CQuantity& y2) {
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
}

void CLGrXIntervallMark::SetColor(BYTE red, BYTE green, BYTE blue) {
    m_secondColor = m_lineColor = RGB(red, green, blue);
}

void CLGrXIntervallMark::Paint(CDC& dc) {
    if (!m_transform)
        return;
    const CLScaleTransform& t = *m_transform;
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 0, m_lineColor});
    for (const double x : {m_x1.GetValue(), m_x2.GetValue()}) {
        // A position outside the x range is skipped by itself; the other line is still drawn.
        if (x < t.m_xMin || x > t.m_xMax)
            continue;
        const int32_t px = int32_t(t.XToPixel(x));
        dc.MoveTo(px, t.m_deviceRect.bottom);
        dc.LineTo(px, t.m_deviceRect.top);
    }
    dc.RestoreDC(-1);
}

// Colours, background mode and alignment are set before the inner SaveDC and so outlast this call;
// callers wrap it in their own SaveDC and RestoreDC. The label is centred between the points, 8
// pixels below the lower one: for (10, 40) and (30, 60) its middle is at (20, 68).
void CLGrXTriangleMark::DrawValueLabel(CDC& dc, POINT p1, POINT p2, const CQuantity& value,
                                       COLORREF color) const {
    const std::wstring text = FormatQuantity(value).Str();
    dc.SetTextColor(color);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetTextAlign(TA_CENTER);
    const int32_t x = (p1.x + p2.x) / 2;
    const int32_t y = std::max(p1.y, p2.y) + 8;
    dc.SaveDC();
    dc.SelectFont(m_labelFont.font);
    dc.TextOut(x, y - dc.GetTextExtent(text).cy / 2, text);
    dc.RestoreDC(-1);
}

void CLGrXTriangleMark::Paint(CDC& dc) {
    if (!m_transform)
        return;
    const CLScaleTransform& t = *m_transform;
    dc.SaveDC();
    const POINT p1{int32_t(t.XToPixel(m_x1)), int32_t(t.YToPixel(m_y1))};
    const POINT p2{int32_t(t.XToPixel(m_x2)), int32_t(t.YToPixel(m_y2))};
    dc.SelectPen(LogPen{PS_SOLID, 2, m_lineColor});
    FillSquare(dc, p1, 6, RGB(0, 0, 0));
    FillSquare(dc, p2, 6, RGB(0, 0, 0));
    // A straight distance has a meaning only when x and y share a unit; differences of 3 and 4
    // then give a label of 5.
    const bool diagonal = m_x1.GetUnit() == m_y1.GetUnit() && !m_noDiagonal;
    if (diagonal) {
        dc.SaveDC();
        dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 255)});
        dc.MoveTo(p1.x, p1.y);
        dc.LineTo(p2.x, p2.y);
        const double dx = std::fabs(m_x1 - m_x2);
        const double dy = std::fabs(m_y1 - m_y2);
        const double d = std::sqrt(dx * dx + dy * dy);
        // Coinciding points have no distance to show, so the label gives the y value instead.
        if (d > 1e-15)
            DrawValueLabel(dc, p1, p2, CQuantity(d, m_x1.GetUnit()), RGB(0, 0, 255));
        else
            DrawValueLabel(dc, p1, p2, m_y1, RGB(0, 0, 0));
        dc.RestoreDC(-1);
    } else if (std::fabs(m_x1 - m_x2) < 1e-20) {
        dc.SaveDC();
        DrawValueLabel(dc, p1, p2, m_y1, RGB(0, 0, 0));
        dc.RestoreDC(-1);
    }
    const COLORREF projection = diagonal ? RGB(128, 128, 128) : RGB(0, 0, 128);
    dc.SelectPen(LogPen{PS_SOLID, 2, projection});
    const RECT& device = t.m_deviceRect;
    // The bottom edge of the rectangle is exclusive; one pixel up is the last row inside it. The x
    // projection runs along this row and the y projection along the left edge.
    const int32_t bottom = device.bottom - 1;
    dc.MoveTo(p1.x, bottom);
    dc.LineTo(p2.x, bottom);
    FillSquare(dc, POINT{p1.x, bottom}, 4, projection);
    FillSquare(dc, POINT{p2.x, bottom}, 4, projection);
    dc.MoveTo(device.left, p1.y);
    dc.LineTo(device.left, p2.y);
    FillSquare(dc, POINT{device.left, p1.y}, 4, projection);
    FillSquare(dc, POINT{device.left, p2.y}, 4, projection);
    dc.RestoreDC(-1);
}

CLRangeMarker::CLRangeMarker() : m_rightGrabbed(true) {}

CLRangeMarker::CLRangeMarker(double leftX, double rightX, double topY, double bottomY)
    : m_leftX(leftX), m_rightX(rightX), m_topY(topY), m_bottomY(bottomY) {
    Rebuild();
}

// Without a transform the band keeps its last top and bottom.
void CLRangeMarker::SetTransform(CLScaleTransform* transform) {
    CLGrObject::SetTransform(transform);
    if (transform) {
        m_topY = transform->m_plotRect.top;
        m_bottomY = transform->m_plotRect.bottom;
    }
    Rebuild();
}

// Must follow every change of an edge, or hit tests use old places. Edges at 100 and 200 give
// handles from 98 to 102 and 198 to 202 and a grab area from 105 to 195, so handles and grab area
// do not overlap. A band of 10 pixels or less has no grab area left and can only be dragged by its
// handles.
void CLRangeMarker::Rebuild() {
    m_band = NormalizedRect(RECT{int32_t(m_leftX), int32_t(m_topY), int32_t(m_rightX), int32_t(m_bottomY)});
    m_grab = RECT{m_band.left + 5, m_band.top, m_band.right - 5, m_band.bottom};
    m_leftHandle = RECT{m_band.left - 2, m_band.top, m_band.left + 2, m_band.bottom};
    m_rightHandle = RECT{m_band.right - 2, m_band.top, m_band.right + 2, m_band.bottom};
}

void CLRangeMarker::SetEdges(double a, double b) {
    m_leftX = std::min(a, b);
    m_rightX = std::max(a, b);
    Rebuild();
}

bool CLRangeMarker::WithinPlot(double x) const {
    return !m_transform || (x >= m_transform->m_plotRect.left && x <= m_transform->m_plotRect.right);
}

// Moves the grabbed edge to x; a position outside the plot is ignored and the edge stays where it
// was. The y argument plays no part.
void CLRangeMarker::MoveEdge(double x, double) {
    if (!WithinPlot(x))
        return;
    // With edges at 100 and 200, dragging the left one to 220 leaves them at 200 and 220 with the
    // right one grabbed, so the left edge never ends up beyond the right. The indices swap along
    // with the roles.
    if (m_leftGrabbed) {
        if (x >= m_rightX) {
            // The left edge passed the right one: they swap roles and the drag goes on with the right.
            m_leftX = m_rightX;
            std::swap(m_leftIndex, m_rightIndex);
            m_leftGrabbed = false;
            m_rightGrabbed = true;
            m_rightX = x;
        } else {
            m_leftX = x;
        }
    } else if (m_rightGrabbed) {
        if (x <= m_leftX) {
            m_rightX = m_leftX;
            std::swap(m_leftIndex, m_rightIndex);
            m_rightGrabbed = false;
            m_leftGrabbed = true;
            m_leftX = x;
        } else {
            m_rightX = x;
        }
    }
    // An edge with index -1 is put on the other edge and takes over its index. If both are -1, the
    // two edges stay together at the right edge's position.
    if (m_leftIndex == -1) {
        m_leftX = m_rightX;
        m_leftIndex = m_rightIndex;
    }
    if (m_rightIndex == -1) {
        m_rightX = m_leftX;
        m_rightIndex = m_leftIndex;
    }
    Rebuild();
}

void CLRangeMarker::OnButtonDown(int32_t x, int32_t y, UINT) {
    if (m_createMode && !m_created) {
        m_created = true;
        m_leftX = m_rightX = x;
        m_fill = RGB(250, 249, 238);
        // Both edges are at x now, so MoveEdge sees them meet and passes the grab from the right
        // edge to the left; a later move to the right passes it back.
        MoveEdge(x, y);
        return;
    }
    HitHandles(x, y);
    HandleMouse(x, y, kChartMouseDown);
}

// Records a drag of the whole band without shifting its edges: the owner reads the distance from
// the grab point to the current point, such as 15 pixels for 120 to 135, and the indices saved at
// the grab.
void CLRangeMarker::HandleMouse(int32_t x, int32_t y, int event) {
    switch (event) {
    case kChartMouseDown:
        if (Contains(m_grab, x, y)) {
            SetCursorKind(kCursorSizeAll);
            m_leftIndexAtGrab = m_leftIndex;
            m_rightIndexAtGrab = m_rightIndex;
            m_grabPoint = POINT{x, y};
            m_moving = true;
        }
        if (m_moving)
            m_currentPoint = POINT{x, y};
        break;
    case kChartMouseMove:
        if (m_moving) {
            m_currentPoint = POINT{x, y};
            SetCursorKind(kCursorSizeAll);
        }
        break;
    case kChartMouseUp:
        m_moving = false;
        SetCursorKind(kCursorArrow);
        break;
    default:
        break;
    }
}

// More than a query: the result is stored as the grab state that MoveEdge acts on, so a miss
// releases the edge.
bool CLRangeMarker::HitLeftHandle(int32_t x, int32_t y) {
    m_leftGrabbed = Contains(m_leftHandle, x, y);
    if (m_leftGrabbed)
        SetCursorKind(kCursorSizeWE);
    return m_leftGrabbed;
}

bool CLRangeMarker::HitRightHandle(int32_t x, int32_t y) {
    m_rightGrabbed = Contains(m_rightHandle, x, y);
    if (m_rightGrabbed)
        SetCursorKind(kCursorSizeWE);
    return m_rightGrabbed;
}

// An unknown kind becomes the arrow. Without an owner the kind is only remembered for
// GetCursorKind.
void CLRangeMarker::SetCursorKind(int kind) {
    m_cursorKind = kind == kCursorSizeWE || kind == kCursorSizeAll ? kind : kCursorArrow;
    if (m_owner)
        m_owner->setCursor(m_cursorKind == kCursorSizeWE    ? Qt::SizeHorCursor
                           : m_cursorKind == kCursorSizeAll ? Qt::SizeAllCursor
                                                            : Qt::ArrowCursor);
}

void CLRangeMarker::Paint(CDC& dc) {
    dc.SaveDC();
    // The plot may have been resized since SetTransform, so top and bottom are read again and the
    // rectangles rebuilt before the visibility test.
    if (m_transform) {
        m_topY = m_transform->m_plotRect.top;
        m_bottomY = m_transform->m_plotRect.bottom;
    }
    Rebuild();
    if (dc.RectVisible(m_band)) {
        dc.FillSolidRect(m_band, m_fill);
        dc.SelectPen(LogPen{PS_DOT, 1, RGB(0, 0, 0)});
        for (const int32_t x : {m_band.left, m_band.right}) {
            dc.MoveTo(x, m_band.bottom);
            dc.LineTo(x, m_band.top);
        }
    }
    dc.RestoreDC(-1);
}
