/*
 * Maps a region between image pixels and window pixels and draws it while it is dragged. In
 * CTrackerMove the region is the master: Place() pulls it back to the image and derives the window
 * rectangle from it, and AdjustRect() turns a window offset into an image offset before placing
 * again. The derived classes change mainly the drawing, which must come out the same for the same
 * rectangle, because a repeated XOR drawing is what erases it.
 */
#include "foundation/gui/Trackers.h"
#include "foundation/gui/TrackerDrawing.h"

#include <algorithm>
#include <cstdlib>

namespace {

// a × b / c with a 64-bit product, truncating; 0 for an empty divisor.
LONG Scale(LONG a, LONG b, LONG c) {
    return c == 0 ? 0 : LONG(int64_t(a) * b / c);
}

// Moves the interval so that its centre lies in [0, limit].
void PullCentreInside(LONG& low, LONG& high, LONG limit) {
    // The length stays, so the interval may hang over an edge by half of itself: with limit 100,
    // 90..130 has its centre at 110, is shifted by -10 and becomes 80..120.
    const LONG centre = (low + high) / 2;
    const LONG shift = centre < 0 ? -centre : centre > limit ? limit - centre : 0;
    low += shift;
    high += shift;
}

constexpr int32_t kUnbounded = 32767;

} // namespace

CTrackerMove::CTrackerMove(const RECT& windowArea, const CSize& imageSize, const RECT& region)
    : m_windowArea(windowArea), m_imageRect{0, 0, imageSize.cx, imageSize.cy}, m_region(region) {
    // The first placement already measures with the tracker's own handle size.
    m_nHandleSize = kHandleSize;
    Place();
}

void CTrackerMove::Place() {
    m_region = NormalizedRect(m_region);
    PullCentreInside(m_region.left, m_region.right, Width(m_imageRect));
    PullCentreInside(m_region.top, m_region.bottom, Height(m_imageRect));
    const LONG areaWidth = Width(m_windowArea);
    const LONG areaHeight = Height(m_windowArea);
    const LONG imageWidth = Width(m_imageRect);
    const LONG imageHeight = Height(m_imageRect);
    // An area 200 wide starting at 10 shows region.left 300 of an image 1000 wide at 200 * 300 /
    // 1000 + 10 = 70. The bottom edge also gets the handle size, which WindowToRegion() takes off
    // again.
    m_trackerRect = RECT{
        Scale(areaWidth, m_region.left, imageWidth) + m_windowArea.left,
        Scale(areaHeight, m_region.top, imageHeight) + m_windowArea.top,
        Scale(areaWidth, m_region.right, imageWidth) + m_windowArea.left,
        Scale(areaHeight, m_region.bottom, imageHeight) + m_nHandleSize + m_windowArea.top,
    };
    m_rect = m_trackerRect;
    m_nStyle = hatchedBorder | hatchInside;
    m_nHandleSize = kHandleSize;
}

POINT CTrackerMove::ImageToWindow(POINT point) const {
    return POINT{Scale(Width(m_windowArea), point.x, Width(m_imageRect)) + m_windowArea.left,
                 Scale(Height(m_windowArea), point.y, Height(m_imageRect)) + m_windowArea.top};
}

RECT CTrackerMove::WindowToRegion(const RECT& windowRect) const {
    const LONG imageWidth = Width(m_imageRect);
    const LONG imageHeight = Height(m_imageRect);
    const auto x = [&](LONG value) {
        return std::min(Scale(imageWidth, value - m_windowArea.left, Width(m_windowArea)) + m_imageRect.left,
                        imageWidth);
    };
    const auto y = [&](LONG value) {
        return std::min(Scale(imageHeight, value - m_windowArea.top, Height(m_windowArea)) + m_imageRect.top,
                        imageHeight);
    };
    return RECT{x(windowRect.left), y(windowRect.top), x(windowRect.right),
                y(windowRect.bottom - m_nHandleSize)};
}

void CTrackerMove::AdjustRect(int handle, RECT& rect) {
    // Only a move of the whole rectangle changes the region. For other handles the proposed rect
    // is simply overwritten with the last placement, which is what rules out resizing.
    if (handle == hitMiddle) {
        const LONG dx = rect.left - m_trackerRect.left;
        const LONG dy = rect.top - m_trackerRect.top;
        m_region = OffsetRect(m_region, Scale(dx, Width(m_imageRect), Width(m_windowArea)),
                              Scale(dy, Height(m_imageRect), Height(m_windowArea)));
        Place();
    }
    rect = m_trackerRect;
}

