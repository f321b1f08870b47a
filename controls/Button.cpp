#include "controls/Button.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "foundation/gui/ControlId.h"
#include "platform/dc/WindowHandles.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <utility>

namespace {

LogFont TahomaBold(int32_t pixels) {
    LogFont font;
    font.face = L"TAHOMA";
    font.height = -pixels;
    font.weight = 700;
    return font;
}

} // namespace

CDisplayBuffer& SharedButtonBuffer() {
    static CDisplayBuffer buffer;
    return buffer;
}

CLButton::CLButton() {
    // Not declared opaque although it paints its whole area: Qt moves an opaque widget by copying its
    // pixels, and one moved while its area waits to be drawn again later paints over windows laid above it.
    setMouseTracking(true);
    m_hoverClock.setSingleShot(false);
    QObject::connect(&m_hoverClock, &QTimer::timeout, this,
                     [this] { SendMessage(this, WM_TIMER, WPARAM(kHoverTimerId), 0); });
}

CLButton::~CLButton() = default;

bool CLButton::GetDefaultSize(int32_t sizeClass, int32_t& width, int32_t& height) {
    switch (sizeClass) {
    case 0:
        width = height = 98;
        return true;
    case 1:
        width = height = 48;
        return true;
    default:
        return false;
    }
}

bool CLButton::CreateAtPoint(DWORD style, int32_t sizeClass, int32_t x, int32_t y, int32_t type,
                             int32_t imageKind, QWidget* notify, UINT id) {
    int32_t width = 0;
    int32_t height = 0;
    GetDefaultSize(sizeClass, width, height);
    return Create(style, sizeClass, RECT{x, y, x + width, y + height}, type, imageKind, notify, id, true);
}

bool CLButton::CreateInRect(DWORD style, int32_t sizeClass, const RECT& rect, int32_t type, int32_t imageKind,
                            QWidget* notify, UINT id) {
    return Create(style, sizeClass, rect, type, imageKind, notify, id, false);
}

bool CLButton::Create(DWORD style, int32_t sizeClass, const RECT& rect, int32_t type, int32_t imageKind,
                      QWidget* notify, UINT id, bool withFont) {
    if (sizeClass == 0)
        m_painter = std::make_unique<CLButtonLarge>(this);
    else if (sizeClass == 1)
        m_painter = std::make_unique<CLButtonSmall>(this);
    const bool created = CreateWindow(style, rect, notify, id);
    m_type = type;
    m_imageKind = imageKind;
    CreateFonts();
    if (m_painter) {
        m_painter->SetDrawingRect(RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top});
        m_painter->SetImageKind(imageKind);
        m_painter->SetFilled(0);
        if (withFont)
            m_painter->SetFont(&m_textFont, 1);
    }
    return created;
}

