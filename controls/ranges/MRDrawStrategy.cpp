/*
 * Turns the values of a multi-range control into pixels and back, and derives from them what is
 * drawn and what the mouse hits. Each range's rectangle comes from ValueToPixel; grips, arrows and
 * hit zones are in turn cut from or placed around that rectangle, so a change to the scale mapping
 * moves them all together. The base strategy has no axis and returns empty rectangles, while the
 * horizontal one supplies the left to right axis and the shapes. Scale limits, scale kind and
 * arrow size are read from the control on each call, not cached here.
 */
#include "controls/ranges/MRDrawStrategy.h"

#include "controls/ranges/MultiRange2Ctrl.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"

#include <algorithm>
#include <cmath>

namespace MultiRange2 {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kStockGray = RGB(128, 128, 128);
constexpr COLORREF kStockLightGray = RGB(192, 192, 192);

} // namespace

// Leaves a border of one pixel on each side; right and bottom are exclusive.
RECT CMRDrawStrategy::InnerRect() const {
    if (!m_control)
        return RECT{0, 0, 0, 0};
    return RECT{1, 1, m_control->width() - 1, m_control->height() - 1};
}

int32_t CMRDrawStrategy::AxisCoordinate(POINT) const {
    return 0;
}

void CMRDrawStrategy::AxisExtent(const RECT&, int32_t&, int32_t&) const {}

std::optional<Qt::CursorShape> CMRDrawStrategy::CursorForHit(int32_t) const {
    return std::nullopt;
}

void CMRDrawStrategy::DrawBackground(CDC&, const RECT&) {}

// Two arrows and 2 pixels must fit inside the range. With an arrow size of 8 that takes 18 pixels,
// so a range 17 wide has its arrows outside.
bool CMRDrawStrategy::ArrowsOutside(const CMRRange& range) const {
    return Width(RangeRect(range)) < 2 * m_control->m_arrowSize + 2;
}

// For a given range either this or DrawInnerArrows draws, never both, so a caller can paint the
// two kinds at different stages without doubling an arrow.
void CMRDrawStrategy::DrawOuterArrows(CDC& dc, const CMRRange& range) {
    if (m_control && m_control->m_showArrows && ArrowsOutside(range))
        DrawArrows(dc, range);
}

void CMRDrawStrategy::DrawInnerArrows(CDC& dc, const CMRRange& range) {
    if (m_control && m_control->m_showArrows && !ArrowsOutside(range))
        DrawArrows(dc, range);
}

void CMRDrawStrategy::DrawBody(CDC&, const CMRRange&) {}

void CMRDrawStrategy::DrawArrows(CDC&, const CMRRange&) {}

int32_t CMRDrawStrategy::HitTest(const CMRRange& range, int32_t x, int32_t y) const {
    const POINT point{x, y};
    // The edges win over the body, the begin edge over the end edge.
    if (PtInRect(BeginZone(range), point))
        return HitBegin;
    if (PtInRect(EndZone(range), point))
        return HitEnd;
    // The body zone also covers the grips, so testing it earlier would hide both edges.
    return PtInRect(BodyZone(range), point) ? HitWhole : HitNone;
}

CMRDrawStrategy::Axis CMRDrawStrategy::AxisOfScale() const {
    Axis axis;
    AxisExtent(InnerRect(), axis.start, axis.end);
    axis.minimum = m_control->GetMinimum();
    axis.maximum = m_control->GetMaximum();
    return axis;
}

double CMRDrawStrategy::ValueToPixel(double value) const {
    if (!m_control)
        return 0.0;
    const auto [x0, x1, minimum, maximum] = AxisOfScale();
    // The axis' end is exclusive, so the maximum lands on the last pixel: an axis from 1 to 101
    // has extent 99, and on a scale of 0 to 100 the value 100 gives 99 + 1 = 100.
    const double extent = x1 - 1 - x0;
    // An empty scale puts every value at the axis' start.
    if (m_control->m_scaleKind == 1) {
        // Shifting by minimum - 1 turns the minimum into 1, whose logarithm is 0, so scales that
        // start at zero or below work too. On a scale of 0 to 99 the value 9 becomes 10 of 100 and
        // lies halfway along the axis.
        const double a = value - (minimum - 1);
        const double m = maximum - (minimum - 1);
        if (a > 0 && m > 1 && extent != 0)
            return extent * std::log10(a) / std::log10(m) + x0;
        return x0;
    }
    if (maximum > minimum)
        return (value - minimum) * extent / (maximum - minimum) + x0;
    return x0;
}

