#include "controls/ranges/SliderDrawStrategy.h"

#include "controls/ranges/RangeSliderControl.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"

#include <cmath>

namespace {

// The cursor last chosen by any slider: a press keeps it until it ends.
Qt::CursorShape g_lastCursor = Qt::ArrowCursor;

bool HasArea(const RECT& rect) {
    return rect.right != rect.left && rect.bottom != rect.top;
}

RECT Deflated(const RECT& rect, LONG by) {
    return InflatedRect(rect, -by, -by);
}

void FillFace(CDC& dc, const RECT& rect, int32_t depth) {
    FillBevel(dc, rect, depth, true, GetSysColor(COLOR_BTNFACE));
}

void FrameRect(CDC& dc, const RECT& rect) {
    dc.SaveDC();
    dc.SelectBrush(LogBrush{true});
    dc.Rectangle(rect);
    dc.RestoreDC(-1);
}

void FillGrip(CDC& dc, const RECT& grip) {
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 1, text});
    dc.SelectBrush(LogBrush{false, text});
    dc.Rectangle(grip);
    dc.RestoreDC(-1);
}

} // namespace

void CLSliderDrawStrategy::SetClientRect(const RECT& rect) {
    m_client = rect;
    Layout();
}

double CLSliderDrawStrategy::ValuePerPixel() const {
    const double span = m_owner ? m_owner->GetSpan() : 0.0;
    if (span == 0.0 || m_trackLength == 0)
        return 0.0;
    return span / m_trackLength;
}

int32_t CLSliderDrawStrategy::LengthToPixels(double length) const {
    const double span = m_owner ? m_owner->GetSpan() : 0.0;
    // An empty scale puts every value at the track's start.
    if (span == 0.0)
        return 0;
    return int32_t(std::trunc(length * m_trackLength / span));
}

int32_t CLSliderDrawStrategy::ValueToPixels(double value) const {
    return m_owner ? LengthToPixels(value - m_owner->GetMinimum()) : 10;
}

bool CLSliderDrawStrategy::HitBar(POINT point) const {
    if (HasArea(m_bar))
        return PtInRect(m_bar, point);
    RECT bar = m_upperHandle;
    if (m_lowerHandle.top == m_upperHandle.top && m_lowerHandle.bottom == m_upperHandle.bottom) {
        const LONG quarter = Height(bar) / 4;
        bar.top += quarter;
        bar.bottom -= quarter;
    }
    return PtInRect(bar, point);
}

bool CLSliderDrawStrategy::HitLowArrow(POINT point) const {
    return PtInRect(m_lowArrow, point);
}

bool CLSliderDrawStrategy::HitHighArrow(POINT point) const {
    return PtInRect(m_highArrow, point);
}

bool CLSliderDrawStrategy::HitLowPage(POINT point) const {
    return PtInRect(m_lowPage, point);
}

bool CLSliderDrawStrategy::HitHighPage(POINT point) const {
    return PtInRect(m_highPage, point);
}

Qt::CursorShape CLSliderDrawStrategy::GetCursor(POINT point) {
    if (m_owner && m_owner->GetMode() != CLRangeControl::ModeNone)
        return g_lastCursor;
    const bool onHandle = PtInRect(m_lowerHandle, point) || PtInRect(m_upperHandle, point);
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (m_lowerHandle == m_upperHandle)
        cursor = onHandle ? m_handleCursor : Qt::CrossCursor;
    else if (HitBar(point))
        cursor = Qt::CrossCursor;
    else if (onHandle)
        cursor = m_handleCursor;
    g_lastCursor = cursor;
    return cursor;
}

void CLSliderDrawStrategy::Paint(CDC& target, bool smallUpPressed, bool smallDownPressed, bool largeUpPressed,
                                 bool largeDownPressed) {
    CDC* dc = m_buffer.GetDC(target, Width(m_client), Height(m_client), CLR_NONE);
    if (!dc)
        return;
    if (dc->RectVisible(m_client)) {
        DrawBackground(*dc);
        DrawRange(*dc);
    }
    if (HasArea(m_highArrow) && dc->RectVisible(m_highArrow)) {
        FillFace(*dc, m_highArrow, smallUpPressed ? -2 : 2);
        DrawHighArrow(*dc);
    }
    if (HasArea(m_lowArrow) && dc->RectVisible(m_lowArrow)) {
        FillFace(*dc, m_lowArrow, smallDownPressed ? -2 : 2);
        DrawLowArrow(*dc);
    }
    const auto shadePage = [dc](const RECT& page, const RECT& arrow) {
        if (!dc->RectVisible(page))
            return;
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        dc->SaveDC();
        dc->SelectPen(LogPen{PS_SOLID, 1, shadow});
        dc->SelectBrush(LogBrush{false, shadow});
        dc->ExcludeClipRect(arrow);
        dc->Rectangle(page);
        dc->RestoreDC(-1);
    };
    if (largeUpPressed)
        shadePage(m_highPage, m_highArrow);
    if (largeDownPressed)
        shadePage(m_lowPage, m_lowArrow);
    m_buffer.Flush(target, m_client, true);
}

