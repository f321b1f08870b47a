#pragma once
// The base of bus receivers: subscribes per message class, with direct delivery (on the publishing
// thread) or decoupled delivery (on the GUI thread, while the publisher waits). Destroying a subscriber
// removes all its subscriptions; a delivery already running on another thread is not waited for, so
// a subscriber reached from other threads unsubscribes before it is torn down.

#include "foundation/LValidObject.h"

#include <typeinfo>

class CLSubscriptive;

constexpr int kSubscribeDirect = 0;
constexpr int kSubscribeDecoupled = 1;
constexpr bool IsSubscriptionMode(int mode) {
    return mode == kSubscribeDirect || mode == kSubscribeDecoupled;
}

class CLSubscriber : public CLValidObject<0> {
public:
    CLSubscriber() = default;
    CLSubscriber(const CLSubscriber&) = delete;
    CLSubscriber& operator=(const CLSubscriber&) = delete;
    ~CLSubscriber() override;

    // False without a router; each call adds one subscription, so subscribing twice means two calls per
    // message. A mode other than direct or decoupled adds nothing.
    bool Subscribe(const std::type_info& type, int mode);
    // Removes one subscription to the type; false without a router.
    bool Unsubscribe(const std::type_info& type);

    // Called without any bus lock held: it may publish, subscribe and unsubscribe.
    virtual void OnMessage(CLSubscriptive* message) = 0;
};
