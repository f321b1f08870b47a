/*
 * Puts a line of help beside a control and takes it away again. The holder turns the anchor into a
 * slot with Placement, drops its old window and lets a new CLWndHelp size itself to the text from
 * that slot. Losing activation reaches the window through the application's filter and the
 * window's own watch; the window then only hides and marks itself closed, and the holder deletes
 * it at its next ShowWindow, Show or Hide.
 */
#include "controls/YellowHelp.h"

#include "foundation/gui/WindowMessage.h"

#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <vector>

namespace {

constexpr COLORREF kHelpYellow = RGB(255, 255, 230);

} // namespace

namespace {

// The one filter on the application that hands its deactivation to the live watches.
class DeactivationFilter : public QObject {
public:
    static DeactivationFilter& Instance() {
        // The application is the filter's parent and deletes it; the QPointer then reads null, so
        // a later call does not return a dangling filter.
        static QPointer<DeactivationFilter> instance;
        if (!instance) {
            instance = new DeactivationFilter(qApp);
            qApp->installEventFilter(instance);
        }
        return *instance;
    }

    // Not owned. Each watch adds itself in its constructor and removes itself in its destructor,
    // so the pointers in this list are those of live watches.
    std::vector<const CDeactivationWatch*> watches;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An application filter sees the events of other objects too, hence the test for qApp. The
        // type is tested before the cast, which is valid only for this event. Every state but
        // active counts as deactivation.
        if (watched != qApp || event->type() != QEvent::ApplicationStateChange ||
            static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() ==
                Qt::ApplicationActive)
            return false;
        // A handler may end other watches, or its own.
        const std::vector<const CDeactivationWatch*> current = watches;
        // The loop runs over the copy because a watch that ends erases itself from the live list,
        // which would invalidate the iterators. Looking each pointer up in the live list skips
        // those destroyed since the copy was made.
        for (const CDeactivationWatch* watch : current)
            if (std::find(watches.begin(), watches.end(), watch) != watches.end())
                watch->Notify();
        return false;
    }

private:
    using QObject::QObject;
};

} // namespace

CDeactivationWatch::CDeactivationWatch(std::function<void()> onDeactivation)
    : m_onDeactivation(std::move(onDeactivation)) {
    DeactivationFilter::Instance().watches.push_back(this);
}