void CLSliderDrawStrategy::DrawBackground(CDC& dc) {
    const RECT area = InflatedRect(m_client, 1, 1);
    dc.SaveDC();
    dc.SelectBrush(CreateDitherBrush(GetSysColor(COLOR_MENU), GetSysColor(COLOR_BTNHIGHLIGHT)));
    dc.PatBlt(area.left, area.top, Width(area), Height(area), PATCOPY);
    dc.RestoreDC(-1);
}

void CLSliderDrawStrategy::DrawRange(CDC& dc) {
    const bool lowerVisible = dc.RectVisible(m_lowerHandle);
    const bool upperVisible = dc.RectVisible(m_upperHandle);
    if (!dc.RectVisible(m_bar) && !lowerVisible && !upperVisible)
        return;
    const RECT handles = UnionRect(m_lowerHandle, m_upperHandle);
    FillFace(dc, UnionRect(m_bar, handles), 1);
    if (!RectsIntersect(m_lowerHandle, m_upperHandle)) {
        if (lowerVisible)
            FillFace(dc, m_lowerHandle, 2);
        if (upperVisible)
            FillFace(dc, m_upperHandle, 2);
    } else {
        FillFace(dc, handles, 2);
    }
    if (lowerVisible)
        DrawHandle(dc, m_lowerHandle);
    if (upperVisible)
        DrawHandle(dc, m_upperHandle);
}

CLSliderDrawStrategyX::CLSliderDrawStrategyX(CLRangeControl* owner) : CLSliderDrawStrategy(owner) {
    m_handleCursor = Qt::SizeHorCursor;
}

void CLSliderDrawStrategyX::Layout() {
    const RECT d = Deflated(m_client, 1);
    const LONG s = m_arrowSize < 0 ? Height(d) : m_arrowSize;
    m_lowArrow = RECT{d.left, d.top, d.left + s, d.bottom};
    m_highArrow = RECT{d.right - s, d.top, d.right, d.bottom};
    m_trackLength = Width(d) - 2 * s;
    const LONG left = m_lowArrow.right + ValueToPixels(m_owner ? m_owner->GetLower() : 0.0);
    const LONG width = LengthToPixels(m_owner ? m_owner->GetWidth() : 0.0);
    m_bar = NormalizedRect(RECT{left, d.top, left + width, d.bottom});
    m_lowerHandle = RECT{m_bar.left - 10, m_bar.top, m_bar.left + 10, m_bar.bottom};
    m_upperHandle = RECT{m_bar.right - 10, m_bar.top, m_bar.right + 10, m_bar.bottom};
    m_lowPage = NormalizedRect(RECT{m_lowArrow.right + 1, d.top, m_lowerHandle.left - 1, d.bottom});
    m_highPage = NormalizedRect(RECT{m_upperHandle.right + 1, d.top, m_highArrow.left - 1, d.bottom});
}

bool CLSliderDrawStrategyX::HitLowerHandle(POINT point) const {
    if (!PtInRect(m_lowerHandle, point))
        return false;
    if (m_lowerHandle.left == m_upperHandle.left && m_lowerHandle.right == m_upperHandle.right)
        return point.x < m_lowerHandle.left + 3 * Width(m_lowerHandle) / 4;
    return true;
}

bool CLSliderDrawStrategyX::HitUpperHandle(POINT point) const {
    if (!PtInRect(m_upperHandle, point))
        return false;
    if (m_lowerHandle.left == m_upperHandle.left && m_lowerHandle.right == m_upperHandle.right)
        return point.x >= m_upperHandle.left + Width(m_upperHandle) / 4;
    return true;
}

void CLSliderDrawStrategyX::FrameLowArrow(CDC& dc) {
    FrameRect(dc, RECT{m_lowArrow.left, m_lowArrow.top, m_lowArrow.right + 1, m_lowArrow.bottom + 1});
}

