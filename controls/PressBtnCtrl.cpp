/*
 * Implements a button that sends its parent commands for as long as it is held. A press starts the
 * timer, each timeout goes through the button's own WM_TIMER message to NotifyParent, and the
 * release stops the timer and sends a last command. The held state also selects the face, the
 * arrow colour and the bitmap. Painting goes through a buffer that is copied to the widget at the
 * end.
 */
#include "controls/PressBtnCtrl.h"

#include "controls/FaceDrawing.h"
#include "controls/ROIToolPictures.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/WindowHandles.h"

#include <QMouseEvent>
#include <QString>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

} // namespace

QImage LoadBitmapResource(WORD id) {
    // A shipped picture takes precedence over the drawn one with the same id.
    if (QImage shipped(QStringLiteral(":/controls/bitmaps/%1.xpm").arg(id)); !shipped.isNull())
        return shipped;
    return ROIToolPicture(id);
}

CPressBtnCtrl::CPressBtnCtrl()
    : m_faceColor(GetSysColor(COLOR_BTNFACE)), m_pressedFaceColor(GetSysColor(COLOR_BTNHIGHLIGHT)) {
    // Qt then does not erase the background before a paint, which avoids flicker; paintEvent has
    // to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QObject::connect(&m_repeat, &QTimer::timeout, this,
                     [this] { SendMessage(this, WM_TIMER, WPARAM(kRepeatTimerId), 0); });
}

bool CPressBtnCtrl::Create(int32_t left, int32_t top, int32_t right, int32_t bottom, QWidget* parent, UINT id,
                           int32_t mode, WORD upBitmapId, WORD downBitmapId) {
    // The ids are stored before the other overload runs, because that one already shows the
    // button.
    m_upBitmapId = upBitmapId;
    m_downBitmapId = downBitmapId;
    return Create(left, top, right, bottom, parent, id, mode);
}

bool CPressBtnCtrl::Create(int32_t left, int32_t top, int32_t right, int32_t bottom, QWidget* parent, UINT id,
                           int32_t mode) {
    // Mode and id are kept even when the call fails for want of a parent.
    m_mode = mode;
    m_id = id;
    if (!parent)
        return false;
    setParent(parent);
    SetDlgCtrlID(*this, id);
    setGeometry(ToQRect(RECT{left, top, right, bottom}));
    // Qt hides a widget when its parent changes, so it has to be shown explicitly.
    show();
    return true;
}

// Nothing is repainted here; the colours appear with the next paint.
void CPressBtnCtrl::SetColors(COLORREF face, COLORREF pressedFace) {
    m_faceColor = face;
    m_pressedFaceColor = pressedFace;
}

void CPressBtnCtrl::NotifyParent(WORD code) {
    // The low word carries the id, cut to 16 bits, and the high word the code; the parent can tell
    // the sender by the handle in the other parameter.
    SendMessage(parentWidget(), WM_COMMAND, MAKEWPARAM(WORD(m_id), code),
                LPARAM(platform::HandleOf(this).value));
}

bool CPressBtnCtrl::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        // The timer id is not compared, so any WM_TIMER sent to the button yields a command.
        if (static_cast<CWindowMessageEvent&>(*event).Message() == WM_TIMER)
            NotifyParent(kCommandCode);
        return true;
    }
    return QWidget::event(event);
}

void CPressBtnCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_state = kStateHeld;
    // The press itself sends nothing. With the default 50 ms, a click shorter than that gives only
    // the release's command, while holding for about 120 ms gives two ticks and the release, three
    // in all.
    m_repeat.start(int(m_repeatInterval));
    grabMouse();
    repaint();
}

void CPressBtnCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // State and timer are settled before the parent is told, so its handler already finds the
    // button released and not repeating.
    m_state = kStateReleased;
    m_repeat.stop();
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    // Wherever the cursor is: the release ends the repeat with one last command.
    NotifyParent(kCommandCode);
    repaint();
}

void CPressBtnCtrl::paintEvent(QPaintEvent*) {
    CDC target(*this);
    const RECT client{0, 0, width(), height()};
    CDC* dc = m_buffer.GetDC(target, client.right, client.bottom, m_faceColor);
    if (!dc)
        return;
    DrawFace(*dc, client);
    if (m_mode == kModeBitmap)
        DrawBitmap(*dc, client);
    else
        DrawArrow(*dc, client);
    m_buffer.Flush(target, client, true);
}

void CPressBtnCtrl::DrawFace(CDC& dc, const RECT& client) {
    const COLORREF shadow = GetSysColor(COLOR_3DDKSHADOW);
    dc.SaveDC();
    // The light and dark edges change places while held, which makes the face look pressed in.
    if (m_state == kStateHeld)
        DrawRoundedFace(dc, client, 6, m_pressedFaceColor, kWhite, shadow);
    else
        DrawRoundedFace(dc, client, 6, m_faceColor, shadow, kWhite);
    dc.RestoreDC(-1);
}

void CPressBtnCtrl::DrawArrow(CDC& dc, const RECT& client) {
    const LONG l = client.left;
    const LONG t = client.top;
    const LONG r = client.right;
    const LONG b = client.bottom;
    // The centre is half the size without l or t added, which is right because paintEvent passes a
    // client area starting at (0, 0).
    const LONG cx = (r - l) / 2;
    const LONG cy = (b - t) / 2;
    POINT points[4];
    switch (m_mode) {
    case kModeUp:
        // The arrows keep 10 pixels from the borders: on 30 x 30 this one is (10, 20), (15, 10),
        // (20, 20). A button 20 pixels wide or less leaves no room between the margins.
        points[0] = {l + 10, b - 10}, points[1] = {cx, t + 10}, points[2] = {r - 10, b - 10};
        break;
    case kModeDown:
        points[0] = {l + 10, t + 10}, points[1] = {cx, b - 10}, points[2] = {r - 10, t + 10};
        break;
    case kModeLeft:
        points[0] = {r - 10, b - 10}, points[1] = {l + 10, cy}, points[2] = {r - 10, t + 10};
        break;
    case kModeRight:
        points[0] = {l + 10, b - 10}, points[1] = {r - 10, cy}, points[2] = {l + 10, t + 10};
        break;
    default:
        // A mode that is none of the four directions leaves the bare face.
        return;
    }
    // The outline is closed by repeating the first point, hence four points for a triangle.
    points[3] = points[0];
    const COLORREF color = m_state == kStateHeld ? kRed : kBlack;
    dc.SaveDC();
    dc.SelectBrush(LogBrush{false, color});
    dc.SelectPen(LogPen{PS_SOLID, 1, color});
    dc.Polygon(points, 4);
    dc.RestoreDC(-1);
}

void CPressBtnCtrl::DrawBitmap(CDC& dc, const RECT& client) {
    // The picture is fetched anew for each paint, so a change of state needs no more than a
    // repaint. Without a picture the face stays empty.
    const QImage bitmap = LoadBitmapResource(m_state == kStateHeld ? m_downBitmapId : m_upBitmapId);
    if (bitmap.isNull())
        return;
    const int32_t w = bitmap.width();
    const int32_t h = bitmap.height();
    // The bitmap is centred, not scaled: 30 pixels on a button 40 wide start at 5, and a larger
    // one starts at a negative offset and loses its borders.
    DrawTransparentImage(dc, (client.right - w - client.left) / 2, (client.bottom - client.top - h) / 2, w, h,
                         bitmap);
}
