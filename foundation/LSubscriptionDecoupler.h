#pragma once
// Moves the delivery to decoupled subscribers onto the GUI thread, the thread that owns the GUI queue:
// a publisher on another thread posts the delivery there as message 0x401 and waits until the GUI
// thread has delivered it; on the GUI thread itself the delivery happens at once.

#include "foundation/LValidObject.h"
#include "platform/gui_queue/GuiQueue.h"

#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

class CLSubscriberList;
class CLSubscriptionRouter;
class CLSubscriptive;

class CLSubscriptionDecoupler {
public:
    static constexpr UINT kDeliveryMessage = WM_USER + 1;

    // One delivery waiting for the GUI thread; it lives in the waiting publisher's frame.
    class __CmprssdRcvHdr4TWndwsQ : public CLValidObject<0> {
    public:
        __CmprssdRcvHdr4TWndwsQ(std::type_index type, CLSubscriptive* message)
            : type(type), message(message) {}

        const std::type_index type;
        CLSubscriptive* const message;
        // Set when the list of the type is deleted while the delivery waits: it is then skipped.
        bool cancelled = false;
    };

    // Raises the internal error when the queue is missing or closed.
    CLSubscriptionDecoupler(CLSubscriptionRouter& router, std::shared_ptr<platform::GuiQueue> queue);
    virtual ~CLSubscriptionDecoupler();
    CLSubscriptionDecoupler(const CLSubscriptionDecoupler&) = delete;
    CLSubscriptionDecoupler& operator=(const CLSubscriptionDecoupler&) = delete;

    // Returns once the GUI thread has delivered the message to the type's decoupled subscribers, or
    // at once without delivery when the GUI queue or the router has gone away.
    bool Deliver(std::type_index type, CLSubscriptive* message);
    // The GUI thread's handler of a delivery message: the second parameter names the delivery.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Cancels queued deliveries to a list that is being deleted.
    void PurgeList(const CLSubscriberList& list);
    void SetReady(bool ready);
    // Releases every publisher waiting for a delivery, which then returns without it; the router does
    // this before it goes away.
    void ReleasePublishers();

private:
    using Delivery = __CmprssdRcvHdr4TWndwsQ;

    // Removes the delivery from the queue; true when it was queued, not cancelled, and the decoupler
    // is still ready.
    bool Unqueue(const Delivery* delivery);

    CLSubscriptionRouter& m_router;
    const std::shared_ptr<platform::GuiQueue> m_guiQueue;
    std::recursive_mutex m_queueLock;
    bool m_ready = false;
    std::vector<Delivery*> m_queue;
};
