/*
 * Draws, hit tests, edits and stores a straight line with optional arrow heads. The geometry is
 * two page points, and each head keeps an angle derived from them, so code that changes the
 * direction of the line must call UpdateDirections before the heads are drawn again. Mouse work
 * follows a begin, track, end order: creation writes straight into the line's own points, while
 * dragging a handle works on separate copies that EndTrack commits. Hit tests and handles are
 * measured in device pixels after mapping, so they keep their size on screen at every zoom.
 */
#include "render3d/core/annotation/LineObject.h"

#include "foundation/gui/DashPen.h"
#include "platform/classlib/Archive.h"
#include "platform/dc/DC.h"
#include "render3d/core/annotation/PageMapping.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(CLineObject, CDrawObject, 1)

namespace {

constexpr double kDegreesPerRadian = 57.29577951471995;
constexpr double kRadiansPerDegree = 0.017453292519444445;
// A line is hit within this many pixels, and a box narrower than twice that is widened by half of it.
constexpr int32_t kHitDistance = 10;
constexpr int32_t kHitWidening = 5;
// Half the side of a handle square in pixels: the ends' squares as drawn, the middle's larger.
constexpr int32_t kEndHandleHalf = 2;
constexpr int32_t kMiddleHandleHalf = 8;

bool WithinSquare(POINT point, POINT centre, int32_t half) {
    return std::abs(point.x - centre.x) <= half && std::abs(point.y - centre.y) <= half;
}

} // namespace

bool CRotate::RotatePoint(int32_t x, int32_t y, double angle, POINT& result) {
    // Exact: rounding by adding a half would move negative coordinates.
    if (angle == 0) {
        result = POINT{x, y};
        return true;
    }
    double x2 = 0;
    double y2 = 0;
    if (!RotateVector(x, y, angle, x2, y2))
        return false;
    result = POINT{int32_t(x2 + 0.5), int32_t(y2 + 0.5)};
    return true;
}

// Turns by 360 minus the angle with the usual rotation formula, which with y growing downwards is
// a clockwise turn by the angle. For 90 degrees the vector (0, 120), pointing down, becomes (-120,
// 0), pointing left. Outside 0 to 360 the results are left untouched, so callers must check the
// return value or the angle first.
bool CRotate::RotateVector(double x, double y, double angle, double& resultX, double& resultY) {
    if (angle < 0 || angle > 360)
        return false;
    if (angle == 0) {
        resultX = x;
        resultY = y;
        return true;
    }
    const double r = (360 - angle) * kRadiansPerDegree;
    resultX = std::cos(r) * x + std::sin(r) * y;
    resultY = std::cos(r) * y - std::sin(r) * x;
    return true;
}

// The arc cosine only yields 0 to 180 degrees, so a direction to the left is found by mirroring.
// From (0, 0) to (1, -1) the arc cosine is 135 and the angle 45; to (-1, -1) the same 45 becomes
// 315.
void CArrow::SetDirection(POINT a, POINT b) {
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    // Handled apart because two equal points would divide by a zero length below; they get 180,
    // like a line going straight down.
    if (dx == 0) {
        angle = dy < 0 ? 0 : 180;
        return;
    }
    angle = dy != 0 ? 180 - std::acos(dy / std::sqrt(dx * dx + dy * dy)) * kDegreesPerRadian : 90;
    if (dx < 0)
        angle = 360 - angle;
}