double CMRDrawStrategy::PixelToValue(int32_t coordinate) const {
    if (!m_control)
        return 0.0;
    const auto [x0, x1, minimum, maximum] = AxisOfScale();
    // An axis or scale without extent has only one value to give; for the axis this also avoids
    // dividing by zero.
    if (x1 == x0 || maximum == minimum)
        return minimum;
    if (m_control->m_scaleKind == 0)
        return (maximum - minimum) * (coordinate - x0) / (x1 - x0) + minimum;
    if (m_control->m_scaleKind == 1) {
        if (maximum - minimum + 1 <= 0)
            return minimum;
        // Undoes the logarithm and then the shift: halfway along a scale of 0 to 99 the exponent
        // is 2 / 2 = 1, which gives 10 + 0 - 1 = 9.
        return std::pow(10.0, (coordinate - x0) * std::log10(maximum - minimum + 1) / (x1 - x0)) + minimum -
               1;
    }
    return 0.0;
}

// An empty rectangle contains no point, so a strategy that overrides none of these shapes hits
// nothing.
RECT CMRDrawStrategy::EndGripRect(const CMRRange&) const {
    return RECT{0, 0, 0, 0};
}

RECT CMRDrawStrategy::BeginGripRect(const CMRRange&) const {
    return RECT{0, 0, 0, 0};
}

RECT CMRDrawStrategy::RangeRect(const CMRRange&) const {
    return RECT{0, 0, 0, 0};
}

RECT CMRDrawStrategy::EndZone(const CMRRange& range) const {
    return EndGripRect(range);
}

RECT CMRDrawStrategy::BeginZone(const CMRRange& range) const {
    return BeginGripRect(range);
}

RECT CMRDrawStrategy::BodyZone(const CMRRange& range) const {
    return RangeRect(range);
}

RECT CMRDrawStrategy::LeftArrowRect(const CMRRange&) const {
    return RECT{0, 0, 0, 0};
}

RECT CMRDrawStrategy::RightArrowRect(const CMRRange&) const {
    return RECT{0, 0, 0, 0};
}

CMRDrawStrategyHorizontal::CMRDrawStrategyHorizontal() : m_halftone(CreateDitherBrush()) {}

void CMRDrawStrategyHorizontal::AxisExtent(const RECT& rect, int32_t& start, int32_t& end) const {
    start = rect.left;
    end = rect.right;
}

std::optional<Qt::CursorShape> CMRDrawStrategyHorizontal::CursorForHit(int32_t kind) const {
    if (kind == HitBegin || kind == HitEnd)
        return Qt::SizeHorCursor;
    return std::nullopt;
}

void CMRDrawStrategyHorizontal::DrawBackground(CDC& dc, const RECT& rect) {
    // Saving and restoring keeps the brush and pen chosen here from leaking into later drawing.
    dc.SaveDC();
    dc.SelectBrush(m_halftone);
    dc.SelectPen(LogPen{});
    dc.Rectangle(rect);
    DrawBevel(dc, rect, -1, false, kWhite, kBlack);
    dc.RestoreDC(-1);
}

void CMRDrawStrategyHorizontal::DrawBody(CDC& dc, const CMRRange& range) {
    const RECT rect = RangeRect(range);
    // A range this narrow is drawn as a flat rectangle in place of the bevel.
    if (Width(rect) < 5) {
        dc.SaveDC();
        dc.SelectBrush(LogBrush{false, kStockLightGray});
        dc.SelectPen(LogPen{});
        dc.Rectangle(rect);
        dc.RestoreDC(-1);
        return;
    }
    FillBevel(dc, rect, 2, true);
}

void CMRDrawStrategyHorizontal::DrawArrows(CDC& dc, const CMRRange& range) {
    dc.SaveDC();
    dc.SelectPen(LogPen{});
    dc.SelectBrush(LogBrush{false, kStockGray});
    const RECT left = LeftArrowRect(range);
    const LONG leftMiddle = (left.top + left.bottom) / 2;
    // The tip lies halfway up the outer edge and the base spans the full inner edge, so the
    // rectangle alone sets the arrow's size and place.
    const POINT pointingLeft[] = {{left.left, leftMiddle}, {left.right, left.top}, {left.right, left.bottom}};
    dc.Polygon(pointingLeft, 3);
    const RECT right = OffsetRect(RightArrowRect(range), -1, 0);
    const LONG rightMiddle = (right.top + right.bottom) / 2;
    const POINT pointingRight[] = {
        {right.right, rightMiddle}, {right.left, right.top}, {right.left, right.bottom}};
    dc.Polygon(pointingRight, 3);
    dc.RestoreDC(-1);
}