bool CLButton::CreateWindow(DWORD style, const RECT& rect, QWidget* parent, UINT id) {
    m_notify = parent;
    m_id = id;
    if ((style & WS_CHILD) && !parent)
        return false;
    setParent(parent);
    SetDlgCtrlID(*this, id);
    setGeometry(ToQRect(rect));
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

void CLButton::CreateFonts() {
    m_helpFont = TahomaBold(14);
    m_textFont = TahomaBold(12);
}

void CLButton::SetFillColor(COLORREF color) {
    if (m_painter)
        m_painter->SetFillColor(color);
}
void CLButton::SetHoverColor(COLORREF color) {
    if (m_painter)
        m_painter->SetHoverColor(color);
}
void CLButton::SetPressedColor(COLORREF color) {
    if (m_painter)
        m_painter->SetPressedColor(color);
}
void CLButton::SetShadowColor(COLORREF color) {
    if (m_painter)
        m_painter->SetShadowColor(color);
}
void CLButton::SetBorderColor(COLORREF color) {
    if (m_painter)
        m_painter->SetBorderColor(color);
}
void CLButton::SetDarkAccentColor(COLORREF color) {
    if (m_painter)
        m_painter->SetDarkAccentColor(color);
}
void CLButton::SetLightAccentColor(COLORREF color) {
    if (m_painter)
        m_painter->SetLightAccentColor(color);
}
void CLButton::SetFont(const LogFont* font, int32_t use) {
    if (m_painter)
        m_painter->SetFont(font, use);
}
void CLButton::SetFilled(int32_t faceStyle) {
    m_faceStyle = faceStyle;
    if (m_painter)
        m_painter->SetFilled(faceStyle);
}
void CLButton::SetText(const std::wstring& text) {
    // The painted caption is the button's name for assistive tools and for tests that look for it.
    setAccessibleName(QString::fromStdWString(text));
    if (m_painter)
        m_painter->SetText(text);
}
void CLButton::SetSubText(const std::wstring& text) {
    if (m_painter)
        m_painter->SetSubText(text);
}
void CLButton::SetTextFormat(int32_t anchor) {
    if (m_painter)
        m_painter->SetTextFormat(anchor);
}
void CLButton::SetTextColor(COLORREF color) {
    if (m_painter)
        m_painter->SetTextColor(color);
}
void CLButton::SetSubTextColor(COLORREF color) {
    if (m_painter)
        m_painter->SetSubTextColor(color);
}

void CLButton::SetBitmap(const QImage& bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (m_imageKind == ImageBitmap && m_painter)
        m_painter->SetBitmap(bitmap, RECT{left, top, right, bottom});
}

void CLButton::SetBitmapKind1(std::unique_ptr<CEnhMetaFile> metafile, int32_t left, int32_t top,
                              int32_t right, int32_t bottom) {
    if (m_imageKind == ImageMetafile && m_painter)
        m_painter->SetMetafile(std::move(metafile), RECT{left, top, right, bottom});
}

void CLButton::SetBitmapKind5(const QImage& up, const QImage& down, int32_t left, int32_t top, int32_t right,
                              int32_t bottom) {
    if (m_imageKind == ImageBitmapPair && m_painter)
        m_painter->SetBitmapPair(up, down, RECT{left, top, right, bottom});
}

void CLButton::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (m_painter)
        m_painter->SetEnabled(enabled);
}

void CLButton::SetDrawingRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (m_painter)
        m_painter->SetDrawingRect(RECT{left, top, right, bottom});
}

void CLButton::SetState(int32_t look, bool redraw) {
    m_lookSetWhileHeld = m_systemPressed;
    m_look = look;
    m_mouseOver = false;
    if (CursorInside() && m_look <= 128 && m_enabled)
        m_look |= LookHoverBit;
    if (redraw)
        update();
}

int32_t CLButton::GetState() const {
    return m_look == LookNormal || m_look == LookNormalDotted || m_look == LookNormalHover ? 1 : 2;
}

POINT CLButton::GetDropPoint() {
    const QPoint screen = mapToGlobal(QPoint(m_dropPoint.x, m_dropPoint.y));
    m_dropPoint = POINT{screen.x(), screen.y()};
    return m_dropPoint;
}

void CLButton::Notify(UINT code) {
    SendNotify(m_notify, this, m_id, code);
}

bool CLButton::CursorInside() const {
    return rect().contains(mapFromGlobal(QCursor::pos()));
}

RECT CLButton::ScreenRect() const {
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return RECT{origin.x(), origin.y(), origin.x() + width(), origin.y() + height()};
}

void CLButton::StartHoverTimer() {
    // One start: a timer that cannot start leaves the button without help rather than waiting for one.
    m_hoverClock.start(int(m_hoverDelay));
    m_hoverTimer = m_hoverClock.isActive() ? kHoverTimerId : 0;
}

void CLButton::StopHoverTimer() {
    if (m_hoverTimer != 0) {
        m_hoverClock.stop();
        m_hoverTimer = 0;
    }
}

