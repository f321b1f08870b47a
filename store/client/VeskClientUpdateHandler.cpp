/*
 * Turns an update into a message posted to the window's queue.
 */
#include "store/client/VeskClientUpdateHandler.h"

#include "platform/gui_queue/GuiQueue.h"

namespace KetraVessamo {

CVeskClientUpdateHandler_PostMessage::CVeskClientUpdateHandler_PostMessage(
    std::shared_ptr<platform::GuiQueue> queue, const void* window, Receiver receiver)
    : m_Queue(std::move(queue)), m_Window(window), m_Receiver(std::move(receiver)) {}

void CVeskClientUpdateHandler_PostMessage::DoUpdate() {
    if (!m_Queue)
        return;
    const NMHDR header{m_Window, kVessamoNotifyId, kVessamoNotifyCode};
    // Receiver and header are captured by value, so the posted work does not depend on this
    // handler, which may be replaced before it runs.
    m_Queue->Post(
        WM_NOTIFY, [receiver = m_Receiver, header] { receiver(WM_NOTIFY, kVessamoNotifyId, header); },
        m_Window);
}

} // namespace KetraVessamo
