/*
 * Hit tests, draws and drags a rectangle. A drag goes from BeginTrack or BeginRubberBand through
 * TrackTo to EndTrack or CancelTrack. Start records the rectangle and the mouse point, and TrackTo
 * derives each new rectangle from that pair rather than from the previous step, so clamping does
 * not add up. While feedback is on the screen, m_feedbackRect must stay exactly as drawn, because
 * EraseFeedback removes it by drawing it again. HitTest and Draw take the available handles from
 * the same GetHandleMask.
 */
#include "foundation/gui/RectTracker.h"

#include <algorithm>

namespace {

// This test and the three after it split a handle into the edges it moves: a corner answers to two
// of them, a side handle to one and the middle to none.
bool MovesLeft(int handle) {
    return handle == CRectTracker::hitTopLeft || handle == CRectTracker::hitBottomLeft ||
           handle == CRectTracker::hitLeft;
}

bool MovesRight(int handle) {
    return handle == CRectTracker::hitTopRight || handle == CRectTracker::hitBottomRight ||
           handle == CRectTracker::hitRight;
}

bool MovesTop(int handle) {
    return handle == CRectTracker::hitTopLeft || handle == CRectTracker::hitTopRight ||
           handle == CRectTracker::hitTop;
}

bool MovesBottom(int handle) {
    return handle == CRectTracker::hitBottomLeft || handle == CRectTracker::hitBottomRight ||
           handle == CRectTracker::hitBottom;
}

// Keeps the moving edge at least the minimum away from the fixed one; an inverted rectangle, where
// allowed, keeps the minimum on its own side.
void KeepEdge(LONG& moving, LONG fixed, LONG minimum, bool movingIsLow, bool allowInvert) {
    // The signed size seen from the fixed edge; it turns negative once the moving edge has crossed
    // over.
    const LONG extent = movingIsLow ? fixed - moving : moving - fixed;
    if (extent >= minimum)
        return;
    // With a minimum of 12, a fixed right edge at 100 and the left edge dragged to 105, the extent
    // is -5. If inversion is allowed the left edge goes on to 112; if not, it returns to 88. An
    // extent of exactly 0 also falls through to the uninverted side.
    if (allowInvert && extent < 0) {
        if (-extent < minimum)
            moving = movingIsLow ? fixed + minimum : fixed - minimum;
        return;
    }
    moving = movingIsLow ? fixed - minimum : fixed + minimum;
}

} // namespace

CRectTracker::CRectTracker(const RECT& rect, UINT style) : m_rect(rect), m_nStyle(style) {}

bool CRectTracker::HandlesOutside() const {
    return (m_nStyle & (resizeOutside | hatchedBorder)) != 0;
}

RECT CRectTracker::GetTrueRect() const {
    const RECT rect = NormalizedRect(m_rect);
    return HandlesOutside() ? InflatedRect(rect, m_nHandleSize, m_nHandleSize) : rect;
}

// Works on the normalized rectangle, so the top-left handle stays at the visual top left even when
// m_rect is inverted. The middle and unknown numbers give an empty rectangle, which no point can
// hit.
RECT CRectTracker::GetHandleRect(int handle) const {
    const RECT r = NormalizedRect(m_rect);
    const LONG size = m_nHandleSize;
    const bool outside = HandlesOutside();
    // For a left edge at 100 and size 6, an outside handle covers 94 to 100 and an inside one 100
    // to 106; both touch the edge.
    const LONG left = outside ? r.left - size : r.left;
    const LONG right = outside ? r.right : r.right - size;
    const LONG top = outside ? r.top - size : r.top;
    const LONG bottom = outside ? r.bottom : r.bottom - size;
    const LONG middleX = (r.left + r.right) / 2 - size / 2;
    const LONG middleY = (r.top + r.bottom) / 2 - size / 2;
    POINT corner{0, 0};
    switch (handle) {
    case hitTopLeft:
        corner = POINT{left, top};
        break;
    case hitTopRight:
        corner = POINT{right, top};
        break;
    case hitBottomRight:
        corner = POINT{right, bottom};
        break;
    case hitBottomLeft:
        corner = POINT{left, bottom};
        break;
    case hitTop:
        corner = POINT{middleX, top};
        break;
    case hitRight:
        corner = POINT{right, middleY};
        break;
    case hitBottom:
        corner = POINT{middleX, bottom};
        break;
    case hitLeft:
        corner = POINT{left, middleY};
        break;
    default:
        return RECT{0, 0, 0, 0};
    }
    return RECT{corner.x, corner.y, corner.x + size, corner.y + size};
}

