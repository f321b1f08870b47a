/*
 * Paints a button bar, tracks the marker of a dragged button and passes presses on to the host.
 * Create picks the draw strategy for the orientation; until then painting and gripper presses do
 * nothing. Windows-style messages arrive through event(): a drag-over message moves m_marker and
 * schedules a repaint, a command goes to m_events and a notification to the parent. paintEvent
 * later draws the face through the strategy, then the marker over it, into a buffer. The marker
 * rectangles and m_bMarkerShown are the state that drag handling and painting share.
 */
#include "workspace/core/ButtonBarWindow.h"

#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"

#include <QMouseEvent>
#include <QPaintEvent>

namespace {

// A COLORREF keeps blue in its high byte and red in the low one, so 0x0000FF is red and kGripper
// has red 0xBC, green 0xB6 and blue 0xA9.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kGripper = 0xA9B6BC;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = 0x0000FF;
// The marker is repainted this much further along the bar on either side.
constexpr int kMarkerMargin = 8;
// A marker longer than a small button is drawn as an I-beam.
constexpr int kShortMarker = 50;

COLORREF ButtonFace(const QWidget& widget) {
    return FromQColor(widget.palette().color(QPalette::Button));
}

RECT Transposed(const RECT& rect) {
    return {rect.top, rect.left, rect.bottom, rect.right};
}

void Line(CDC& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

// The cast to SHORT restores the sign: a low word of 0xFFF6 gives -10, as happens for a screen
// point left of the primary monitor.
LONG SignedLow(LPARAM value) {
    return SHORT(WORD(DWORD(value) & 0xFFFF));
}

LONG SignedHigh(LPARAM value) {
    return SHORT(WORD(DWORD(value) >> 16));
}

} // namespace

// The gripper is 8 pixels thick and sits 3 from the leading end: a horizontal bar {0, 0, 300, 100}
// gets {3, 4, 11, 96}.
void CButtonBarDrawStrategy::SetRect(const RECT& rect, int orientation) {
    m_rect = rect;
    if (orientation == CButtonBar::kHorizontal)
        m_gripper = {rect.left + 3, rect.top + 4, rect.left + 11, rect.bottom - 4};
    else if (orientation == CButtonBar::kVertical)
        m_gripper = {rect.left + 4, rect.top + 3, rect.right - 4, rect.top + 11};
}

// Only the first selection of a run saves the old pen, so DrawFace can go from white to grey and
// one RestorePen still brings back the pen from before both.
void CButtonBarDrawStrategy::SelectPen(CDC& dc, int style, COLORREF color) {
    const LogPen previous = dc.SelectPen(LogPen{style, 1, color});
    if (!m_bPenSelected)
        m_previousPen = previous;
    m_bPenSelected = true;
}

void CButtonBarDrawStrategy::RestorePen(CDC& dc) {
    if (m_bPenSelected)
        dc.SelectPen(m_previousPen);
    m_bPenSelected = false;
}

// The fill may be larger than the bar; the edges follow m_rect. Right and bottom are exclusive,
// hence the lines at right - 1 and bottom - 1.
void CButtonBarDrawStrategy::DrawFace(CDC& dc, const RECT& fill, bool edges) {
    const LogBrush previousBrush = dc.SelectBrush(LogBrush{false, ButtonFace(m_bar)});
    dc.Rectangle(fill);
    dc.SelectBrush(previousBrush);
    if (!edges)
        return;
    const RECT& r = m_rect;
    SelectPen(dc, PS_SOLID, kWhite);
    Line(dc, r.left, r.top, r.right, r.top);
    Line(dc, r.left, r.top, r.left, r.bottom);
    SelectPen(dc, PS_SOLID, kGrey);
    Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1);
    RestorePen(dc);
}

void CButtonBarDrawStrategy::DrawGripperBar(CDC& dc, const RECT& rect) {
    SelectPen(dc, PS_SOLID, kGripper);
    const LogBrush previousBrush = dc.SelectBrush(LogBrush{false, kGripper});
    dc.Rectangle(rect);
    dc.SelectBrush(previousBrush);
    RestorePen(dc);
}

// The 8-pixel gripper is split into two strips of 3 pixels with a gap of 2 between them.
void CButtonBarX::Draw(CDC& dc) {
    DrawFace(dc, GetBarRect(), IsGripperShown());
    if (!IsGripperShown())
        return;
    const RECT g = GetGripperRect();
    DrawGripperBar(dc, {g.left, g.top, g.left + 3, g.bottom});
    DrawGripperBar(dc, {g.left + 5, g.top, g.right, g.bottom});
}