void CTrackerMove::DrawTrackerRect(const RECT& rect, CDC& dc) {
    dc.SaveDC();
    dc.IntersectClipRect(m_windowArea);
    DrawTrackerShape(dc, m_windowArea, rect, kShapeOutline);
    dc.RestoreDC(-1);
}

void CTrackerMove::SaveState() {
    // The region is all that needs saving, since Place() derives the rectangles from it.
    m_savedRegion = m_region;
}

void CTrackerMove::RestoreState() {
    m_region = m_savedRegion;
    Place();
}

CTrackerSelect::CTrackerSelect(const RECT& bounds, int32_t x, int32_t y)
    : CRectTracker(RECT{x - 1, y - 1, x, y}, dottedLine), m_bounds(NormalizedRect(bounds)) {}

void CTrackerSelect::AdjustRect(int, RECT& rect) {
    // std::clamp needs low <= high, which the constructor ensures by normalizing m_bounds. Edges
    // are clamped one by one, so the rectangle is cut, not shifted: in bounds 0..100, 40..130
    // becomes 40..100.
    rect.left = std::clamp(rect.left, m_bounds.left, m_bounds.right);
    rect.right = std::clamp(rect.right, m_bounds.left, m_bounds.right);
    rect.top = std::clamp(rect.top, m_bounds.top, m_bounds.bottom);
    rect.bottom = std::clamp(rect.bottom, m_bounds.top, m_bounds.bottom);
}

void CTrackerDragHandle::DrawTrackerRect(const RECT& rect, CDC& dc) {
    // The points are read through their pointers at each call, so they must hold the same values
    // when the lines are drawn again to erase them.
    const POINT centre = CenterPoint(rect);
    dc.SaveDC();
    dc.SetROP2(R2_XORPEN);
    dc.SelectPen(LogPen{PS_DASH, 1, RGB(255, 255, 255)});
    for (const POINT* point : {m_handlePoint, m_secondPoint}) {
        // Two equal points would draw the same XOR line twice and so wipe it out.
        if (!point || (point == m_secondPoint && m_handlePoint && *point == *m_handlePoint))
            continue;
        dc.MoveTo(centre.x, centre.y);
        dc.LineTo(point->x, point->y);
    }
    dc.RestoreDC(-1);
    CTrackerMove::DrawTrackerRect(rect, dc);
}

// The anchor comes from the region as passed in, before Place() moves it. The last centre starts
// on the anchor, so the spanned shape is empty until the first drawing.
CTrackerConstrainedRect::CTrackerConstrainedRect(const RECT& windowArea, const CSize& imageSize,
                                                 const RECT& region)
    : CTrackerDragHandle(windowArea, imageSize, region),
      m_anchor(ImageToWindow(CenterPoint(NormalizedRect(region)))), m_lastCentre(m_anchor) {}

RECT CTrackerConstrainedRect::SpannedRect() const {
    // The anchor stays the centre, and the dragged centre gives half the width and height: anchor
    // (100, 80) and centre (130, 60) span 70..130 by 60..100.
    const LONG dx = std::abs(m_lastCentre.x - m_anchor.x);
    const LONG dy = std::abs(m_lastCentre.y - m_anchor.y);
    return RECT{m_anchor.x - dx, m_anchor.y - dy, m_anchor.x + dx, m_anchor.y + dy};
}

void CTrackerConstrainedRect::GetConstraintRect(RECT& rect) const {
    rect = SpannedRect();
    if (m_mode == kModeVerticalLines) {
        rect.top = -kUnbounded;
        rect.bottom = kUnbounded;
    }
}

void CTrackerConstrainedRect::DrawTrackerRect(const RECT& rect, CDC& dc) {
    // Drawing records the centre, so GetConstraintRect() reports the shape drawn last. The base
    // drawing is not called, and handle points therefore get no lines here.
    m_lastCentre = CenterPoint(rect);
    const RECT shape = SpannedRect();
    dc.SaveDC();
    dc.IntersectClipRect(m_windowArea);
    switch (m_mode) {
    case kModeVerticalLines:
        DrawTrackerShape(dc, m_windowArea, shape, kShapeVerticalLines);
        DrawMeasuringLine(dc, shape.left, m_lastCentre.y, shape.right, m_lastCentre.y);
        break;
    case kModeEllipse:
        DrawTrackerShape(dc, m_windowArea, shape, kShapeEllipse);
        break;
    default:
        DrawTrackerShape(dc, m_windowArea, shape, kShapeFrame);
    }
    dc.RestoreDC(-1);
}