// A third of the range, at most 8 pixels, so the two grips leave at least a third for the body:
// width 30 gives 8, width 12 gives 4, and below 3 there is no grip.
LONG CMRDrawStrategyHorizontal::GripWidth(const RECT& rect) {
    return std::min<LONG>(Width(rect) / 3, 8);
}

RECT CMRDrawStrategyHorizontal::RangeRect(const CMRRange& range) const {
    const RECT inner = InnerRect();
    // Both ends are cut to whole pixels and the right edge is exclusive, hence the + 1: pixels
    // 50.5 to 100 give 50 to 101. A range whose begin equals its end is still one pixel wide.
    return RECT{LONG(std::trunc(ValueToPixel(range.Begin()))), inner.top,
                LONG(std::trunc(ValueToPixel(range.End()))) + 1, inner.bottom};
}

RECT CMRDrawStrategyHorizontal::BeginGripRect(const CMRRange& range) const {
    RECT rect = RangeRect(range);
    rect.right = rect.left + GripWidth(rect);
    return rect;
}

RECT CMRDrawStrategyHorizontal::EndGripRect(const CMRRange& range) const {
    RECT rect = RangeRect(range);
    rect.left = rect.right - GripWidth(rect);
    return rect;
}

RECT CMRDrawStrategyHorizontal::LeftArrowRect(const CMRRange& range) const {
    const RECT rect = RangeRect(range);
    const LONG a = m_control ? m_control->m_arrowSize : 0;
    const LONG middle = (rect.top + rect.bottom) / 2;
    // With an arrow size of 8 the arrow is 6 pixels wide and 12 high in both cases: from left - 6
    // to left outside, from left + 2 to left + 8 inside.
    if (ArrowsOutside(range))
        return RECT{rect.left + 2 - a, middle - (a - 2), rect.left, middle + (a - 2)};
    return RECT{rect.left + 2, middle - (a - 2), rect.left + a, middle + (a - 2)};
}

RECT CMRDrawStrategyHorizontal::RightArrowRect(const CMRRange& range) const {
    const RECT rect = RangeRect(range);
    const LONG a = m_control ? m_control->m_arrowSize : 0;
    const LONG middle = (rect.top + rect.bottom) / 2;
    if (ArrowsOutside(range))
        return RECT{rect.right, middle - (a - 2), rect.right + a - 2, middle + (a - 2)};
    return RECT{rect.right - a, middle - (a - 2), rect.right - 2, middle + (a - 2)};
}

RECT CMRDrawStrategyHorizontal::BeginZone(const CMRRange& range) const {
    const RECT rect = RangeRect(range);
    // The arrow belongs to the zone, so an edge can be grabbed by its arrow even when that stands
    // outside the range.
    RECT zone = UnionRect(BeginGripRect(range), LeftArrowRect(range));
    // A zone without width could never be hit, so it is given at least a pixel.
    if (Width(zone) == 0)
        zone.left -= Width(rect) == 0 ? 2 : 1;
    if (Width(rect) < 3)
        zone = OffsetRect(zone, -1, 0);
    return zone;
}

RECT CMRDrawStrategyHorizontal::EndZone(const CMRRange& range) const {
    const RECT rect = RangeRect(range);
    RECT zone = UnionRect(EndGripRect(range), RightArrowRect(range));
    if (Width(zone) == 0)
        zone.right += 1;
    // Moves the end zone right, as BeginZone moves left, which frees a column on each side of a
    // tiny range for grabbing its body.
    if (Width(rect) < 3)
        zone = OffsetRect(zone, 1, 0);
    return zone;
}

RECT CMRDrawStrategyHorizontal::BodyZone(const CMRRange& range) const {
    const RECT rect = RangeRect(range);
    // A range from 50 to 52 with arrow size 8 has its begin zone at 43 to 49, its end zone at 53
    // to 59 and a body zone of 48 to 54. As the edges are tested first, columns 49 to 52 are left
    // for the body in the arrows' rows.
    return Width(rect) < 3 ? InflatedRect(rect, 2, 0) : rect;
}

} // namespace MultiRange2