// The triangle is built from its tip back along the angle, which runs from this end of the line
// towards the other, so the head lies over the line. With length 120, width 60 and angle 90 the
// base corners are 120 to the right of the tip, 30 above and 30 below it.
void CArrow::Draw(CDC& dc, const CPageMapping& mapping, POINT tip, COLORREF color) const {
    if (angle < 0 || angle > 360)
        return;
    const int32_t half = width / 2;
    POINT c1{}, c2{};
    CRotate::RotatePoint(half, length, angle, c1);
    CRotate::RotatePoint(-half, length, angle, c2);
    // The corners are worked out in page units and mapped last, so that the head scales with the
    // page.
    const POINT corners[3] = {mapping.ToDevice(tip), mapping.ToDevice(POINT{tip.x - c1.x, tip.y - c1.y}),
                              mapping.ToDevice(POINT{tip.x - c2.x, tip.y - c2.y})};
    const LogPen previousPen = dc.SelectPen(LogPen{PS_SOLID, 1, color});
    const LogBrush previousBrush = dc.SelectBrush(LogBrush{false, color});
    dc.Polygon(corners, 3);
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

CLineObject::CLineObject(int32_t startX, int32_t startY, int32_t endX, int32_t endY, COLORREF color,
                         int32_t headLength, int32_t headWidth)
    : m_end{endX, endY}, m_start{startX, startY} {
    m_color = color;
    for (CArrow* head : {&m_startHead, &m_endHead}) {
        head->length = headLength;
        head->width = headWidth;
    }
    UpdateDirections();
}

// Each head looks from its own end towards the other, so the two angles are opposite; for a level
// line running to the right the start gets 90 and the end 270.
void CLineObject::UpdateDirections() {
    m_startHead.SetDirection(m_start, m_end);
    m_endHead.SetDirection(m_end, m_start);
}

// Both heads are set together because GetArrowLengthStep reads only the start's. Step 3 gives a
// length of 120, which reads back as 3.
void CLineObject::SetArrowLengthStep(int32_t step) {
    m_startHead.length = m_endHead.length = step * kArrowLengthStep;
}

void CLineObject::SetArrowWidthStep(int32_t step) {
    m_startHead.width = m_endHead.width = step * kArrowWidthStep;
}

void CLineObject::Serialize(CArchive& archive) {
    constexpr LONG kVersion = 0;
    if (archive.IsStoring()) {
        // The order and widths written here must match the reads below, since the archive carries
        // no field names.
        archive << kVersion << DWORD(m_color) << LONG(0);
        SerializePoint(archive, m_start);
        SerializePoint(archive, m_end);
        archive << LONG(m_penWidth) << LONG(m_startHead.length) << LONG(m_startHead.width)
                << LONG(m_endHead.length) << LONG(m_endHead.width) << BYTE(m_roundEnds ? 1 : 0)
                << LONG(m_penStyle) << LONG(m_startArrow) << LONG(m_endArrow);
        return;
    }
    LONG version = 0;
    archive >> version;
    if (version == kVersion) {
        // Colour and the round flag go through locals of the stored width, because the members
        // have other types.
        DWORD color = 0;
        LONG reserved = 0;
        BYTE roundEnds = 0;
        archive >> color >> reserved;
        SerializePoint(archive, m_start);
        SerializePoint(archive, m_end);
        archive >> m_penWidth >> m_startHead.length >> m_startHead.width >> m_endHead.length >>
            m_endHead.width >> roundEnds >> m_penStyle >> m_startArrow >> m_endArrow;
        m_color = color;
        m_roundEnds = roundEnds != 0;
    }
    UpdateDirections();
}

void CLineObject::Draw(CDC& dc, const CPageMapping& mapping) {
    const int level = dc.SaveDC();
    // At least one pixel, so that a thin line does not vanish when the page is zoomed far out.
    const int32_t width = std::max(1, mapping.SizeToDevice(SIZE{m_penWidth, m_penWidth}).cx);
    const POINT start = mapping.ToDevice(m_start);
    const POINT end = mapping.ToDevice(m_end);
    // Built from the line's properties at the device's width, so that dashes scale with the line on
    // screen and on paper.
    CDashPen pen;
    pen.SetStyle(m_penStyle, width, m_roundEnds);
    QPainterPath path;
    pen.MoveTo(path, start.x, start.y);
    pen.LineTo(path, end.x, end.y);
    pen.StrokeGeometricPath(m_color, dc, path);
    if (m_startArrow == 1)
        m_startHead.Draw(dc, mapping, m_start, m_color);
    if (m_endArrow == 1)
        m_endHead.Draw(dc, mapping, m_end, m_color);
    // Handles are an editing aid and stay off paper. The pen and brush chosen here are undone by
    // RestoreDC.
    if (IsSelected() && !dc.IsPrinting()) {
        dc.SelectPen(LogPen{PS_SOLID, 1, 0});
        dc.SelectBrush(LogBrush{false, RGB(255, 255, 255)});
        const POINT middle{(start.x + end.x) / 2, (start.y + end.y) / 2};
        for (const POINT& at : {start, end, middle})
            dc.Rectangle(RECT{at.x - 2, at.y - 2, at.x + 2, at.y + 2});
    }
    dc.RestoreDC(level);
}

// Works in two steps: the point must lie in the box around the line, and then, for a line that is
// neither narrow nor flat, near the line itself. A vertical line has a box of zero width, which
// the widening makes 10 pixels wide.
bool CLineObject::SelectAt(POINT point, const CPageMapping& mapping) {
    const POINT p = mapping.ToDevice(point);
    const POINT a = mapping.ToDevice(m_start);
    const POINT b = mapping.ToDevice(m_end);
    RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    const bool narrow = box.right - box.left < kHitDistance;
    const bool flat = box.bottom - box.top < kHitDistance;
    if (narrow) {
        box.left -= kHitWidening;
        box.right += kHitWidening;
    }
    if (flat) {
        box.top -= kHitWidening;
        box.bottom += kHitWidening;
    }
    const bool inside = p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
    if (!inside)
        return false;
    if (narrow || flat)
        return true;
    // The horizontal distance to the line at the point's height.
    const int32_t lineX = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    return std::abs(p.x - lineX) < kHitDistance;
}

bool CLineObject::GetBoundRect(RECT& rect) const {
    rect = RECT{m_start.x, m_start.y, m_end.x, m_end.y};
    return false;
}

// Both ends move by the same amount, so the angles of the heads stay valid.
void CLineObject::Offset(SIZE delta) {
    for (POINT* point : {&m_start, &m_end}) {
        point->x += delta.cx;
        point->y += delta.cy;
    }
}

void CLineObject::BeginCreate(POINT point) {
    m_start = point;
    m_end = point;
}

// The band is drawn by inverting pixels, so drawing it a second time at the old place erases it.
// That has to happen before m_end changes, or the old band would stay on screen.
void CLineObject::TrackCreate(CDC* band, POINT point, const CPageMapping& mapping) {
    if (band && m_creationBandShown)
        DrawCreationBand(*band, mapping);
    m_end = point;
    if (band) {
        DrawCreationBand(*band, mapping);
        m_creationBandShown = true;
    }
}

void CLineObject::EndCreate(POINT point) {
    m_end = point;
    UpdateDirections();
}

int CLineObject::HitTestHandle(POINT point, const CPageMapping& mapping) const {
    const POINT p = mapping.ToDevice(point);
    const POINT start = mapping.ToDevice(m_start);
    const POINT end = mapping.ToDevice(m_end);
    // For device ends at (0, 0) and (12, 0) the middle square spans -2 to 14 across and contains
    // both end squares, so every handle hit moves the whole line.
    if (WithinSquare(p, POINT{(start.x + end.x) / 2, (start.y + end.y) / 2}, kMiddleHandleHalf))
        return kMiddleHandle;
    if (WithinSquare(p, end, kEndHandleHalf))
        return kEndHandle;
    if (WithinSquare(p, start, kEndHandleHalf))
        return kStartHandle;
    return kNoHandle;
}

// The drag runs on copies, so m_start and m_end keep the old geometry until EndTrack. Clearing
// m_bandShown keeps the first move from erasing a band that was not drawn.
void CLineObject::BeginTrack(POINT point, const CPageMapping&) {
    m_trackStart = m_start;
    m_trackEnd = m_end;
    m_trackPoint = point;
    m_bandShown = false;
}

bool CLineObject::IsOnPage(POINT point) const {
    return point.x >= 0 && point.y >= 0 && point.x <= m_pageWidth && point.y <= m_pageHeight;
}

void CLineObject::TrackMove(CDC* band, POINT point, int handle, const CPageMapping& mapping) {
    if (point.x == m_trackPoint.x && point.y == m_trackPoint.y)
        return;
    const bool movesStart = handle == kMiddleHandle || handle == kStartHandle;
    const bool movesEnd = handle == kMiddleHandle || handle == kEndHandle;
    // Counted from the last applied move, not from the press. With the start at x 10 and the last
    // point at 100, a move to 80 would give -10 and is dropped; a following move to 95 gives 5 and
    // is applied.
    const SIZE delta{point.x - m_trackPoint.x, point.y - m_trackPoint.y};
    const POINT start{m_trackStart.x + (movesStart ? delta.cx : 0),
                      m_trackStart.y + (movesStart ? delta.cy : 0)};
    const POINT end{m_trackEnd.x + (movesEnd ? delta.cx : 0), m_trackEnd.y + (movesEnd ? delta.cy : 0)};
    // A move taking an end off the page is ignored; the band stays and the next move counts from the
    // last one applied, so that the end follows the mouse back onto the page.
    if (!(movesStart || movesEnd) || !IsOnPage(start) || !IsOnPage(end))
        return;
    // Erases the band at the old copies, so it must come before they are overwritten.
    if (band && m_bandShown)
        DrawBand(*band, mapping);
    m_trackStart = start;
    m_trackEnd = end;
    m_trackPoint = point;
    if (band) {
        DrawBand(*band, mapping);
        m_bandShown = true;
    }
}

// Needs a BeginTrack before it, since it takes over the copies whatever they hold.
void CLineObject::EndTrack() {
    m_start = m_trackStart;
    m_end = m_trackEnd;
    UpdateDirections();
}

void CLineObject::DrawBand(CDC& dc, const CPageMapping& mapping) const {
    const int level = SelectBandPen(dc);
    const POINT start = mapping.ToDevice(m_trackStart);
    const POINT end = mapping.ToDevice(m_trackEnd);
    dc.MoveTo(start.x, start.y);
    dc.LineTo(end.x, end.y);
    dc.RestoreDC(level);
}

void CLineObject::DrawCreationBand(CDC& dc, const CPageMapping& mapping) const {
    const int level = dc.SaveDC();
    // With a black pen this mode inverts the pixels below, and inverting twice restores them;
    // TrackCreate relies on that to erase.
    dc.SetROP2(R2_NOTXORPEN);
    dc.SelectPen(LogPen{PS_SOLID, 1, 0});
    const POINT start = mapping.ToDevice(m_start);
    const POINT end = mapping.ToDevice(m_end);
    dc.MoveTo(start.x, start.y);
    dc.LineTo(end.x, end.y);
    dc.RestoreDC(level);
}
