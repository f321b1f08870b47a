/*
 * Carries each window message as one event through Qt's event system. A sent event lives on the
 * stack until the receiver returns, so its lParam may point at the caller's locals. A posted event
 * outlives its caller, which is why the header is copied into it. SendNotify and PostNotify both
 * build a local header and rely on this difference.
 */
#include "foundation/gui/WindowMessage.h"

#include <QCoreApplication>
#include <QWidget>
#include <memory>

CWindowMessageEvent::CWindowMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type CWindowMessageEvent::EventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void CWindowMessageEvent::KeepHeaderCopy(const NMHDR& header) {
    m_header = header;
    m_lParam = PointerParam(&m_header);
}

CWindowMessageEvent* CWindowMessageEvent::clone() const {
    auto* copy = new CWindowMessageEvent(*this);
    // The copied lParam still points into the source event, which may be destroyed first, so it is
    // redirected to the copy's own header. Any other lParam stays unchanged.
    if (m_lParam == PointerParam(&m_header))
        copy->KeepHeaderCopy(m_header);
    return copy;
}

LRESULT SendMessage(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window)
        return 0;
    CWindowMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(window, &event);
    return event.Result();
}

bool PostMessage(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window)
        return false;
    auto event = std::make_unique<CWindowMessageEvent>(message, wParam, lParam);
    if (message == WM_NOTIFY && lParam != 0)
        event->KeepHeaderCopy(*ParamPointer<const NMHDR>(lParam));
    // The event queue takes ownership and deletes the event after delivery.
    QCoreApplication::postEvent(window, event.release());
    return true;
}

LRESULT SendNotify(QWidget* receiver, QWidget* sender, UINT id, UINT code) {
    return SendNotify(receiver, sender, id, code, WPARAM(id));
}

LRESULT SendNotify(QWidget* receiver, QWidget* sender, UINT id, UINT code, WPARAM wParam) {
    NMHDR header{sender, id, code};
    return SendMessage(receiver, WM_NOTIFY, wParam, PointerParam(&header));
}

bool PostNotify(QWidget* receiver, QWidget* sender, UINT id, UINT code) {
    NMHDR header{sender, id, code};
    return PostMessage(receiver, WM_NOTIFY, id, PointerParam(&header));
}