void CButtonBarY::Draw(CDC& dc) {
    DrawFace(dc, {0, 0, 10000, 10000}, true);
    const RECT g = GetGripperRect();
    DrawGripperBar(dc, {g.left, g.top, g.right, g.top + 3});
    DrawGripperBar(dc, {g.left, g.top + 5, g.right, g.bottom});
}

CButtonBar::CButtonBar() {
    // A bar never becomes the active view of its frame.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // Not declared opaque although it paints its whole area, for the reason the buttons are not (CLButton).
    setMouseTracking(true);
}

CButtonBar::~CButtonBar() = default;

bool CButtonBar::Create(DWORD style, bool docked, int orientation, const RECT& rect, QWidget* parent, int id,
                        CButtonBarEvents* events) {
    if (parent == nullptr)
        return false;
    m_orientation = orientation;
    if (orientation == kVertical)
        m_draw = std::make_unique<CButtonBarY>(*this);
    else
        m_draw = std::make_unique<CButtonBarX>(*this);
    // Qt hides a widget when its parent changes, so visibility is set last, from the style bit.
    setParent(parent);
    setGeometry(ToQRect(rect));
    m_id = id;
    m_events = events;
    m_draw->SetGripperShown(docked);
    // Qt may hold back the resize event of a hidden widget until it is shown; this call makes the
    // gripper rectangle right at once.
    UpdateDrawRect();
    setVisible((style & 0x10000000) != 0);
    return true;
}

void CButtonBar::UpdateDrawRect() {
    if (m_draw)
        m_draw->SetRect({0, 0, width(), height()}, m_orientation);
}

// The margin also covers the crosspiece of a short marker, which DrawMarker draws 8 pixels beyond
// the marker at both ends.
RECT CButtonBar::MarkerArea(const RECT& marker) const {
    if (m_orientation == kVertical)
        return {marker.left, marker.top - kMarkerMargin, marker.right, marker.bottom + kMarkerMargin};
    return {marker.left - kMarkerMargin, marker.top, marker.right + kMarkerMargin, marker.bottom};
}

// The fields are tried in list order and tested only against an upper bound, so they must run
// forward along the bar within a row. The far half of a used field falls through to the next one,
// whose leading edge then marks the place.
RECT CButtonBar::MarkerRectAt(POINT client, WPARAM dragCode) const {
    if (m_fields == nullptr || m_fields->empty())
        return {0, 0, 0, 0};
    // A vertical bar decides as a horizontal one with x and y exchanged.
    const bool vertical = m_orientation == kVertical;
    const POINT at = vertical ? POINT{client.y, client.x} : client;
    const LONG depth = vertical ? width() : height();
    const bool large = dragCode == kLargeDrag;
    // A bar less than 100 deep counts as a single row, wherever the point lies across it.
    const bool firstRow = at.y < depth / 2 || depth < 100;
    auto result = [vertical](const RECT& rect) { return vertical ? Transposed(rect) : rect; };
    for (const CFieldRect& field : *m_fields) {
        const RECT f = vertical ? Transposed(field) : RECT(field);
        // Fields of the other row are skipped. In the second row a large button skips them all and
        // so gets no marker.
        if (firstRow ? f.top >= 50 : (large || f.top <= 50))
            continue;
        const LONG w = Width(f), q = w / 4;
        const RECT edge{f.left - 3, f.top - 2, f.left + 1, f.bottom};
        if (!field.GetFlag()) {
            if (at.x < f.left + w / 2)
                return result(edge);
            continue;
        }
        // A free field has three zones. With left 100 and width 48, x below 113 marks the leading
        // edge, x below 136 the centre with {121, middle - 10, 125, middle + 10}, and anything
        // further goes to the next field.
        if (at.x < f.left + q + 1)
            return result(edge);
        if (at.x < f.left + w / 2 + q) {
            // A large button gets no marker over the middle of a single free cell.
            if (large)
                return {0, 0, 0, 0};
            const LONG middle = f.top + Height(f) / 2;
            return result({f.left + w / 2 - 3, middle - 10, f.left + w / 2 + 1, middle + 10});
        }
    }
    return {0, 0, 0, 0};
}

LRESULT CButtonBar::OnDragOver(WPARAM dragCode, LPARAM point) {
    if (!m_bEditMode)
        return 0;
    const QPoint client = mapFromGlobal(QPoint(SignedLow(point), SignedHigh(point)));
    // Once the pointer is off the bar, the old marker's area is repainted with the flag cleared,
    // which erases it.
    if (!rect().contains(client)) {
        if (m_bMarkerShown)
            update(ToQRect(MarkerArea(m_previousMarker)));
        m_bMarkerShown = false;
        return 0;
    }
    m_marker = MarkerRectAt({client.x(), client.y()}, dragCode);
    // When the pointer comes back to the same place, the marker equals the previous one and the
    // comparison below would repaint nothing, so showing it again needs its own update.
    if (!m_bMarkerShown)
        update(ToQRect(MarkerArea(m_marker)));
    m_bMarkerShown = true;
    if (!(m_marker == m_previousMarker)) {
        update(ToQRect(MarkerArea(m_previousMarker)));
        update(ToQRect(MarkerArea(m_marker)));
        m_previousMarker = m_marker;
    }
    return 0;
}