UINT CRectTracker::GetHandleMask() const {
    const RECT r = NormalizedRect(m_rect);
    // Bits 0 to 3 are the corners, which stay available at any size.
    UINT mask = 0x0F;
    // Three handle sizes are what two inside corners and a side handle between them need: at width
    // 18 and size 6 they cover 0 to 6, 6 to 12 and 12 to 18.
    if (Width(r) >= 3 * m_nHandleSize)
        mask |= (1u << hitTop) | (1u << hitBottom);
    if (Height(r) >= 3 * m_nHandleSize)
        mask |= (1u << hitLeft) | (1u << hitRight);
    return mask;
}

int CRectTracker::HitTest(POINT point) const {
    if (!PtInRect(GetTrueRect(), point))
        return hitNothing;
    const UINT mask = GetHandleMask();
    // Corners have the lowest numbers, so they win where handles of a small rectangle overlap. A
    // point in the true rectangle that is on no handle, the border included, counts as the middle.
    for (int handle = hitTopLeft; handle < hitMiddle; ++handle)
        if ((mask & (1u << handle)) && PtInRect(GetHandleRect(handle), point))
            return handle;
    return hitMiddle;
}

void CRectTracker::DrawHatch(CDC& dc, const RECT& area) const {
    // The brush origin stays at the window's corner, so that neighbouring areas continue the hatch.
    dc.SaveDC();
    // Leaves the gaps between the hatch lines as they were instead of filling them with the
    // background colour.
    dc.SetBkMode(TRANSPARENT);
    dc.SelectBrush(HatchBrush(HS_BDIAGONAL, RGB(0, 0, 0)));
    dc.PatBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, PATCOPY);
    dc.RestoreDC(-1);
}

void CRectTracker::Draw(CDC& dc) const {
    const RECT r = NormalizedRect(m_rect);
    dc.SaveDC();
    dc.SetROP2(R2_COPYPEN);
    if (m_nStyle & (solidLine | dottedLine)) {
        // The solid line wins when both line styles are set.
        dc.SelectPen(LogPen{(m_nStyle & solidLine) ? PS_SOLID : PS_DOT, 0, RGB(0, 0, 0)});
        // A null brush, so that the outline does not paint over what lies inside it.
        dc.SelectBrush(LogBrush{true, 0});
        dc.Rectangle(r);
    }
    if (m_nStyle & hatchedBorder) {
        const RECT outer = InflatedRect(r, m_nHandleSize, m_nHandleSize);
        // The top and bottom strips take the full outer width and the side strips just the height
        // between them, so no corner is hatched twice.
        DrawHatch(dc, RECT{outer.left, outer.top, outer.right, r.top});
        DrawHatch(dc, RECT{outer.left, r.bottom, outer.right, outer.bottom});
        DrawHatch(dc, RECT{outer.left, r.top, r.left, r.bottom});
        DrawHatch(dc, RECT{r.right, r.top, outer.right, r.bottom});
    }
    if (m_nStyle & hatchInside)
        DrawHatch(dc, r);
    if (m_nStyle & (resizeInside | resizeOutside)) {
        const UINT mask = GetHandleMask();
        for (int handle = hitTopLeft; handle < hitMiddle; ++handle)
            if (mask & (1u << handle))
                dc.FillSolidRect(GetHandleRect(handle), RGB(0, 0, 0));
    }
    dc.RestoreDC(-1);
}

bool CRectTracker::BeginTrack(POINT point, bool allowInvert) {
    if (m_tracking)
        return false;
    const int handle = HitTest(point);
    if (handle == hitNothing)
        return false;
    Start(handle, point, allowInvert, true);
    return true;
}

void CRectTracker::BeginRubberBand(POINT point, bool allowInvert) {
    if (m_tracking)
        return;
    // Must precede Start, which copies it as the rectangle the drag grows from. EndTrack compares
    // with this zero size, so a click without movement reports no change unless AdjustRect makes
    // one.
    m_rect = RECT{point.x, point.y, point.x, point.y};
    Start(hitBottomRight, point, allowInvert, false);
}

