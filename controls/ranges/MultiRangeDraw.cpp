#include "controls/ranges/MultiRangeDraw.h"

#include "controls/ranges/MultiRangeCtrl.h"
#include "controls/ranges/RangeTexts.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/dc/WindowHandles.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

void Line(CDC& dc, COLORREF color, LONG x0, LONG y0, LONG x1, LONG y1) {
    dc.SelectPen(LogPen{PS_SOLID, 1, color});
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

} // namespace

int32_t CLScaling::DrawingWidth() const {
    return m_owner ? m_owner->width() - 2 : 0;
}

double CLScaling::Factor() const {
    const int32_t width = DrawingWidth();
    if (width <= 0 || m_maximum == m_minimum)
        return 0.0;
    return double(width) / (m_maximum - m_minimum);
}

int32_t CLScaling::Scaled(double pixels) const {
    const double k = Factor();
    // The rounding step depends on the factor, not on the product.
    return int32_t(std::trunc(pixels)) + (k - std::trunc(k) >= 0.5 ? 1 : 0);
}

int32_t CLScaling::ValueToPixel(int32_t value) const {
    return Factor() == 0.0 ? 0 : Scaled(double(value - m_minimum) * Factor());
}

int32_t CLScaling::LengthToPixels(int32_t length) const {
    return Factor() == 0.0 ? 0 : Scaled(double(length) * Factor());
}

int32_t CLScaling::PixelToValue(int32_t x) const {
    if (Factor() == 0.0)
        return m_minimum;
    const double value = double(m_maximum - m_minimum) / DrawingWidth() * x + m_minimum;
    const double whole = std::trunc(value);
    return int32_t(whole) + ((value - whole) * 10 >= 5 ? 1 : 0);
}

RECT CLRange::Zone(int32_t from, int32_t to, int32_t clientHeight) const {
    return RECT{m_scaling->ValueToPixel(from), 1, m_scaling->ValueToPixel(to), clientHeight - 1};
}

RECT CLRange::Rect(int32_t clientHeight) const {
    return Zone(m_begin, m_end, clientHeight);
}

RECT CLRange::InsideZone(int32_t clientHeight) const {
    return IsNarrow() ? Zone(m_begin + 1, m_end - 1, clientHeight)
                      : Zone(m_begin + 4, m_end - 4, clientHeight);
}

RECT CLRange::BeginEdgeZone(int32_t clientHeight) const {
    return IsNarrow() ? Zone(m_begin - 2, m_begin + 1, clientHeight)
                      : Zone(m_begin - 1, m_begin + 3, clientHeight);
}

RECT CLRange::EndEdgeZone(int32_t clientHeight) const {
    return IsNarrow() ? Zone(m_end - 1, m_end + 2, clientHeight) : Zone(m_end - 3, m_end + 1, clientHeight);
}

CLScaling& CLMultiRangeDraw::Scaling() {
    if (!m_scaling)
        m_scaling = std::make_unique<CLScaling>(m_owner, 0, 100);
    return *m_scaling;
}

int32_t CLMultiRangeDraw::ClientHeight() const {
    return m_owner ? m_owner->height() : 0;
}

void CLMultiRangeDraw::SetScale(int32_t minimum, int32_t maximum) {
    Scaling().SetScale(minimum, maximum);
    m_globalMinimum = minimum;
    m_globalMaximum = maximum;
}

void CLMultiRangeDraw::AddRange(int32_t id, int32_t lowerLimit, int32_t upperLimit, int32_t minimumWidth) {
    const int32_t begin = std::max(m_ranges.empty() ? m_globalMinimum : m_ranges.back()->m_end, lowerLimit);
    const int32_t end = std::min(upperLimit, begin + std::max(minimumWidth, 40));
    if (end > m_globalMaximum)
        return;
    auto range = std::make_unique<CLRange>(id, minimumWidth, lowerLimit, upperLimit, &Scaling());
    range->m_begin = range->m_reportedBegin = range->m_requestedBegin = begin;
    range->m_end = range->m_reportedEnd = range->m_requestedEnd = end;
    m_ranges.push_back(std::move(range));
}

CLRange* CLMultiRangeDraw::Find(int32_t id) const {
    for (const auto& range : m_ranges)
        if (range->m_id == id)
            return range.get();
    return nullptr;
}

size_t CLMultiRangeDraw::IndexOf(const CLRange& range) const {
    for (size_t i = 0; i < m_ranges.size(); ++i)
        if (m_ranges[i].get() == &range)
            return i;
    return m_ranges.size();
}

