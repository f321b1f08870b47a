#include "shell/app/WindowSystemCatchUp.h"

#include <QGuiApplication>
#include <QWindow>
#include <array>
#include <cstring>
#include <utility>
#include <xcb/xcb.h>

namespace {

// Never shown: what the program sends it comes back from the window system after all the window system
// sent the program before.
class CEchoWindow : public QWindow {
public:
    explicit CEchoWindow(std::function<void()> echoed) : m_echoed(std::move(echoed)) { create(); }

protected:
    void exposeEvent(QExposeEvent*) override { m_echoed(); }

private:
    std::function<void()> m_echoed;
};

} // namespace

CWindowSystemCatchUp::CWindowSystemCatchUp(QObject* parent) : QObject(parent) {
    // The offscreen platform answers for X too where it draws through GLX, with windows of its own.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr)
        return;
    m_connection = x11->connection();
    m_echo = std::make_unique<CEchoWindow>([this] { CaughtUp(); });
}

CWindowSystemCatchUp::~CWindowSystemCatchUp() = default;

void CWindowSystemCatchUp::Await(std::function<void()> then) {
    m_then = std::move(then);
    if (!m_echo)
        return CaughtUp();
    // An expose, which Qt queues behind the input the window system sent before it and hands on into
    // whichever loop takes events then, a modal window's or a run's: a close would be held back by a run
    // that takes only its Cancel, and a native filter sees its message before the input ahead is delivered.
    xcb_expose_event_t expose{};
    expose.response_type = XCB_EXPOSE;
    expose.window = xcb_window_t(m_echo->winId());
    expose.width = expose.height = 1;
    std::array<char, 32> event{};
    static_assert(sizeof expose <= event.size());
    std::memcpy(event.data(), &expose, sizeof expose);
    xcb_send_event(m_connection, 0, expose.window, XCB_EVENT_MASK_NO_EVENT, event.data());
    xcb_flush(m_connection);
}

void CWindowSystemCatchUp::CaughtUp() {
    // From the loop, not from within the event's delivery; pending until then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (std::function<void()> then = std::exchange(m_then, nullptr))
                then();
        },
        Qt::QueuedConnection);
}