void CLSliderDrawStrategyX::FrameHighArrow(CDC& dc) {
    FrameRect(dc, RECT{m_highArrow.left, m_highArrow.top, m_highArrow.right + 1, m_highArrow.bottom + 1});
}

double CLSliderDrawStrategyX::PixelsToValue(int32_t dx, int32_t) const {
    return dx * ValuePerPixel();
}

void CLSliderDrawStrategyX::DrawHandle(CDC& dc, const RECT& handle) {
    const LONG middle = (handle.left + handle.right) / 2;
    const LONG quarter = Height(handle) / 4;
    RECT grip{middle - 1, handle.top + quarter, middle + 1, handle.bottom - quarter};
    if (Width(handle) < 2)
        grip.left = handle.left, grip.right = handle.right;
    FillGrip(dc, grip);
}

void CLSliderDrawStrategyX::DrawLowArrow(CDC& dc) {
    DrawArrowLeft(dc, m_lowArrow);
}

void CLSliderDrawStrategyX::DrawHighArrow(CDC& dc) {
    DrawArrowRight(dc, m_highArrow);
}

CLSliderDrawStrategyY::CLSliderDrawStrategyY(CLRangeControl* owner) : CLSliderDrawStrategy(owner) {
    m_handleCursor = Qt::SizeVerCursor;
    m_secondCursor = Qt::UpArrowCursor;
}

void CLSliderDrawStrategyY::Layout() {
    const RECT c = m_client;
    const RECT d = Deflated(c, 1);
    const LONG s = m_arrowSize < 0 ? Width(c) : m_arrowSize;
    m_highArrow = RECT{c.left, c.top, c.right, c.top + s};
    m_lowArrow = RECT{c.left, c.bottom - s, c.right, c.bottom};
    m_trackLength = Height(c) - 2 * s;
    // Values grow upwards from the low arrow.
    const LONG upper = m_lowArrow.top - ValueToPixels(m_owner ? m_owner->GetUpper() : 0.0);
    const LONG lower = m_lowArrow.top - ValueToPixels(m_owner ? m_owner->GetLower() : 0.0);
    m_bar = NormalizedRect(RECT{d.left, upper, d.right, lower});
    m_upperHandle = RECT{d.left, upper - 10, d.right, upper + 10};
    m_lowerHandle = RECT{d.left, lower - 10, d.right, lower + 10};
    m_highPage = RECT{d.left, m_highArrow.bottom + 1, d.right, upper - 11};
    m_lowPage = RECT{d.left, lower + 11, d.right, m_lowArrow.top - 1};
}

bool CLSliderDrawStrategyY::HitLowerHandle(POINT point) const {
    if (!PtInRect(m_lowerHandle, point))
        return false;
    if (m_lowerHandle.top == m_upperHandle.top && m_lowerHandle.bottom == m_upperHandle.bottom)
        return point.y >= m_lowerHandle.bottom - Height(m_lowerHandle) / 4;
    return true;
}

bool CLSliderDrawStrategyY::HitUpperHandle(POINT point) const {
    if (!PtInRect(m_upperHandle, point))
        return false;
    if (m_lowerHandle.top == m_upperHandle.top && m_lowerHandle.bottom == m_upperHandle.bottom)
        return point.y < m_upperHandle.top + Height(m_upperHandle) / 4;
    return true;
}

void CLSliderDrawStrategyY::FrameLowArrow(CDC& dc) {
    FrameRect(dc, m_lowArrow);
}

void CLSliderDrawStrategyY::FrameHighArrow(CDC& dc) {
    FrameRect(dc, m_highArrow);
}

double CLSliderDrawStrategyY::PixelsToValue(int32_t, int32_t dy) const {
    return -dy * ValuePerPixel();
}

void CLSliderDrawStrategyY::DrawHandle(CDC& dc, const RECT& handle) {
    const LONG middle = (handle.top + handle.bottom) / 2;
    const LONG quarter = Width(handle) / 4;
    RECT grip{handle.left + quarter, middle - 1, handle.right - quarter, middle + 1};
    if (Height(handle) < 2)
        grip.top = handle.top, grip.bottom = handle.bottom;
    FillGrip(dc, grip);
}

void CLSliderDrawStrategyY::DrawLowArrow(CDC& dc) {
    DrawArrowDown(dc, m_lowArrow);
}

void CLSliderDrawStrategyY::DrawHighArrow(CDC& dc) {
    DrawArrowUp(dc, m_highArrow);
}
