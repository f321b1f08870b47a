/*
 * Answers a run's cancel question by pumping the pending Qt events once, with this object
 * filtering them. The filter lets an event through, drops it, or clones it into one of two lists:
 * held repaints or waiting events. The lists and the hold on the GUI queue last until destruction,
 * when the events are posted again before the queue is released.
 */
#include "Applications/imagetool_forms/core/ImageToolCtrlCancelTester.h"

#include "foundation/gui/WindowMessage.h"
#include "platform/gui_queue/GuiQueue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// The widget that the window system's mouse event, given to the window that holds the widget, is handed
// on to: the one under the pointer; null for other events and windows.
const QWidget* WidgetUnderPointer(QObject* receiver, const QEvent& event, const QWidget* inside) {
    const auto* mouse = dynamic_cast<const QMouseEvent*>(&event);
    if (!mouse)
        return nullptr;
    // The event's position is in the coordinates of the native window that received it, so the
    // search climbs to the widget owning exactly that window.
    for (const QWidget* holder = inside; holder; holder = holder->parentWidget())
        if (static_cast<QObject*>(holder->windowHandle()) == receiver) {
            const QPoint at = mouse->position().toPoint();
            const QWidget* hit = holder->childAt(at);
            // childAt finds nothing on bare background: a point inside the window then means the
            // window itself, and a point outside it means no widget.
            return hit || !holder->rect().contains(at) ? hit : holder;
        }
    return nullptr;
}

void PostAll(std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>>& events) {
    // The pointer of a receiver destroyed meanwhile has become null; its event stays owned by the
    // list and is deleted by the clear, while postEvent takes ownership of the others.
    for (auto& [receiver, event] : events)
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
    events.clear();
}

} // namespace

CImageToolCtrlCancelTester::CImageToolCtrlCancelTester(QWidget* window, QWidget* cancelButton,
                                                       std::chrono::milliseconds quietStart)
    : m_window(window), m_cancelButton(cancelButton), m_queue(platform::GuiQueue::Main()),
      m_quietStart(quietStart) {
    // The pointer is kept only when the queue was held here, so the destructor can take it as the
    // sign that a release is owed.
    if (m_queue && m_queue->IsOwnerThread())
        m_queue->Hold();
    else
        m_queue.reset();
}

CImageToolCtrlCancelTester::~CImageToolCtrlCancelTester() {
    PostAll(m_heldRepaints);
    PostAll(m_waiting);
    if (m_queue)
        m_queue->Release();
}

bool CImageToolCtrlCancelTester::IsCancelRequested() {
    if (!m_window || !m_cancelButton)
        return false;
    if (m_cancelled)
        return true;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // A window whose repaint was held asks for no other until it has painted.
        if (!InQuietStart())
            PostAll(m_heldRepaints);
        // On the application the filter sees the events of every object in the GUI thread, so it
        // is installed for this one pump only.
        application->installEventFilter(this);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        application->removeEventFilter(this);
    }
    return m_cancelled;
}

bool CImageToolCtrlCancelTester::Passes(QObject* receiver, const QEvent& event) const {
    const QEvent::Type type = event.type();
    if (IsInput(type))
        return receiver == m_cancelButton.data() || ReachesCancelButton(receiver, event);
    return type != QEvent::Close && type != CWindowMessageEvent::EventType();
}

bool CImageToolCtrlCancelTester::ReachesCancelButton(QObject* receiver, const QEvent& event) const {
    const QWidget* hit = WidgetUnderPointer(receiver, event, m_cancelButton);
    return hit && (hit == m_cancelButton || m_cancelButton->isAncestorOf(hit));
}

bool CImageToolCtrlCancelTester::LandsOnGreyedControl(QObject* receiver, const QEvent& event) const {
    const QWidget* hit = WidgetUnderPointer(receiver, event, m_window);
    return hit && (hit == m_window || m_window->isAncestorOf(hit)) && !hit->isEnabled();
}

bool CImageToolCtrlCancelTester::InQuietStart() const {
    // With the default of zero milliseconds the elapsed time is never below the limit, so no
    // repaint is held.
    return std::chrono::steady_clock::now() - m_start < m_quietStart;
}

bool CImageToolCtrlCancelTester::eventFilter(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::Timer)
        return true;
    if (event->type() == QEvent::UpdateRequest && InQuietStart()) {
        m_heldRepaints.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
        return true;
    }
    // A click comes by twice: first for the native window, where its position lets it pass, then
    // for the button itself, which sets the flag. The event still goes on to the button.
    if (receiver == m_cancelButton.data() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_cancelled = true;
    if (Passes(receiver, *event))
        return false;
    // A click on a control the run greyed does nothing, also once the control is usable again.
    if (LandsOnGreyedControl(receiver, *event))
        return true;
    // Qt keeps ownership of the event it is delivering, so only a clone can outlive this call.
    m_waiting.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
    return true;
}