int32_t CLMultiRangeDraw::LowerBound(const CLRange& range) const {
    const size_t index = IndexOf(range);
    return index == 0 ? m_globalMinimum : m_ranges[index - 1]->m_end;
}

int32_t CLMultiRangeDraw::UpperBound(const CLRange& range) const {
    const size_t index = IndexOf(range);
    return index + 1 >= m_ranges.size() ? m_globalMaximum : m_ranges[index + 1]->m_begin;
}

bool CLMultiRangeDraw::Validate() {
    for (const auto& range : m_ranges) {
        const int32_t begin = std::max(range->m_requestedBegin, range->m_lowerLimit);
        const int32_t end = std::min(range->m_requestedEnd, range->m_upperLimit);
        if (end - begin >= range->m_minimumWidth)
            range->m_begin = begin, range->m_end = end;
    }
    bool unclipped = true;
    for (const auto& range : m_ranges) {
        const int32_t begin = std::max(range->m_begin, LowerBound(*range));
        const int32_t end = std::min(range->m_end, UpperBound(*range));
        unclipped = unclipped && begin == range->m_begin && end == range->m_end;
        range->m_begin = begin, range->m_end = end;
    }
    return unclipped;
}

CLRange* CLMultiRangeDraw::RangeWith(POINT point, RECT (CLRange::*zone)(int32_t) const) const {
    for (const auto& range : m_ranges)
        if (PtInRect(((*range).*zone)(ClientHeight()), point))
            return range.get();
    return nullptr;
}

bool CLMultiRangeDraw::HitsEdge(POINT point) const {
    return RangeWith(point, &CLRange::BeginEdgeZone) || RangeWith(point, &CLRange::EndEdgeZone);
}

bool CLMultiRangeDraw::StartDrag(POINT point, bool overEdge) {
    const int32_t value = Scaling().PixelToValue(point.x);
    if (overEdge) {
        for (const auto& range : m_ranges) {
            const bool begin = PtInRect(range->BeginEdgeZone(ClientHeight()), point);
            if (!begin && !PtInRect(range->EndEdgeZone(ClientHeight()), point))
                continue;
            m_resizing = range.get();
            range->m_edgeMode = begin ? 1 : 2;
            range->m_edgeGrab = value;
            range->m_beginOffset = value - range->m_begin;
            range->m_endOffset = range->m_end - value;
            return true;
        }
        return false;
    }
    m_moving = RangeInside(point);
    if (!m_moving)
        return false;
    m_moving->m_moveGrab = value;
    m_moving->m_moveGrabOffset = value - m_moving->m_begin;
    return true;
}

RECT CLMultiRangeDraw::MovingRect() const {
    return m_moving ? m_moving->Rect(ClientHeight()) : RECT{0, 0, 0, 0};
}

void CLMultiRangeDraw::Move(int32_t x) {
    if (!m_moving)
        return;
    CLRange& range = *m_moving;
    const int32_t value = Scaling().PixelToValue(x);
    if (value == range.m_moveGrab)
        return;
    const int32_t width = range.Width();
    const int32_t begin = range.m_begin + (value - range.m_moveGrab);
    const int32_t end = range.m_end + (value - range.m_moveGrab);
    const int32_t low = std::max(LowerBound(range), range.m_lowerLimit);
    const int32_t high = std::min(UpperBound(range), range.m_upperLimit);
    if (low < begin && begin < high && low < end && end < high) {
        range.m_begin = begin, range.m_end = end;
        range.m_moveGrab = range.m_moveGrabOffset + begin;
    } else if (begin < low) {
        range.m_begin = low, range.m_end = low + width;
    } else if (end > high) {
        range.m_end = high, range.m_begin = high - width;
    }
    ReportIfChanged(range);
}

void CLMultiRangeDraw::EdgeDrag(int32_t x) {
    if (!m_resizing)
        return;
    CLRange& range = *m_resizing;
    const int32_t value = Scaling().PixelToValue(x);
    if (value == range.m_edgeGrab)
        return;
    if (range.m_edgeMode == 1) {
        const int32_t low = std::max(LowerBound(range), range.m_lowerLimit);
        const int32_t begin = range.m_begin + (value - range.m_edgeGrab);
        const int32_t highest = range.m_end - range.m_minimumWidth;
        if (low < begin && begin < highest) {
            range.m_begin = begin;
            range.m_edgeGrab = range.m_beginOffset + begin;
        } else if (begin < low) {
            range.m_begin = low;
        } else if (begin >= highest) {
            range.m_begin = highest;
        }
    } else if (range.m_edgeMode == 2) {
        const int32_t high = std::min(range.m_upperLimit, UpperBound(range));
        const int32_t end = range.m_end + (value - range.m_edgeGrab);
        const int32_t lowest = range.m_begin + range.m_minimumWidth;
        if (lowest < end && end < high) {
            range.m_end = end;
            range.m_edgeGrab = end - range.m_endOffset;
        } else if (end > high) {
            range.m_end = high;
        } else if (end <= lowest) {
            range.m_end = lowest;
        }
    }
    ReportIfChanged(range);
}

