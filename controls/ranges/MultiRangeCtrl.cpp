#include "controls/ranges/MultiRangeCtrl.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"

#include <QMouseEvent>

namespace {

POINT PointOf(const QMouseEvent& event) {
    const QPoint point = event.position().toPoint();
    return POINT{point.x(), point.y()};
}

} // namespace

CLMultiRangeCtrl::CLMultiRangeCtrl() : m_engine(std::make_unique<CLMultiRangeDraw>(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CLMultiRangeCtrl::~CLMultiRangeCtrl() {
    ReleaseEdgeHover();
}

bool CLMultiRangeCtrl::Create(QWidget* parent, const RECT& rect, UINT id) {
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(ToQRect(rect));
    SetDlgCtrlID(*this, id);
    m_id = id;
    show();
    return true;
}

void CLMultiRangeCtrl::SetScale(int32_t minimum, int32_t maximum) {
    m_engine->SetScale(minimum, maximum);
}

void CLMultiRangeCtrl::AddRange(int32_t id, int32_t lowerLimit, int32_t upperLimit, int32_t minimumWidth) {
    m_engine->AddRange(id, lowerLimit, upperLimit, minimumWidth);
}

bool CLMultiRangeCtrl::SetRange(int32_t id, int32_t begin, int32_t end) {
    CLRange* range = m_engine->Find(id);
    if (!range)
        return false;
    range->m_requestedBegin = begin;
    range->m_requestedEnd = end;
    return true;
}

bool CLMultiRangeCtrl::GetRange(int32_t id, int32_t& begin, int32_t& end) const {
    const CLRange* range = m_engine->Find(id);
    if (!range)
        return false;
    begin = range->m_begin;
    end = range->m_end;
    return true;
}

void CLMultiRangeCtrl::SetUnit(const std::wstring& unit) {
    m_engine->m_unit = unit;
}

RECT CLMultiRangeCtrl::GetRangeRect(int32_t id) const {
    const CLRange* range = m_engine->Find(id);
    return range ? range->Rect(height()) : RECT{0, 0, 0, 0};
}

bool CLMultiRangeCtrl::Validate() {
    const bool unclipped = m_engine->Validate();
    update();
    return unclipped;
}

void CLMultiRangeCtrl::SendCommand(WPARAM wParam, LPARAM lParam) {
    SendMessage(parentWidget(), WM_COMMAND, wParam, lParam);
}

void CLMultiRangeCtrl::ReleaseEdgeHover() {
    if (!m_edgeHover)
        return;
    setCursor(m_previousCursor);
    m_edgeHover = false;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void CLMultiRangeCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_engine->StartDrag(PointOf(*event), m_edgeHover);
    m_dirty = false;
}

void CLMultiRangeCtrl::mouseMoveEvent(QMouseEvent* event) {
    const POINT point = PointOf(*event);
    if (m_engine->IsMoving()) {
        const RECT before = m_engine->MovingRect();
        m_engine->Move(point.x);
        const RECT after = m_engine->MovingRect();
        repaint(ToQRect(InflatedRect(UnionRect(before, after), 2, 0)));
        m_dirty = true;
    } else if (m_engine->IsResizing()) {
        m_engine->EdgeDrag(point.x);
        repaint();
        m_dirty = true;
    } else if (m_engine->HitsEdge(point)) {
        if (!m_edgeHover) {
            m_previousCursor = cursor();
            setCursor(Qt::SizeHorCursor);
            grabMouse();
            m_edgeHover = true;
        }
    } else {
        ReleaseEdgeHover();
    }
}

void CLMultiRangeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_engine->EndDrag();
    if (m_dirty) {
        // Also after a drag that changed nothing: the owner commits what it was told last.
        SendCommand(m_engine->LastNotification(), CLMultiRangeDraw::kFinalNotification);
        m_dirty = false;
    }
}

void CLMultiRangeCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    CLRange* range = m_engine->RangeInside(PointOf(*event));
    if (!range)
        return;
    const RECT rect = range->Rect(height());
    const QPoint topLeft = mapToGlobal(QPoint(rect.left, rect.top));
    const QPoint bottomRight = mapToGlobal(QPoint(rect.right, rect.bottom));
    m_engine->EditRange(*range, RECT{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()});
    update();
}

void CLMultiRangeCtrl::paintEvent(QPaintEvent*) {
    CDC target(*this);
    CDC* dc = m_buffer.GetDC(target, width(), height(), CLR_NONE);
    if (!dc)
        return;
    m_engine->Draw(*dc);
    m_buffer.Flush(target, RECT{0, 0, width(), height()}, true);
}
