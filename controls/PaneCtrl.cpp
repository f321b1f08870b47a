/*
 * Draws a pane of nine zones and turns mouse input over them into direction notifications. The
 * control keeps the active zone as a single bit and passes it to its draw strategy, which owns the
 * layout, the hit test and the colours. A press reports the zone's direction and starts a timer,
 * whose ticks come back through event() as WM_TIMER and report whichever zone is active by then.
 * Release and loss of focus end the press. CreatePane has to run first, because the strategy does
 * not exist until then.
 */
#include "controls/PaneCtrl.h"

#include "controls/FaceDrawing.h"
#include "foundation/gui/DrawHelpers.h"

#include <QMouseEvent>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDisabledOutline = RGB(220, 220, 220);
constexpr COLORREF kDisabledFill = RGB(160, 160, 160);
constexpr int kCentre = 4;

// Zone indices run row by row from the top left, so index 0 gives 1, the centre 4 gives 16 and the
// bottom right 8 gives 256.
WORD ZoneBit(int index) {
    return WORD(1u << index);
}

void FillTriangle(CDC& dc, POINT a, POINT b, POINT c) {
    const POINT points[] = {a, b, c};
    dc.Polygon(points, 3);
}

} // namespace

void CLPaneCtrlDrawStrategy::SetRect(const RECT& rect) {
    m_rect = rect;
    // The 8 pixels are four gaps of 2: one at each border and two between the zones. For a width
    // of 98 this gives s = 90 / 3 = 30, with columns at 2, 34 and 66, the last ending at 96. The
    // side comes from the width alone and serves as the height too, so the rectangle is expected
    // to be square.
    const LONG s = (rect.right - rect.left - 8) / 3;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const LONG left = rect.left + 2 + column * (s + 2);
            const LONG top = rect.top + 2 + row * (s + 2);
            m_zones[size_t(row * 3 + column)] = RECT{left, top, left + s, top + s};
        }
}

RECT CLPaneCtrlDrawStrategy::ZoneRect(WORD bit) const {
    for (int i = 0; i < kZoneCount; ++i)
        if (ZoneBit(i) == bit)
            return m_zones[size_t(i)];
    // Zero, or a value that is not exactly one zone's bit, ends here with an empty rectangle.
    return RECT{0, 0, 0, 0};
}

WORD CLPaneCtrlDrawStrategy::HitTest(POINT point) const {
    for (int i = 0; i < kZoneCount; ++i) {
        const RECT& zone = m_zones[size_t(i)];
        // Right and bottom edges are exclusive, and the gaps between zones belong to none of them,
        // so a point there yields 0.
        if (point.x >= zone.left && point.x < zone.right && point.y >= zone.top && point.y < zone.bottom)
            return ZoneBit(i);
    }
    return 0;
}

void CLPaneCtrlDrawStrategy::Draw(CDC& target, WORD activeZone, bool enabled) {
    CDC* dc = m_buffer.GetDC(target, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, COLORREF(-1));
    if (!dc)
        return;
    dc->SelectBrush(LogBrush{false, m_backColor});
    dc->SelectPen(LogPen{PS_SOLID, 1, m_backColor});
    // The buffer starts at (0, 0) and the zones are drawn into it with their own co-ordinates. The
    // two agree because CreatePane lays the zones out from (0, 0).
    dc->Rectangle(RECT{0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top});
    for (int i = 0; i < kZoneCount; ++i)
        DrawZone(*dc, i, ZoneBit(i) == activeZone, enabled);
    m_buffer.Flush(target, m_rect, true);
}

void CLPaneCtrlDrawStrategy::DrawZone(CDC& dc, int index, bool active, bool enabled) {
    const RECT& zone = m_zones[size_t(index)];
    const COLORREF shadow = GetSysColor(COLOR_3DDKSHADOW);
    // The rounded face leaves the corners of the zone uncovered, so they get the background colour
    // first.
    dc.FillSolidRect(zone, m_backColor);
    // Only the active zone can look held; the other eight keep the raised face during a press.
    // Swapping the two edge colours below is what makes the face look sunken.
    const bool held = enabled && active && m_pressed;
    if (held)
        DrawRoundedFace(dc, zone, 6, m_pressedZoneColor, kWhite, shadow);
    else
        DrawRoundedFace(dc, zone, 6, enabled && active ? m_hotZoneColor : m_zoneColor, shadow, kWhite);
    if (!enabled)
        DrawGlyph(dc, index, kDisabledOutline, kDisabledFill);
    else if (held)
        DrawGlyph(dc, index, kRed, kRed);
    else
        DrawGlyph(dc, index, kBlack, kBlack);
}

