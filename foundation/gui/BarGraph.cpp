/*
 * Stores bars in value units and paints them through a scale transform that converts their edges
 * to pixels. The graph makes its own copy of each bar and hands every one the same transform
 * pointer, so one SetTransform call rescales them all. Without a transform a bar paints nothing.
 */
#include "foundation/gui/BarGraph.h"

#include <algorithm>

// The transform, owner window, label font and label colour aren't taken over, so AddBar has to
// supply the first two itself.
void CLSingleBar::CopyFrom(const CLSingleBar& other) {
    m_xLeft = other.m_xLeft;
    m_xRight = other.m_xRight;
    m_yTop = other.m_yTop;
    m_yBottom = other.m_yBottom;
    m_fill = other.m_fill;
}

void CLSingleBar::SetLabelFont(const LogFont& font, COLORREF color) {
    m_labelFont.font = font;
    m_labelColor = color;
}

void CLSingleBar::Paint(CDC& dc) {
    if (!m_transform)
        return;
    const CLScaleTransform& t = *m_transform;
    dc.SaveDC();
    const int32_t left = int32_t(t.XToPixel(m_xLeft));
    const int32_t right = int32_t(t.XToPixel(m_xRight));
    const int32_t top = int32_t(t.YToPixel(m_yTop));
    const int32_t bottom = int32_t(t.YToPixel(m_yBottom));
    // A transform may turn an axis round, as when values grow upwards and pixels downwards, so the
    // edges are put in order before the visibility test and the fill.
    const RECT bar = NormalizedRect(RECT{left, top, right, bottom});
    if (dc.RectVisible(bar)) {
        dc.FillSolidRect(bar, m_fill);
        dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
        dc.MoveTo(right, bottom);
        dc.LineTo(right, top);
        dc.LineTo(left, top);
        dc.LineTo(left, bottom);
        dc.LineTo(right, bottom);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_labelColor);
    }
    dc.RestoreDC(-1);
}

void CLBarGraph::AddBar(const CLSingleBar& bar, QWidget* window) {
    auto copy = std::make_unique<CLSingleBar>();
    copy->CopyFrom(bar);
    copy->SetOwnerWindow(window);
    m_bars.push_back(std::move(copy));
    // Passes the current transform on to the new bar; the older ones merely receive the same
    // pointer again.
    SetTransform(m_transform);
}

void CLBarGraph::SetTransform(CLScaleTransform* transform) {
    m_transform = transform;
    for (const auto& bar : m_bars)
        bar->SetTransform(transform);
}

void CLBarGraph::Paint(CDC& dc) {
    for (const auto& bar : m_bars)
        bar->Paint(dc);
}

namespace {
template <typename Query>
double Extreme(const std::vector<std::unique_ptr<CLSingleBar>>& bars, bool maximum, Query query) {
    // Starts beyond any ordinary value so that the first bar replaces it. A graph without bars
    // returns the start itself, -1e36 for a maximum and 1e36 for a minimum, which callers must
    // expect.
    double result = maximum ? -1e36 : 1e36;
    for (const auto& bar : bars)
        result = maximum ? std::max(result, query(*bar)) : std::min(result, query(*bar));
    return result;
}
} // namespace

double CLBarGraph::GetMaxY(const CLScaleTransform*) const {
    return Extreme(m_bars, true, [](const CLSingleBar& b) { return b.m_yTop; });
}

double CLBarGraph::GetMaxX(const CLScaleTransform*) const {
    return Extreme(m_bars, true, [](const CLSingleBar& b) { return b.m_xRight; });
}

double CLBarGraph::GetMinY(const CLScaleTransform*) const {
    return Extreme(m_bars, false, [](const CLSingleBar& b) { return b.m_yBottom; });
}

double CLBarGraph::GetMinX(const CLScaleTransform*) const {
    return Extreme(m_bars, false, [](const CLSingleBar& b) { return b.m_xLeft; });
}