void CLMultiRangeDraw::EndDrag() {
    if (m_resizing)
        m_resizing->m_edgeMode = 0;
    m_moving = nullptr;
    m_resizing = nullptr;
}

void CLMultiRangeDraw::ReportIfChanged(CLRange& range) {
    if (range.m_begin == range.m_reportedBegin && range.m_end == range.m_reportedEnd)
        return;
    range.m_reportedBegin = range.m_begin;
    range.m_reportedEnd = range.m_end;
    Notify(range, LPARAM(platform::HandleOf(m_owner).value));
}

void CLMultiRangeDraw::Notify(const CLRange& range, LPARAM lParam) {
    if (!m_owner)
        return;
    m_lastNotification = (WPARAM(DWORD(range.m_id) & 0xFFFF) << 16) | m_owner->GetControlId();
    m_owner->SendCommand(m_lastNotification, lParam);
}

void CLMultiRangeDraw::EditRange(CLRange& range, const RECT& screenRect) {
    m_dialog = std::make_unique<CLDlgRangeProps>();
    m_dialog->SetBeginText(std::to_wstring(range.m_begin));
    m_dialog->SetEndText(std::to_wstring(range.m_end));
    m_dialog->SetAnchor(screenRect);
    m_dialog->SetUnit(m_unit);
    if (m_dialog->DoModal() != IDOK)
        return;
    int32_t begin = range.m_begin;
    int32_t end = range.m_end;
    ParseWholeInteger(m_dialog->GetBeginText(), begin);
    ParseWholeInteger(m_dialog->GetEndText(), end);
    begin = std::max({begin, LowerBound(range), range.m_lowerLimit});
    end = std::min({end, UpperBound(range), range.m_upperLimit});
    if (end - begin < range.m_minimumWidth)
        return;
    range.m_begin = range.m_reportedBegin = begin;
    range.m_end = range.m_reportedEnd = end;
    Notify(range, kFinalNotification);
}

void CLMultiRangeDraw::DrawBackground(CDC& dc, const RECT& client) const {
    const auto [l, t, r, b] = client;
    dc.SelectBrush(LogBrush{false, GetSysColor(COLOR_BTNHIGHLIGHT)});
    dc.SelectPen(LogPen{PS_SOLID, 1, kBlack});
    dc.Rectangle(client);
    // A sunken border on the outermost pixels.
    Line(dc, kBlack, l, t, r, t);
    Line(dc, kBlack, l, t, l, b);
    Line(dc, kWhite, l, b - 1, r, b - 1);
    Line(dc, kWhite, r - 1, t, r - 1, b);
}

void CLMultiRangeDraw::Draw(CDC& dc) {
    if (!m_owner)
        return;
    const RECT client{0, 0, m_owner->width(), m_owner->height()};
    dc.SaveDC();
    DrawBackground(dc, client);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    LONG previousRight = 0;
    for (const auto& range : m_ranges) {
        const RECT rect = range->Rect(client.bottom);
        const bool wide = range->Width() > 6;
        const LONG endPixel = Scaling().ValueToPixel(range->m_end);
        const LONG left = std::max(rect.left, previousRight);
        const LONG right = wide ? endPixel : rect.left + Scaling().LengthToPixels(range->Width());
        const LONG top = rect.top;
        const LONG bottom = rect.bottom;
        dc.SelectBrush(LogBrush{false, face});
        dc.SelectPen(LogPen{PS_SOLID, 1, wide ? face : kBlack});
        dc.Rectangle(RECT{left, top, right, bottom});
        if (wide) {
            Line(dc, kWhite, left + 1, top + 1, right - 1, top + 1);
            Line(dc, kWhite, left + 1, top + 1, left + 1, bottom - 1);
            Line(dc, kBlack, left + 1, bottom - 1, endPixel, bottom - 1);
            Line(dc, kBlack, left + 2, bottom - 2, right, bottom - 2);
            Line(dc, kBlack, right - 1, top + 1, right - 1, bottom);
            Line(dc, kBlack, right - 2, top + 2, right - 2, bottom);
        }
        previousRight = right;
    }
    dc.RestoreDC(-1);
}
