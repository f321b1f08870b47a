/*
 * Draws point markers, value labels and the polyline of line graphs on a device context.
 * DrawPolyline clips to the plot given by the transform, cuts the points into stretches at the
 * breaks, passes them to DrawPiece in limited lengths and draws the markers last, over the line.
 * Pens, fonts and clipping are put back after drawing, by SaveDC and RestoreDC or by selecting the
 * previous object again.
 */
#include "foundation/gui/LineGraph.h"

#include <algorithm>

// A kNone marker ignores the half sizes passed in and keeps 1 for both.
CLGraphMarker::CLGraphMarker(int kind, COLORREF fill, COLORREF line, int32_t halfWidth, int32_t halfHeight)
    : m_kind(kind), m_fill(fill), m_line(line), m_halfWidth(kind == kNone ? 1 : halfWidth),
      m_halfHeight(kind == kNone ? 1 : halfHeight) {}

// Keeps the replaced brush and pen for Deselect, so the two calls must pair up on the same
// context: a second Select would overwrite them with the marker's own.
void CLGraphMarker::Select(CDC& dc) {
    m_previousBrush = dc.SelectBrush(LogBrush{false, m_fill});
    m_previousPen = dc.SelectPen(LogPen{PS_SOLID, 1, m_line});
    m_selected = true;
}

void CLGraphMarker::Deselect(CDC& dc) {
    dc.SelectBrush(m_previousBrush);
    dc.SelectPen(m_previousPen);
    m_selected = false;
}

void CLGraphMarker::Draw(POINT point, CDC& dc) {
    dc.SaveDC();
    const RECT box{point.x - m_halfWidth, point.y - m_halfHeight, point.x + m_halfWidth,
                   point.y + m_halfHeight};
    // After an outer Select a run of markers shares one brush and pen; otherwise Draw selects and
    // deselects for itself.
    const bool selectHere = !m_selected;
    if (selectHere)
        Select(dc);
    const int32_t middle = (box.left + box.right) / 2;
    switch (m_kind) {
    case kSquare:
        // Right and bottom edges are exclusive, hence the + 1: at x = 10 with half width 3 the
        // shape covers 7 to 13, centred on the point.
        dc.Rectangle(RECT{box.left, box.top, box.right + 1, box.bottom + 1});
        break;
    case kCircle:
        dc.Ellipse(RECT{box.left, box.top, box.right + 1, box.bottom + 1});
        break;
    case kTriangleUp: {
        const POINT corners[3] = {{middle, box.top}, {box.left, box.bottom}, {box.right, box.bottom}};
        dc.Polygon(corners, 3);
        break;
    }
    case kTriangleDown: {
        const POINT corners[3] = {{middle, box.bottom}, {box.left, box.top}, {box.right, box.top}};
        dc.Polygon(corners, 3);
        break;
    }
    default:
        break;
    }
    if (selectHere)
        Deselect(dc);
    dc.RestoreDC(-1);
}

int32_t CLGrLabelFont::GetTextWidth(CDC& dc, const std::wstring& text) const {
    const LogFont previous = dc.SelectFont(font);
    const int32_t width = dc.GetTextExtent(text).cx;
    dc.SelectFont(previous);
    return width;
}

int32_t CLGrLabelFont::GetTextHeight(CDC& dc, const std::wstring& text) const {
    const LogFont previous = dc.SelectFont(font);
    const int32_t height = dc.GetTextExtent(text).cy;
    dc.SelectFont(previous);
    return height;
}

void CLGrLabelFont::DrawLabel(int32_t x, int32_t y, CDC& dc, const std::wstring& text) const {
    dc.SaveDC();
    dc.SelectFont(font);
    dc.TextOut(x + 3, y - dc.GetTextExtent(text).cy / 2, text);
    dc.RestoreDC(-1);
}

void CLGrAbstractLineGraph::DrawPolyline(CDC& dc, const POINT* points, int count, std::list<int> breaks) {
    if (!m_transform || !points || count <= 0)
        return;
    const CLScaleTransform& t = *m_transform;
    dc.SaveDC();
    const RECT plot{int32_t(t.XToPixel(t.m_xMin)), int32_t(t.YToPixel(t.m_yMin)),
                    int32_t(t.XToPixel(t.m_xMax)), int32_t(t.YToPixel(t.m_yMax))};
    if (!dc.RectVisible(plot)) {
        dc.RestoreDC(-1);
        return;
    }
    dc.SelectPen(LogPen{m_penStyle, m_penWidth, m_lineColor});
    dc.SaveDC();
    dc.IntersectClipRect(plot);
    for (int start = 0; start < count;) {
        int n = count - start;
        // Breaks at or before the start belong to stretches already drawn.
        while (!breaks.empty() && breaks.front() < start)
            breaks.pop_front();
        if (!breaks.empty()) {
            // The break index is the last point of its stretch: with 10 points and a break at 3,
            // points 0 to 3 are joined, then 4 to 9, with nothing between 3 and 4. Only the front
            // of the list is looked at, so the breaks must ascend.
            n = std::min(n, breaks.front() - start + 1);
            breaks.pop_front();
        }
        if (n < kPieceLength) {
            DrawPiece(dc, points + start, n);
        } else {
            // Pieces advance by one point less than their length, so the line has no gap at a
            // seam: 250 points give pieces starting at 0, 99 and 198 with 100, 100 and 52 points.
            for (int piece = 0; piece < (n - 1) / (kPieceLength - 1) + 1; ++piece) {
                const int first = piece * (kPieceLength - 1);
                const int length = std::min(kPieceLength, n - first);
                DrawPiece(dc, points + start + first, length);
            }
        }
        start += n;
    }
    if (m_markerShadow) {
        CLGraphMarker shadow(CLGraphMarker::kNone, m_marker.m_fill, m_marker.m_line,
                             m_marker.GetHalfWidth() + 1, m_marker.GetHalfHeight() + 1);
        for (int i = 0; i < count; ++i)
            shadow.Draw(points[i], dc);
    }
    if (m_marker.IsVisible())
        for (int i = 0; i < count; ++i)
            m_marker.Draw(points[i], dc);
    // The first restore drops the clipping, which held for the markers too; the second drops the
    // pen.
    dc.RestoreDC(-1);
    dc.RestoreDC(-1);
}
