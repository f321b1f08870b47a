/*
 * Draws tracking shapes, measuring lines, rulers and selection marks on a device context. The
 * shapes, the measuring line and the angle line go through XorScope, so repeating a call with the
 * same arguments erases it. The selection trackers paint in copy mode instead and stay until the
 * area is repainted.
 */
#include "foundation/gui/TrackerDrawing.h"
#include "foundation/gui/Axis2D.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/RectTracker.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kShapeBrush = 0x161514;
constexpr COLORREF kShapePen = 0x403E3F;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr LogBrush kNoBrush{true, 0};
constexpr int32_t kFrameWidth = 5;
constexpr int32_t kEndMark = 5;
constexpr double kAngleLineReach = 9000;

// Selects the XOR mode and the pen for the duration of one drawing and restores what was before.
class XorScope {
public:
    XorScope(CDC& dc, COLORREF pen, int style = PS_SOLID) : m_dc(dc) {
        // Saved before anything is selected, so the destructor's RestoreDC(-1) brings back the
        // caller's mode, pen and brush. Code inside the scope must balance its own SaveDC calls,
        // because -1 means the latest one.
        m_dc.SaveDC();
        m_dc.SetROP2(R2_XORPEN);
        m_dc.SelectPen(LogPen{style, 1, pen});
        m_dc.SelectBrush(kNoBrush);
    }
    ~XorScope() { m_dc.RestoreDC(-1); }
    // A copy would restore the context a second time.
    XorScope(const XorScope&) = delete;
    XorScope& operator=(const XorScope&) = delete;

private:
    CDC& m_dc;
};

void Line(CDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

} // namespace

void DrawTrackerShape(CDC& dc, const RECT& outer, const RECT& rect, int kind) {
    const XorScope scope(dc, kShapePen);
    // These kinds also get two bands, one across the full outer width and one down the full outer
    // height, which cross at the rectangle. The switch then adds the kind's own shape.
    if (kind >= kShapeOutline && kind <= 4) {
        dc.Rectangle(RECT{outer.left, rect.top, outer.right, rect.bottom});
        dc.Rectangle(RECT{rect.left, outer.top, rect.right, outer.bottom});
    }
    switch (kind) {
    case kShapeFrame:
        // The rectangle inverted in white where it lies outside the rectangle shrunk by the frame width.
        dc.SaveDC();
        // For a rectangle from 0 to 100 this excludes 5 to 95 and leaves a frame 5 pixels wide.
        // The inner SaveDC keeps the clipping from reaching later drawing.
        dc.ExcludeClipRect(InflatedRect(rect, -kFrameWidth, -kFrameWidth));
        dc.SelectBrush(LogBrush{false, kWhite});
        dc.PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
        dc.RestoreDC(-1);
        break;
    case kShapeEllipse:
        // XOR with white inverts the pixels beneath, so the ellipse shows on dark and light
        // images.
        dc.SelectPen(LogPen{PS_SOLID, 1, kWhite});
        dc.Ellipse(rect);
        break;
    case kShapeVerticalLines:
        Line(dc, rect.left, outer.top, rect.left, outer.bottom);
        Line(dc, rect.right, outer.top, rect.right, outer.bottom);
        break;
    default:
        // The brush is combined by XOR as well, so the filled area also vanishes on the second
        // drawing.
        dc.SelectBrush(LogBrush{false, kShapeBrush});
        dc.Rectangle(rect);
    }
}

void DrawMeasuringLine(CDC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const XorScope scope(dc, kShapePen);
    Line(dc, x1, y1, x2, y2);
    // The end marks are vertical whatever the slope of the line.
    Line(dc, x1, y1 - kEndMark, x1, y1 + kEndMark);
    Line(dc, x2, y2 - kEndMark, x2, y2 + kEndMark);
}

void DrawAngleLine(CDC& dc, const RECT& rect) {
    const POINT centre = CenterPoint(rect);
    const double dx = rect.left - centre.x;
    const double dy = rect.bottom - centre.y;
    // The line runs through the centre at right angles to the diagonal from top left to bottom
    // right. A square of 100 gives dx -50 and dy 50, an angle of -45 degrees and reaches of 6363
    // and -6363, so it rises to the right. A zero height gives a horizontal line instead of a
    // division by zero.
    const double angle = dy == 0 ? 0 : std::atan(dx / dy);
    const auto reachX = int32_t(std::cos(angle) * kAngleLineReach);
    const auto reachY = int32_t(std::sin(angle) * kAngleLineReach);
    const XorScope scope(dc, kShapePen);
    Line(dc, centre.x - reachX, centre.y - reachY, centre.x + reachX, centre.y + reachY);
}

void DrawImageRulers(CDC& dc, const RECT& window, const RECT& image) {
    // Both rulers start at the window's top-left corner and span its sides, but count from 0 to
    // the image's size, so they read in image pixels. The first label is left out at the corner
    // they share.
    const auto drawAxis = [&](POINT end, double max, POINT ticks) {
        C2DAxis axis;
        axis.m_start = POINT{window.left, window.top};
        axis.m_end = end;
        axis.m_tickDirection = ticks;
        axis.m_fontHeight = 12;
        axis.m_labelArea = window;
        axis.m_drawFirstLabel = false;
        axis.m_drawEnd = false;
        axis.m_min = 0;
        axis.SetMax(max);
        axis.SetTickCount(7);
        axis.SetAutoTicks(true);
        axis.Draw(dc);
    };
    drawAxis(POINT{window.right, window.top}, Width(image), POINT{0, 2});
    drawAxis(POINT{window.left, window.bottom}, Height(image), POINT{2, 0});
}

void DrawClippedRulers(CDC& dc, const RECT& window, const CSize& imageSize) {
    dc.SaveDC();
    // Narrows the clipping to the window for the rulers; the restore gives the caller's region
    // back.
    dc.IntersectClipRect(window);
    DrawImageRulers(dc, window, RECT{0, 0, imageSize.cx, imageSize.cy});
    dc.RestoreDC(-1);
}

void DrawSelectionTracker(CDC& dc, const RECT& rect, const RECT& limits, UINT style) {
    const RECT r = NormalizedRect(rect);
    // Cuts the selection at the limits: 80 to 120 under a limit of 100 is drawn as 80 to 100. The
    // temporary tracker serves just for its Draw.
    const RECT kept{std::max(r.left, limits.left), std::max(r.top, limits.top),
                    std::min(r.right, limits.right), std::min(r.bottom, limits.bottom)};
    CRectTracker(kept, style).Draw(dc);
}

void DrawSelectionTracker(CDC& dc, POINT from, POINT to) {
    constexpr LONG half = CRectTracker::kDefaultHandleSize / 2;
    dc.SaveDC();
    dc.SetROP2(R2_COPYPEN);
    dc.SelectPen(LogPen{PS_DOT, 0, RGB(0, 0, 0)});
    dc.MoveTo(from.x, from.y);
    dc.LineTo(to.x, to.y);
    // Each end gets a square of 6 pixels around its point, the default handle size of the
    // rectangle tracker.
    for (const POINT& end : {from, to})
        dc.FillSolidRect(RECT{end.x - half, end.y - half, end.x + half, end.y + half}, RGB(0, 0, 0));
    dc.RestoreDC(-1);
}
