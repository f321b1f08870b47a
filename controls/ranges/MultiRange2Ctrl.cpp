#include "controls/ranges/MultiRange2Ctrl.h"

#include "controls/ranges/DlgItemReplacement.h"
#include "controls/ranges/DlgRangeProps.h"
#include "controls/ranges/RangeTexts.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DisplayBuffer.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/classlib/Format.h"

#include <QMouseEvent>
#include <cmath>

namespace MultiRange2 {
namespace {

// The last pointer position a drag handled, shared by every control of this kind.
POINT g_lastHandledPoint{-1, -1};

CDisplayBuffer& SharedBuffer() {
    static CDisplayBuffer buffer;
    return buffer;
}

POINT PointOf(const QMouseEvent& event) {
    const QPoint point = event.position().toPoint();
    return POINT{point.x(), point.y()};
}

} // namespace

CMRRange* CMRRanges::Add() {
    m_ranges.push_back(std::make_unique<CMRRange>(this));
    return m_ranges.back().get();
}

CMultiRangeCtrl::CMultiRangeCtrl() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CMultiRangeCtrl::~CMultiRangeCtrl() {
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

bool CMultiRangeCtrl::SubclassOnDlgItem(QWidget* parent, UINT id) {
    return ReplaceDlgItem(*this, parent, id);
}

CMRRanges& CMultiRangeCtrl::GetRanges() {
    if (!m_ranges)
        m_ranges = std::make_unique<CMRRanges>(this);
    return *m_ranges;
}

CMRDrawStrategy& CMultiRangeCtrl::Strategy() {
    if (!m_strategy) {
        m_strategy = std::make_unique<CMRDrawStrategyHorizontal>();
        m_strategy->SetControl(this);
    }
    return *m_strategy;
}

void CMultiRangeCtrl::Refresh() {
    repaint();
}

int32_t CMultiRangeCtrl::IndexOf(const CMRRange* range) const {
    if (!m_ranges)
        return -1;
    for (size_t i = 0; i < m_ranges->GetSize(); ++i)
        if (m_ranges->GetAt(i) == range)
            return int32_t(i);
    return -1;
}

double CMultiRangeCtrl::Snap(double value) const {
    if (m_snapStep == 0.0)
        return value;
    return std::trunc((value - m_snapOrigin) / m_snapStep + 0.5) * m_snapStep + m_snapOrigin;
}

double CMultiRangeCtrl::LimitBegin(const CMRRange& range, double delta, bool whole) const {
    double begin = std::clamp(range.Begin() + delta, m_minimum, std::max(m_minimum, m_maximum));
    if (!whole && begin > range.End() - m_minimumWidth)
        begin = range.End() - m_minimumWidth;
    if (m_noOverlap)
        for (size_t i = 0; i < m_ranges->GetSize(); ++i) {
            const CMRRange& other = *m_ranges->GetAt(i);
            if (&other != &range && begin < other.End() && other.End() < range.End())
                begin = other.End();
        }
    return begin - range.Begin();
}

double CMultiRangeCtrl::LimitEnd(const CMRRange& range, double delta, bool whole) const {
    double end = std::clamp(range.End() + delta, m_minimum, std::max(m_minimum, m_maximum));
    if (!whole && end < range.Begin() + m_minimumWidth)
        end = range.Begin() + m_minimumWidth;
    if (m_noOverlap)
        for (size_t i = 0; i < m_ranges->GetSize(); ++i) {
            const CMRRange& other = *m_ranges->GetAt(i);
            if (&other != &range && range.Begin() < other.Begin() && other.Begin() < end)
                end = other.Begin();
        }
    return end - range.End();
}

void CMultiRangeCtrl::DragBegin(CMRRange& range, double value) {
    const double delta = LimitBegin(range, value - range.Begin(), false);
    if (delta == 0.0)
        return;
    range.SetBegin(Snap(range.Begin() + delta));
    Refresh();
    Notify(kCodeChanged, range);
}

void CMultiRangeCtrl::DragEnd(CMRRange& range, double value) {
    const double delta = LimitEnd(range, value - range.End(), false);
    if (delta == 0.0)
        return;
    range.SetEnd(Snap(range.End() + delta));
    Refresh();
    Notify(kCodeChanged, range);
}

void CMultiRangeCtrl::DragWhole(CMRRange& range, double value) {
    const double delta = LimitEnd(range, LimitBegin(range, value - range.Begin(), true), true);
    if (delta == 0.0)
        return;
    range.SetBegin(Snap(range.Begin() + delta));
    range.SetEnd(Snap(range.End() + delta));
    Refresh();
    Notify(kCodeChanged, range);
}

CMRRange* CMultiRangeCtrl::HitTest(POINT point, int32_t& kind) {
    kind = HitNone;
    CMRRanges& ranges = GetRanges();
    for (size_t i = 0; i < ranges.GetSize(); ++i) {
        kind = Strategy().HitTest(*ranges.GetAt(i), point.x, point.y);
        if (kind != HitNone)
            return ranges.GetAt(i);
    }
    return nullptr;
}

LRESULT CMultiRangeCtrl::Notify(UINT code, const CMRRange& range, const RECT* rect) {
    const UINT id = GetDlgCtrlID(*this);
    NMMULTIRANGE record{{this, id, code}, IndexOf(&range), rect ? *rect : RECT{0, 0, 0, 0}};
    return SendMessage(parentWidget(), WM_NOTIFY, WPARAM(id), PointerParam(&record));
}

void CMultiRangeCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const POINT point = PointOf(*event);
    int32_t kind = HitNone;
    CMRRange* range = HitTest(point, kind);
    if (!range)
        return;
    m_dragged = range;
    m_dragKind = kind;
    m_pressPoint = point;
    const RECT rect = Strategy().RangeRect(*range);
    m_grabOffset = (kind == HitEnd ? rect.right : rect.left) - Strategy().AxisCoordinate(point);
    grabMouse();
}

void CMultiRangeCtrl::mouseMoveEvent(QMouseEvent* event) {
    const POINT point = PointOf(*event);
    if (m_dragKind == HitNone) {
        UpdateCursor(point);
        return;
    }
    if (QWidget::mouseGrabber() != this || !(event->buttons() & Qt::LeftButton))
        return;
    if (point == m_pressPoint || point == g_lastHandledPoint)
        return;
    g_lastHandledPoint = point;
    m_pressPoint = POINT{-1, -1};
    const double value = Strategy().PixelToValue(Strategy().AxisCoordinate(point) + m_grabOffset);
    if (m_dragKind == HitBegin)
        DragBegin(*m_dragged, value);
    else if (m_dragKind == HitEnd)
        DragEnd(*m_dragged, value);
    else
        DragWhole(*m_dragged, value);
}

void CMultiRangeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_dragKind == HitNone)
        return;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    const POINT point = PointOf(*event);
    if (!(point == m_pressPoint))
        Notify(kCodeDragEnded, *m_dragged);
    m_dragKind = HitNone;
    m_dragged = nullptr;
}

void CMultiRangeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    int32_t kind = HitNone;
    CMRRange* range = HitTest(PointOf(*event), kind);
    if (!range)
        return;
    const RECT rect = Strategy().RangeRect(*range);
    // A parent that answers takes the double-click itself.
    if (Notify(kCodeDoubleClicked, *range, &rect) == 0)
        EditRange(*range);
}

void CMultiRangeCtrl::EditRange(CMRRange& range) {
    const RECT rect = Strategy().RangeRect(range);
    const QPoint topLeft = mapToGlobal(QPoint(rect.left, rect.top));
    const QPoint bottomRight = mapToGlobal(QPoint(rect.right, rect.bottom));
    CLDlgRangeProps dialog;
    dialog.SetAnchor(RECT{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()});
    dialog.SetBeginText(platform::Format(L"%g", range.Begin()));
    dialog.SetEndText(platform::Format(L"%g", range.End()));
    dialog.SetUnit(m_unit);
    // Only OK applies: a cancelled dialog changes nothing and tells nothing.
    if (dialog.DoModal() != IDOK)
        return;
    const double begin = ParseLeadingDouble(dialog.GetBeginText());
    const double end = ParseLeadingDouble(dialog.GetEndText());
    if (begin < range.Begin()) {
        DragBegin(range, begin);
        DragEnd(range, end);
    } else {
        DragEnd(range, end);
        DragBegin(range, begin);
    }
    Refresh();
    Notify(kCodeChanged, range);
    Notify(kCodeDragEnded, range);
}

void CMultiRangeCtrl::UpdateCursor(POINT point) {
    int32_t kind = HitNone;
    HitTest(point, kind);
    if (const auto shape = Strategy().CursorForHit(kind))
        setCursor(*shape);
    else
        unsetCursor();
}

void CMultiRangeCtrl::paintEvent(QPaintEvent*) {
    CDC target(*this);
    const RECT client{0, 0, width(), height()};
    CDC* dc = SharedBuffer().GetDC(target, client.right, client.bottom, CLR_NONE);
    if (!dc)
        return;
    CMRDrawStrategy& strategy = Strategy();
    CMRRanges& ranges = GetRanges();
    strategy.DrawBackground(*dc, client);
    dc->SaveDC();
    dc->IntersectClipRect(strategy.InnerRect());
    for (size_t i = 0; i < ranges.GetSize(); ++i)
        strategy.DrawOuterArrows(*dc, *ranges.GetAt(i));
    for (size_t i = 0; i < ranges.GetSize(); ++i)
        strategy.DrawBody(*dc, *ranges.GetAt(i));
    for (size_t i = 0; i < ranges.GetSize(); ++i)
        strategy.DrawInnerArrows(*dc, *ranges.GetAt(i));
    dc->RestoreDC(-1);
    SharedBuffer().Flush(target, client, true);
}

} // namespace MultiRange2
