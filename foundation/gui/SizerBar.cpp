/*
 * Runs a splitter drag between two panes. A press records the start, computes the limits and shows
 * the overlay; moves shift only the overlay's rectangle; the release sends the distance to the
 * parent, which has to do the actual layout. Release, Escape and loss of focus all finish in
 * EndDrag, and m_dragging tells the handlers whether a drag is on.
 */
#include "foundation/gui/SizerBar.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>
#include <climits>

namespace {

POINT PointOf(const QMouseEvent& event) {
    const QPoint at = event.position().toPoint();
    return POINT{at.x(), at.y()};
}

// QRect::right() is the last pixel inside, so the excluded edge is computed from the width: left
// 10 and width 5 give 15, not 14.
RECT RectOf(const QRect& rect) {
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

CSizerBar::CSizerBar() = default;

CSizerBar::~CSizerBar() {
    // The parent may have destroyed the overlay already; the QPointer is then null and the delete
    // does nothing.
    delete m_overlay;
}

bool CSizerBar::Create(QWidget& parent, CWinMgr& winMgr, UINT id, const RECT& rect) {
    m_winMgr = &winMgr;
    setParent(&parent);
    SetDlgCtrlID(*this, id);
    setGeometry(ToQRect(NormalizedRect(rect)));
    // The bar takes the focus itself when a drag starts, after noting who had it.
    setFocusPolicy(Qt::NoFocus);
    delete m_overlay;
    m_overlay =
        new CTrackerOverlay(parent, [this](CDC& dc, const RECT& tracker) { DrawTracker(dc, tracker); });
    show();
    return true;
}

bool CSizerBar::IsHorizontal() {
    // Decided once from the bar's shape and then kept, so later resizing does not turn it. Without
    // a parent the answer is false and nothing is stored.
    if (m_orientation < 0 && parentWidget())
        m_orientation = width() > height() ? 1 : 0;
    return m_orientation == 1;
}

// Zeroing the other coordinate makes every difference between two restricted points zero across
// the axis.
POINT CSizerBar::RestrictToAxis(POINT point) {
    return IsHorizontal() ? POINT{0, point.y} : POINT{point.x, 0};
}

POINT CSizerBar::Clamp(POINT point) const {
    point.x = std::min(std::max(point.x, m_limit.left), m_limit.right);
    point.y = std::min(std::max(point.y, m_limit.top), m_limit.bottom);
    return point;
}

void CSizerBar::ComputeLimit(POINT mouse) {
    // Half the integer extremes stand for no limit and leave room for adding coordinates without
    // overflow. They stay in force when the bar has no layout entry or lacks a neighbour on either
    // side.
    m_limit = RECT{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    QWidget* parent = parentWidget();
    WINRECT* entry = m_winMgr && parent ? m_winMgr->FindWindowEntry(GetDlgCtrlID(*this)) : nullptr;
    if (!entry || !entry->prev || !entry->next)
        return;
    const WINRECT& before = *entry->prev;
    const WINRECT& after = *entry->next;
    SIZEINFO b{};
    SIZEINFO a{};
    m_winMgr->GetSizeInfo(b, entry->prev, *parent);
    m_winMgr->GetSizeInfo(a, entry->next, *parent);
    // The bar's rectangle may range from where its leading edge leaves the pane before it within its
    // limits to where its trailing edge does so for the pane after it.
    const LONG w = width();
    const LONG h = height();
    // Example across x: the pane before starts at 0 with sizes 50 to 400, the pane after ends at
    // 500 with sizes 80 to 1000, and the bar is 4 wide. The left limit is max(50, -504) = 50 and
    // the right one min(404, 420) = 404.
    RECT limit{std::max(before.rc.left + b.szMin.cx, after.rc.right - a.szMax.cx - w),
               std::max(before.rc.top + b.szMin.cy, after.rc.bottom - a.szMax.cy - h),
               std::min(before.rc.left + b.szMax.cx + w, after.rc.right - a.szMin.cx),
               std::min(before.rc.top + b.szMax.cy + h, after.rc.bottom - a.szMin.cy)};
    // Into the bar's own coordinates, in which mouse events arrive. With the bar at 200, the 50 to
    // 404 above become -150 to 204; a press at 1 then lets the mouse range from -149 to 201, which
    // puts the bar's left edge between 50 and 400.
    limit = OffsetRect(limit, -x(), -y());
    // From the bar's rectangle to the mouse point that drags it.
    m_limit = RECT{limit.left + mouse.x, limit.top + mouse.y, limit.right - (w - mouse.x),
                   limit.bottom - (h - mouse.y)};
}

void CSizerBar::DrawTracker(CDC& dc, const RECT& rect) {
    dc.SaveDC();
    dc.SelectBrush(LogBrush{false, GetSysColor(COLOR_3DFACE)});
    dc.PatBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
    dc.RestoreDC(-1);
}

void CSizerBar::ShowTracker() {
    if (!m_overlay)
        return;
    // The tracking rectangle is kept in screen coordinates, while the overlay is placed in those
    // of its parent.
    const QPoint topLeft =
        m_overlay->parentWidget()->mapFromGlobal(QPoint(m_trackRect.left, m_trackRect.top));
    m_overlay->Show(
        RECT{topLeft.x(), topLeft.y(), topLeft.x() + Width(m_trackRect), topLeft.y() + Height(m_trackRect)});
}

void CSizerBar::enterEvent(QEnterEvent* event) {
    setCursor(IsHorizontal() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    QWidget::enterEvent(event);
}

void CSizerBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_dragging) {
        QWidget::mousePressEvent(event);
        return;
    }
    const POINT mouse = PointOf(*event);
    m_dragging = true;
    m_startPoint = m_lastPoint = RestrictToAxis(mouse);
    m_trackRect = RectOf(QRect(mapToGlobal(QPoint(0, 0)), size()));
    // Takes the unrestricted point, since the limits on both axes depend on where the bar was
    // gripped.
    ComputeLimit(mouse);
    ShowTracker();
    // Read before setFocus, or it would name the bar itself. The bar needs the focus for Escape
    // and the loss of focus to reach it.
    m_previousFocus = QApplication::focusWidget();
    setFocus(Qt::MouseFocusReason);
}

void CSizerBar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    // Clamping comes first: done after the restriction, it could pull the zeroed coordinate to a
    // limit and shift the rectangle across the axis. As the clamped point becomes m_lastPoint,
    // overshoot beyond a limit does not accumulate.
    const POINT point = RestrictToAxis(Clamp(PointOf(*event)));
    m_trackRect = OffsetRect(m_trackRect, point.x - m_lastPoint.x, point.y - m_lastPoint.y);
    ShowTracker();
    m_lastPoint = point;
}

void CSizerBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    const POINT point = RestrictToAxis(Clamp(PointOf(*event)));
    const UINT id = GetDlgCtrlID(*this);
    EndDrag();
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    NMWINMGR notification{};
    notification.hdr = NMHDR{nullptr, id, NMWINMGR::SIZEBAR_MOVED};
    notification.ptMoved = POINT{point.x - m_startPoint.x, point.y - m_startPoint.y};
    CWinMgrEvent moved(id, notification);
    // Sent after EndDrag, so the parent may move or resize the bar in its handler with no drag
    // pending. It is sent for a zero distance too.
    QCoreApplication::sendEvent(parent, &moved);
}

void CSizerBar::keyPressEvent(QKeyEvent* event) {
    if (m_dragging && event->key() == Qt::Key_Escape)
        CancelDrag();
    else
        QWidget::keyPressEvent(event);
}

void CSizerBar::focusOutEvent(QFocusEvent* event) {
    CancelDrag();
    QWidget::focusOutEvent(event);
}

void CSizerBar::CancelDrag() {
    if (m_dragging)
        EndDrag();
}

void CSizerBar::EndDrag() {
    // The flag goes first: giving the focus back must not cancel the drag a second time.
    m_dragging = false;
    if (m_overlay)
        m_overlay->hide();
    // The QPointer is null if that widget was destroyed during the drag; the bar then just gives
    // up the focus.
    if (m_previousFocus && m_previousFocus != this)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
    m_previousFocus = nullptr;
}
