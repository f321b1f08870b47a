/*
 * Carries a delivery from a publishing thread to the GUI thread while the publisher waits. Deliver
 * puts the address of a local Delivery into m_queue and sends a call through the GUI queue;
 * WindowProc goes on only if Unqueue still finds that address, and then has the router call the
 * subscribers. Whether a queued delivery still counts is decided under m_queueLock, from m_ready
 * and its cancelled flag.
 */
#include "foundation/LSubscriptionDecoupler.h"

#include "foundation/LMessageManager.h"
#include "foundation/LSubscriberList.h"
#include "foundation/LSubscriptionRouter.h"

#include <algorithm>

CLSubscriptionDecoupler::CLSubscriptionDecoupler(CLSubscriptionRouter& router,
                                                 std::shared_ptr<platform::GuiQueue> queue)
    : m_router(router), m_guiQueue(std::move(queue)) {
    LLASSERT(m_guiQueue && !m_guiQueue->IsClosed());
    SetReady(true);
}

CLSubscriptionDecoupler::~CLSubscriptionDecoupler() = default;

bool CLSubscriptionDecoupler::Deliver(std::type_index type, CLSubscriptive* message) {
    if (m_guiQueue->IsOwnerThread()) {
        m_router.DeliverDecoupled(type, message);
        return true;
    }
    Delivery delivery(type, message);
    {
        // Held for the push only: the GUI thread takes this lock in Unqueue while the publisher
        // waits in Send, so holding it longer would block both.
        std::lock_guard lock(m_queueLock);
        if (!m_ready)
            return true;
        m_queue.push_back(&delivery);
    }
    // However the send ends (delivered, dropped, or a receiver's exception), the delivery leaves the queue.
    struct Leave {
        CLSubscriptionDecoupler& decoupler;
        const Delivery& delivery;
        ~Leave() { decoupler.Unqueue(&delivery); }
    } leave{*this, delivery};
    // The last argument is the tag by which ReleasePublishers discards the calls of this
    // decoupler.
    m_guiQueue->Send(
        kDeliveryMessage,
        [this, &delivery] {
            WindowProc(kDeliveryMessage, kDeliveryMessage, reinterpret_cast<LPARAM>(&delivery));
        },
        this);
    return true;
}

LRESULT CLSubscriptionDecoupler::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kDeliveryMessage || wParam != kDeliveryMessage)
        return 0;
    // Only an address found in the queue is a delivery whose publisher still waits.
    const auto* delivery = reinterpret_cast<const Delivery*>(lParam);
    // Unqueue has to come first, as it compares addresses and reads the delivery only once found.
    // It also takes the entry out, so a second message with the same address does nothing.
    if (Unqueue(delivery) && Delivery::IsValid(delivery))
        m_router.DeliverDecoupled(delivery->type, delivery->message);
    return 0;
}

bool CLSubscriptionDecoupler::Unqueue(const Delivery* delivery) {
    std::lock_guard lock(m_queueLock);
    const auto found = std::find(m_queue.begin(), m_queue.end(), delivery);
    if (found == m_queue.end())
        return false;
    m_queue.erase(found);
    // Checking m_ready again drops deliveries that were queued before SetReady(false).
    return m_ready && !delivery->cancelled;
}

void CLSubscriptionDecoupler::PurgeList(const CLSubscriberList& list) {
    std::lock_guard lock(m_queueLock);
    for (Delivery* delivery : m_queue)
        if (delivery->type == list.GetType())
            delivery->cancelled = true;
}

void CLSubscriptionDecoupler::SetReady(bool ready) {
    std::lock_guard lock(m_queueLock);
    m_ready = ready;
}

void CLSubscriptionDecoupler::ReleasePublishers() {
    m_guiQueue->Discard(this);
}