void CLPaneCtrlDrawStrategy::DrawGlyph(CDC& dc, int index, COLORREF outline, COLORREF fill) {
    const RECT& z = m_zones[size_t(index)];
    dc.SelectBrush(LogBrush{false, fill});
    dc.SelectPen(LogPen{PS_SOLID, 1, outline});
    const int row = index / 3;
    const int column = index % 3;
    // The centre shows four small arrows pointing inwards. For the zone from 34 to 64, c and m are
    // both 49, and the upper arrow runs from (43, 39) and (53, 39) to its tip at (48, 45).
    if (index == kCentre) {
        const LONG c = (z.left + z.right) / 2;
        const LONG m = z.top + (z.right - z.left) / 2;
        FillTriangle(dc, {c - 6, z.top + 5}, {c + 4, z.top + 5}, {c - 1, m - 4});
        FillTriangle(dc, {z.left + 5, m - 6}, {z.left + 5, m + 4}, {c - 4, m - 1});
        FillTriangle(dc, {z.right - 7, m - 6}, {z.right - 7, m + 4}, {c + 2, m - 1});
        FillTriangle(dc, {c - 6, z.bottom - 7}, {c + 4, z.bottom - 7}, {c - 1, m + 2});
        return;
    }
    // Distances from the zone's outer edges (towards the pane's border) and from its inner ones.
    const auto outerX = [&](LONG d) { return column == 0 ? z.left + d : z.right - d; };
    // Mirroring by row and column lets one set of distances serve all eight outer zones. In the
    // top left zone, 2 to 32, the corner arrow becomes (16, 25), (25, 16) and the tip (12, 12).
    // The X helpers are not used in the middle column, nor the Y helpers in the middle row, where
    // they would have no outer side.
    const auto innerX = [&](LONG d) { return column == 0 ? z.right - d : z.left + d; };
    const auto outerY = [&](LONG d) { return row == 0 ? z.top + d : z.bottom - d; };
    const auto innerY = [&](LONG d) { return row == 0 ? z.bottom - d : z.top + d; };
    const LONG midX = (z.left + z.right) / 2;
    const LONG midY = (z.top + z.bottom) / 2;
    if (row != 1 && column != 1)
        FillTriangle(dc, {outerX(14), innerY(7)}, {innerX(7), outerY(14)}, {outerX(10), outerY(10)});
    else if (column == 1)
        FillTriangle(dc, {z.left + 9, innerY(9)}, {midX, outerY(8)}, {z.right - 9, innerY(9)});
    else
        FillTriangle(dc, {innerX(9), z.top + 9}, {outerX(8), midY}, {innerX(9), z.bottom - 9});
}

CLPaneCtrl::CLPaneCtrl() {
    // The timeout is sent to the pane itself as a window message, so that event() is the one place
    // that handles a tick.
    QObject::connect(&m_repeat, &QTimer::timeout, this,
                     [this] { SendMessage(this, WM_TIMER, WPARAM(kRepeatTimerId), 0); });
}

CLPaneCtrl::~CLPaneCtrl() = default;

bool CLPaneCtrl::CreatePane(DWORD style, int32_t x, int32_t y, QWidget* parent, UINT id) {
    if (!CreateWindow(style, RECT{x, y, x + kSide, y + kSide}, parent, id))
        return false;
    m_panePainter = std::make_unique<CLPaneCtrlDrawStrategy>();
    m_panePainter->SetRect(RECT{0, 0, kSide, kSide});
    return true;
}

// Colours set before CreatePane are dropped, as there is no strategy to hold them. The setters do
// not repaint; a new colour shows when the zone is next drawn.
void CLPaneCtrl::SetZoneColor(COLORREF color) {
    if (m_panePainter)
        m_panePainter->SetZoneColor(color);
}
void CLPaneCtrl::SetExtraColor1(COLORREF color) {
    if (m_panePainter)
        m_panePainter->SetExtraColor1(color);
}
void CLPaneCtrl::SetExtraColor2(COLORREF color) {
    if (m_panePainter)
        m_panePainter->SetExtraColor2(color);
}
void CLPaneCtrl::SetHotZoneColor(COLORREF color) {
    if (m_panePainter)
        m_panePainter->SetHotZoneColor(color);
}
void CLPaneCtrl::SetPressedZoneColor(COLORREF color) {
    if (m_panePainter)
        m_panePainter->SetPressedZoneColor(color);
}
void CLPaneCtrl::SetBackColor(COLORREF color) {
    if (m_panePainter)
        m_panePainter->SetBackColor(color);
}