void CLButton::ReleaseCapture() {
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

void CLButton::CloseHelp() {
    StopHoverTimer();
    if (m_helpHolder) {
        m_helpHolder.reset();
        ReleaseCapture();
    }
}

void CLButton::DefaultPress() {
    m_systemPressed = true;
    m_lookSetWhileHeld = false;
}

void CLButton::DefaultRelease(const QPoint& point) {
    const bool click = m_systemPressed && rect().contains(point);
    m_systemPressed = false;
    if (click)
        SendMessage(m_notify, WM_COMMAND, MAKEWPARAM(WORD(m_id), WORD(BN_CLICKED)),
                    LPARAM(platform::HandleOf(this).value));
}

void CLButton::StartDrag() {
    grabMouse();
    Notify(CLBN_PRESSED);
}

void CLButton::EndDrag(const QPoint& point) {
    m_dropPoint = POINT{point.x(), point.y()};
    ReleaseCapture();
    Notify(CLBN_RELEASED);
}

void CLButton::SendDragPosition(const QPoint& point) {
    const QPoint screen = mapToGlobal(point);
    SendMessage(parentWidget(), WM_NCHITTEST, 0,
                LPARAM(MAKELONG(WORD(uint16_t(screen.x())), WORD(uint16_t(screen.y())))));
}

void CLButton::OnLeftButtonDown() {
    CloseHelp();
    if (m_dragMode) {
        StartDrag();
        return;
    }
    if (!m_enabled)
        return;
    if (m_type == TypeRadio && m_look == LookChecked) {
        DefaultPress();
        return;
    }
    DefaultPress();
    m_previousLook = m_look;
    m_look = LookPressed;
    repaint();
    const bool heldAtThePress = LeftButtonHeld();
    const QPointer<CLButton> alive(this);
    Notify(CLBN_PRESSED);
    // The parent's work on the press may run a dialog or a menu, which takes the release: once it returns
    // with the mouse button let go and no release came here, none will, and the button comes up as it was.
    if (alive && m_systemPressed && heldAtThePress && !LeftButtonHeld())
        TakeBackPress();
}

void CLButton::FollowThePointer() {
    // Judged by the look too, not only by the moves seen: a state set while the modal window was up lit
    // a button under the pointer that no move had reached.
    const bool lit = m_mouseOver || (m_look & LookHoverBit) != 0;
    if (lit && !CursorInside()) {
        OnMouseLeave();
        m_mouseOver = false;
    }
}

bool CLButton::LeftButtonHeld() {
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

void CLButton::TakeBackPress() {
    m_systemPressed = false;
    SetState(m_previousLook & ~int32_t(LookHoverBit), true);
    m_previousLook = m_look;
}

void CLButton::OnLeftButtonUp(const QPoint& point) {
    CloseHelp();
    if (m_dragMode) {
        EndDrag(point);
        return;
    }
    if (!m_enabled) {
        // A press the bar greyed while it was held ends in nothing; only a click on a greyed button says so.
        if (!std::exchange(m_systemPressed, false))
            Notify(CLBN_DISABLEDCLICK);
        return;
    }
    // The parent may destroy the button on its click or release (a panel's close button ends the panel):
    // after each word to the parent the button touches itself only while it still exists.
    const QPointer<CLButton> alive(this);
    if ((m_type == TypeRadio && m_look == LookChecked) || !rect().contains(point)) {
        DefaultRelease(point);
        return;
    }
    // A refresh of the bar while the button was held showed its command's state in place of the pressed
    // look: the press still ends in its notice, and the look stays the command's.
    const bool pressed = m_look == LookPressed || m_lookSetWhileHeld;
    const auto show = [this, held = m_lookSetWhileHeld](int32_t look) {
        if (!held)
            m_look = look;
    };
    const int32_t up = m_mouseOver ? LookNormalHover : LookNormal;
    const int32_t checked = m_mouseOver ? LookCheckedHover : LookChecked;
    const bool wasChecked = m_previousLook == LookChecked || m_previousLook == LookCheckedHover;
    bool released = false;
    if (m_type == TypePush) {
        show(up);
        repaint();
        released = true;
    } else if (m_autoToggle) {
        if (pressed && !wasChecked) {
            show(checked);
            Notify(CLBN_CHECKED);
            if (!alive)
                return;
        } else if (wasChecked) {
            show(up);
            released = true;
        }
    } else {
        show(up);
        released = true;
    }
    m_previousLook = m_look;
    DefaultRelease(point);
    if (!alive)
        return;
    if (released)
        Notify(CLBN_RELEASED);
    if (alive)
        update();
}

void CLButton::OnMouseMove(UINT flags, const QPoint& point) {
    const bool inside = rect().contains(point);
    if (!m_mouseOver && m_enabled) {
        m_mouseOver = true;
        m_previousLook = m_look;
        if (m_look == LookNormal)
            m_look = LookNormalHover;
        else if (m_look == LookChecked)
            m_look = LookCheckedHover;
        if (m_painter)
            update(ToQRect(m_painter->GetDrawingRect()));
    }
    if (m_dragMode) {
        SendDragPosition(point);
    } else if (m_enabled && flags == MK_LBUTTON && !inside) {
        m_look = m_previousLook;
        update();
    }
    if (!m_hoverHelp)
        return;
    if (m_helpHolder) {
        if (m_helpHolder->IsClosed()) {
            m_helpHolder.reset();
            ReleaseCapture();
        } else if (!inside) {
            CloseHelp();
        }
        StopHoverTimer();
    } else if (flags != MK_LBUTTON && flags != MK_RBUTTON) {
        grabMouse();
        if (inside && QApplication::widgetAt(mapToGlobal(point)) == this) {
            StartHoverTimer();
        } else {
            StopHoverTimer();
            ReleaseCapture();
        }
    }
}

void CLButton::OnMouseLeave() {
    if (m_look & LookHoverBit) {
        m_previousLook = m_look;
        m_look &= ~int32_t(LookHoverBit);
        m_mouseOver = false;
        if (m_painter)
            update(ToQRect(m_painter->GetDrawingRect()));
    }
    CloseHelp();
}

void CLButton::OnTimer(UINT id) {
    if (id != kHoverTimerId || m_helpHolder)
        return;
    StopHoverTimer();
    if (!CursorInside())
        return;
    m_helpHolder = std::make_unique<CLDescriptorYellowHelp>();
    if (!m_helpHolder->Show(this, m_helpText, ScreenRect(), &m_helpFont))
        m_helpHolder.reset();
}

bool CLButton::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        const auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_TIMER)
            OnTimer(UINT(message.WParam()));
        return true;
    }
    if (event->type() == QEvent::WindowUnblocked)
        FollowThePointer();
    return QWidget::event(event);
}

void CLButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLeftButtonDown();
}

void CLButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLeftButtonDown();
}

void CLButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        OnLeftButtonUp(event->position().toPoint());
}

void CLButton::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(MouseKeyFlags(*event), event->position().toPoint());
}

void CLButton::leaveEvent(QEvent*) {
    OnMouseLeave();
}

void CLButton::moveEvent(QMoveEvent*) {
    CloseHelp();
}

void CLButton::resizeEvent(QResizeEvent*) {
    CloseHelp();
    // The face, its picture and its captions are drawn in the button as it is now: a bar that narrows its
    // buttons has their captions shrink to fit.
    if (m_painter)
        m_painter->SetDrawingRect(RECT{0, 0, width(), height()});
}

void CLButton::paintEvent(QPaintEvent*) {
    CDC target(*this);
    target.SaveDC();
    const RECT client{0, 0, width(), height()};
    if (m_painter && target.RectVisible(client)) {
        // A button whose window takes no input (the main window waiting for a panel) looks greyed too.
        m_painter->SetEnabled(m_enabled && isEnabled());
        CDisplayBuffer& buffer = SharedButtonBuffer();
        if (CDC* memory = buffer.GetDC(target, client.right, client.bottom, COLORREF(-1))) {
            m_painter->Draw(*memory, m_look);
            buffer.Flush(target, client, true);
        }
    }
    target.RestoreDC(-1);
}