// The activation notice ends here and activates the grandparent, if there is one; every other
// notice goes on to the parent with its parameters unchanged.
void CButtonBar::OnNotify(const NMHDR& header, WPARAM wParam, LPARAM lParam) {
    if (header.code == kNotifyActivateViewer) {
        if (QWidget* frame = parentWidget() != nullptr ? parentWidget()->parentWidget() : nullptr)
            frame->activateWindow();
        return;
    }
    SendMessage(parentWidget(), WM_NOTIFY, wParam, lParam);
}

bool CButtonBar::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    auto* message = static_cast<CWindowMessageEvent*>(event);
    switch (message->Message()) {
    case kDragOverMessage:
        message->SetResult(OnDragOver(message->WParam(), message->LParam()));
        break;
    case WM_COMMAND:
        // While the bar is being customised, a press on a button must not run its command.
        if (!m_bEditMode && m_events != nullptr)
            m_events->OnButtonPressed(UINT(LOWORD(message->WParam())));
        break;
    case WM_NOTIFY:
        if (const auto* header = ParamPointer<const NMHDR>(message->LParam()))
            OnNotify(*header, message->WParam(), message->LParam());
        message->SetResult(1);
        break;
    default:
        break;
    }
    return true;
}

void CButtonBar::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || m_draw == nullptr ||
        !PtInRect(m_draw->GetGripperRect(), {at.x(), at.y()}))
        return;
    const QPoint screen = mapToGlobal(at);
    if (m_events != nullptr)
        m_events->OnGripperPressed(m_id, {screen.x(), screen.y()});
}

// Mouse tracking, set in the constructor, delivers moves without a pressed button, so the cursor
// changes as soon as the pointer is over the gripper.
void CButtonBar::mouseMoveEvent(QMouseEvent* event) {
    if (m_draw != nullptr && m_draw->IsGripperShown()) {
        const QPoint at = event->position().toPoint();
        setCursor(PtInRect(m_draw->GetGripperRect(), {at.x(), at.y()}) ? Qt::SizeAllCursor : Qt::ArrowCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void CButtonBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateDrawRect();
}

void CButtonBar::paintEvent(QPaintEvent* event) {
    CDC target(*this);
    const RECT client{0, 0, width(), height()};
    if (event->rect().isEmpty() || m_draw == nullptr)
        return;
    CDC* dc = m_buffer.GetDC(target, width(), height(), COLORREF(-1));
    if (dc == nullptr)
        return;
    m_draw->Draw(*dc);
    // The marker can be shown and yet empty, when MarkerRectAt finds no place for the button.
    if (m_bMarkerShown && !IsRectEmpty(m_marker))
        DrawMarker(*dc);
    m_buffer.Flush(target, client, true);
}

void CButtonBar::DrawMarker(CDC& dc) const {
    const RECT m = m_marker;
    dc.SaveDC();
    const bool vertical = m_orientation == kVertical;
    // The extent across the bar picks the shape. A centre mark, 4 by 20 on a horizontal bar,
    // becomes a red plus: the second rectangle is 20 wide and 4 high.
    if ((vertical ? Width(m) : Height(m)) > kShortMarker) {
        dc.SelectPen(LogPen{PS_SOLID, 1, kBlack});
        if (vertical) {
            for (LONG y : {m.top + 1, m.top + 2})
                Line(dc, m.right, y, m.left, y);
            for (LONG x : {m.right - 1, m.right - 2, m.left, m.left + 1})
                Line(dc, x, m.top, x, m.bottom);
        } else {
            for (LONG x : {m.left + 1, m.left + 2})
                Line(dc, x, m.top, x, m.bottom - 1);
            for (LONG y : {m.top, m.top + 1, m.bottom - 1, m.bottom - 2})
                Line(dc, m.left, y, m.right, y);
        }
    } else {
        dc.SelectPen(LogPen{PS_SOLID, 1, kRed});
        dc.SelectBrush(LogBrush{false, kRed});
        dc.Rectangle(m);
        dc.Rectangle(vertical ? RECT{m.left + 8, m.top - 8, m.right - 8, m.bottom + 8}
                              : RECT{m.left - 8, m.top + 8, m.right + 8, m.bottom - 8});
    }
    // Brings back the pen and brush saved above, so the marker's colours don't leak into later
    // drawing.
    dc.RestoreDC(-1);
}