void CRectTracker::Start(int handle, POINT point, bool allowInvert, bool keepMinimum) {
    // Runs before any drag field changes, so a subclass saves the state from before the drag.
    SaveState();
    m_tracking = true;
    m_handle = handle;
    m_allowInvert = allowInvert;
    m_keepMinimum = keepMinimum;
    m_startPoint = point;
    m_startRect = m_rect;
    m_feedbackDrawn = false;
}

// Adjusts just the edges that the tracked handle moves; the opposite edge is the anchor and keeps
// its place.
void CRectTracker::KeepMinimumSize(RECT& rect) const {
    if (MovesLeft(m_handle))
        KeepEdge(rect.left, rect.right, m_sizeMin.cx, true, m_allowInvert);
    if (MovesRight(m_handle))
        KeepEdge(rect.right, rect.left, m_sizeMin.cx, false, m_allowInvert);
    if (MovesTop(m_handle))
        KeepEdge(rect.top, rect.bottom, m_sizeMin.cy, true, m_allowInvert);
    if (MovesBottom(m_handle))
        KeepEdge(rect.bottom, rect.top, m_sizeMin.cy, false, m_allowInvert);
}

void CRectTracker::TrackTo(CDC& dc, POINT point) {
    if (!m_tracking)
        return;
    // Measured from the press, which keeps the grip offset: a left edge at 100 pressed at 103
    // stands at 107 when the mouse is at 110.
    const LONG dx = point.x - m_startPoint.x;
    const LONG dy = point.y - m_startPoint.y;
    RECT wanted = m_startRect;
    // Moving the whole rectangle keeps its size, so the minimum does not apply here.
    if (m_handle == hitMiddle) {
        wanted = OffsetRect(wanted, dx, dy);
    } else {
        if (MovesLeft(m_handle))
            wanted.left += dx;
        if (MovesRight(m_handle))
            wanted.right += dx;
        if (MovesTop(m_handle))
            wanted.top += dy;
        if (MovesBottom(m_handle))
            wanted.bottom += dy;
        if (m_keepMinimum)
            KeepMinimumSize(wanted);
    }
    // Comes after the minimum size, so the subclass has the last word and its result is not
    // clamped again.
    AdjustRect(m_handle, wanted);
    // An unchanged rectangle is not redrawn, which avoids flicker on small mouse moves.
    if (m_feedbackDrawn && wanted == m_feedbackRect) {
        m_rect = wanted;
        return;
    }
    // Has to come before m_feedbackRect is overwritten below, or the old outline could no longer
    // be removed.
    EraseFeedback(dc);
    m_rect = wanted;
    DrawTrackerRect(m_rect, dc);
    m_feedbackRect = m_rect;
    m_feedbackDrawn = true;
}

bool CRectTracker::EndTrack(CDC& dc, POINT point) {
    if (!m_tracking)
        return false;
    // Puts the release point through the same minimum and AdjustRect rules as a move; the outline
    // this may draw is then erased.
    TrackTo(dc, point);
    EraseFeedback(dc);
    m_tracking = false;
    // A rubber band skips the minimum size, so it can be inverted here even when inversion was not
    // allowed. With inversion allowed, the caller gets the edges as dragged.
    if (!m_allowInvert)
        m_rect = NormalizedRect(m_rect);
    return !(m_rect == m_startRect);
}

void CRectTracker::CancelTrack(CDC& dc) {
    if (!m_tracking)
        return;
    EraseFeedback(dc);
    m_tracking = false;
    // Restored before RestoreState, so a subclass already sees the old rectangle there.
    m_rect = m_startRect;
    RestoreState();
}

void CRectTracker::EraseFeedback(CDC& dc) {
    if (!m_feedbackDrawn)
        return;
    DrawTrackerRect(m_feedbackRect, dc);
    m_feedbackDrawn = false;
}

// DrawFocusRect inverts pixels, so a second call with the same rectangle removes the first. An
// override has to keep that property, as EraseFeedback relies on it.
void CRectTracker::DrawTrackerRect(const RECT& rect, CDC& dc) {
    dc.DrawFocusRect(NormalizedRect(rect));
}

void CRectTracker::AdjustRect(int, RECT&) {}