// Corners add up their two sides: the top left zone 1 gives 8 + 2 = 10, the bottom right zone 256
// gives 4 + 1 = 5.
int32_t CLPaneCtrl::DirectionCode(WORD zone) {
    switch (zone) {
    case 1:
        return 10;
    case 2:
        return 8;
    case 4:
        return 9;
    case 8:
        return 2;
    case 16:
        return 0;
    case 32:
        return 1;
    case 64:
        return 6;
    case 128:
        return 4;
    case 256:
        return 5;
    default:
        return -1;
    }
}

// Callers make sure that a zone is active; without one the code would be -1 converted to UINT.
void CLPaneCtrl::SendDirection() {
    Notify(UINT(DirectionCode(m_activeZone)));
}

void CLPaneCtrl::RepaintZone(WORD zone) {
    if (zone != 0 && m_panePainter)
        update(ToQRect(m_panePainter->ZoneRect(zone)));
}

// The flag is kept twice: here for the event handlers, in the strategy for the drawing. Changing
// it only through this method keeps the two equal.
void CLPaneCtrl::SetPressed(bool pressed) {
    m_pressed = pressed;
    if (m_panePainter)
        m_panePainter->SetPressed(pressed);
}

bool CLPaneCtrl::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        // A tick after the mouse left the pane has no zone whose direction it could repeat.
        if (message.Message() == WM_TIMER && message.WParam() == kRepeatTimerId && m_pressed &&
            m_activeZone != 0)
            SendDirection();
        // Window messages end here even when the tick was not wanted.
        return true;
    }
    return QWidget::event(event);
}

void CLPaneCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (InDragMode()) {
        StartDrag();
        return;
    }
    if (!IsEnabled() || !m_panePainter)
        return;
    const QPoint at = event->position().toPoint();
    const WORD zone = m_panePainter->HitTest(POINT{at.x(), at.y()});
    if (zone == 0)
        return;
    // With the mouse grabbed, the release reaches the pane even when the button is let go outside
    // it.
    grabMouse();
    SetPressed(true);
    // The old zone is repainted before the member changes, or its highlight would stay on screen.
    RepaintZone(m_activeZone);
    m_activeZone = zone;
    RepaintZone(zone);
    SendDirection();
    m_repeat.start(kRepeatIntervalMs);
}

void CLPaneCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt's default would treat the double click as another press. Here it starts none, so the
    // release that follows finds m_pressed false and returns early.
    event->ignore();
}

void CLPaneCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (InDragMode()) {
        EndDrag(event->position().toPoint());
        return;
    }
    if (!IsEnabled() || !m_pressed)
        return;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    SetPressed(false);
    RepaintZone(m_activeZone);
    m_activeZone = 0;
    m_repeat.stop();
}

void CLPaneCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (InDragMode()) {
        SendDragPosition(at);
        return;
    }
    const WORD zone = m_panePainter ? m_panePainter->HitTest(POINT{at.x(), at.y()}) : 0;
    // Over a gap the last zone stays active, so crossing the 2 pixels between zones does not
    // interrupt the repeat. Moving to a new zone sends nothing itself: after a press on zone 2
    // (code 8), a move to zone 4 makes the next tick send 9.
    if (zone == 0 || zone == m_activeZone)
        return;
    RepaintZone(m_activeZone);
    RepaintZone(zone);
    m_activeZone = zone;
}

void CLPaneCtrl::leaveEvent(QEvent*) {
    // The press and the timer go on; ticks stay silent until a move finds a zone again.
    RepaintZone(m_activeZone);
    m_activeZone = 0;
}

void CLPaneCtrl::focusOutEvent(QFocusEvent*) {
    // The release may go elsewhere once the focus is lost, so the press is ended here in the same
    // way.
    m_repeat.stop();
    if (!m_pressed)
        return;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    SetPressed(false);
    RepaintZone(m_activeZone);
    m_activeZone = 0;
}

void CLPaneCtrl::paintEvent(QPaintEvent*) {
    if (!m_panePainter)
        return;
    CDC target(*this);
    target.SaveDC();
    m_panePainter->Draw(target, m_activeZone, IsEnabled());
    target.RestoreDC(-1);
}