CDeactivationWatch::~CDeactivationWatch() {
    auto& watches = DeactivationFilter::Instance().watches;
    watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

RECT DesktopRectAt(POINT point) {
    QScreen* screen = QGuiApplication::screenAt(QPoint(point.x, point.y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return RECT{0, 0, 0, 0};
    const QRect g = screen->geometry();
    // Right and bottom are exclusive, as in a Windows RECT: a screen 1920 wide at 0 gives 1920,
    // where QRect::right() would give 1919.
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

CLWndHelp::CLWndHelp() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
}

CLWndHelp::~CLWndHelp() = default;

bool CLWndHelp::Create(QWidget* /*owner*/, const RECT& screenRect, const std::wstring& text,
                       const LogFont* font, int side) {
    m_text = text;
    // Only the pointer is kept, so the font must live until the window has been painted.
    m_font = font;
    m_side = side;
    QWidget* previous = QApplication::activeWindow();
    if (previous)
        SendMessage(previous, WM_KEEP_CAPTION_ACTIVE, 0, 0);
    // The owner does not become the Qt parent: the holder alone owns and deletes the window.
    m_created = true;
    setGeometry(ToQRect(CalcWindowRect(screenRect)));
    if (previous)
        previous->activateWindow();
    return m_created;
}

RECT CLWndHelp::CalcWindowRect(const RECT& rect) const {
    // A one-pixel image is enough to give a device context that can measure the text before the
    // window has ever been shown.
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC dc(probe);
    if (m_font)
        dc.SelectFont(*m_font);
    const SIZE extent = dc.GetTextExtent(m_text);
    RECT result{rect.left, rect.top, rect.left + extent.cx + 6, rect.top + extent.cy + 6};
    // For a slot from 1815 to 1915 on a desktop ending at 1920, a text 200 wide would end at 2021,
    // so the box is aligned to the slot's right edge and runs from 1709 to 1915.
    if (result.right + 5 > DesktopRectAt(POINT{rect.left, rect.top}).right) {
        result.right = rect.right;
        result.left = result.right - extent.cx - 6;
    }
    return result;
}

bool CLWndHelp::Show(int command) {
    if (m_created) {
        setVisible(command != SW_HIDE);
        update();
    }
    return m_closed;
}

void CLWndHelp::Paint(CDC& dc) {
    if (m_painted)
        return;
    const RECT client{0, 0, width(), height()};
    const LogBrush oldBrush = dc.SelectBrush(LogBrush{false, kHelpYellow});
    dc.Rectangle(client);
    dc.SelectBrush(oldBrush);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    if (m_font)
        dc.SelectFont(*m_font);
    dc.TextOut(2, 2, m_text);
    dc.SetBkMode(oldMode);
    m_painted = true;
}

void CLWndHelp::paintEvent(QPaintEvent*) {
    // The box is drawn once; later requests show that drawing again.
    if (!m_painted) {
        m_face = QImage(size(), QImage::Format_RGB32);
        CDC dc(m_face);
        Paint(dc);
    }
    CDC target(*this);
    target.BitBlt(0, 0, m_face.width(), m_face.height(), m_face, 0, 0, SRCCOPY);
}

// Does not delete the window, since the call comes from its own member watch and the holder owns
// it. Clearing m_created makes later deactivations and Show calls leave it hidden.
void CLWndHelp::OnDeactivation() {
    if (!m_created)
        return;
    hide();
    m_created = false;
    m_closed = true;
}

CLDescriptorYellowHelp::~CLDescriptorYellowHelp() {
    Hide();
}

// On a desktop 1080 high, an anchor ending at 1000 gets the slot 1003 to 1025. One from 1030 to
// 1050 is too low for that and gets 1005 to 1027. With no room on either side, the slot covers the
// anchor from its top and still counts as below.
RECT CLDescriptorYellowHelp::Placement(const RECT& anchor, const RECT& desktop, int& side) {
    RECT slot{anchor.left, 0, anchor.left + 100, 0};
    if (anchor.bottom < desktop.bottom - 40) {
        slot.top = anchor.bottom + 3;
        slot.bottom = anchor.bottom + 25;
        side = kSideBelow;
    } else if (desktop.top + 40 < anchor.top) {
        slot.top = anchor.top - 25;
        slot.bottom = anchor.top - 3;
        side = kSideAbove;
    } else {
        slot.top = anchor.top;
        slot.bottom = anchor.top + 50;
        side = kSideBelow;
    }
    if (desktop.right <= anchor.left + 100) {
        slot.left = desktop.right - 105;
        slot.right = desktop.right - 5;
    }
    return slot;
}

bool CLDescriptorYellowHelp::Show(QWidget* owner, const std::wstring& text, const RECT& anchor,
                                  const LogFont* font) {
    const RECT slot = Placement(anchor, DesktopRectAt(POINT{anchor.left, anchor.top}), m_side);
    // The old window goes before the new one is created, so a failed Create leaves none.
    Hide();
    auto window = std::make_unique<CLWndHelp>();
    if (!window->Create(owner, slot, text, font, m_side))
        return false;
    m_window = std::move(window);
    ShowWindow(SW_SHOW);
    return true;
}

void CLDescriptorYellowHelp::ShowWindow(int command) {
    if (m_window && m_window->Show(command))
        m_window.reset();
}

// Destroys the window, unlike ShowWindow(SW_HIDE), which keeps an open one for showing again.
void CLDescriptorYellowHelp::Hide() {
    m_window.reset();
}

bool CLDescriptorYellowHelp::IsClosed() const {
    return m_window && m_window->IsClosed();
}
