#pragma once
// The process-wide bus: which subscribers want which message class, and the delivery to them. Locks
// are taken in the order router lock, map lock, one list's lock (the decoupler's queue lock only ever
// after the map lock) and none is held while a receiver runs.

#include <atomic>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

class CLSubscriber;
class CLSubscriberList;
class CLSubscriptionDecoupler;
class CLSubscriptive;

class CLSubscriptionRouter {
public:
    // The application creates the router at its start and destroys it at its end; without one nothing
    // can subscribe and nothing is delivered. CreateInstance returns the existing router if there is one.
    static CLSubscriptionRouter* CreateInstance();
    static CLSubscriptionRouter* GetInstance();
    static void DestroyInstance();

    bool Subscribe(const std::type_info& type, CLSubscriber* subscriber, int mode);
    // Removes the subscriber's first subscription to the type; a list left empty is deleted.
    bool Unsubscribe(const std::type_info& type, CLSubscriber* subscriber);
    // Removes every subscription of the subscriber; deliveries already running skip it from now on.
    bool UnsubscribeAll(CLSubscriber* subscriber);
    // The same, and returns once the deliveries still calling it on other threads have returned: for a
    // subscriber that other threads reach, before its members go. Not under a lock such a delivery takes.
    bool UnsubscribeAllAndWait(CLSubscriber* subscriber);

    // Direct subscribers on the calling thread, then decoupled ones on the GUI thread; false when
    // nobody ever subscribed to the type or all have left.
    bool Deliver(const std::type_info& type, CLSubscriptive* message);
    // The decoupled subscribers of the type as they are now, called on the calling thread: the
    // decoupler's half of Deliver.
    void DeliverDecoupled(std::type_index type, CLSubscriptive* message);

    // Created on first need once the GUI thread's queue exists; null before.
    std::shared_ptr<CLSubscriptionDecoupler> GetDecoupler();

private:
    using Lists = std::unordered_map<std::type_index, std::unique_ptr<CLSubscriberList>>;

    CLSubscriptionRouter() = default;
    ~CLSubscriptionRouter();
    CLSubscriptionRouter(const CLSubscriptionRouter&) = delete;
    CLSubscriptionRouter& operator=(const CLSubscriptionRouter&) = delete;

    // Under the router and map locks: cancels the list's queued deliveries, then deletes it.
    Lists::iterator DeleteList(Lists::iterator list);
    // Removes every subscription of the subscriber, waiting for its deliveries on other threads or not.
    bool RemoveEverywhere(CLSubscriber* subscriber, bool waitForDeliveries);

    Lists m_lists;
    std::recursive_mutex m_mapLock;
    std::recursive_mutex m_routerLock;
    // Publishers waiting for the GUI thread keep the decoupler alive past the router.
    std::atomic<std::shared_ptr<CLSubscriptionDecoupler>> m_decoupler;
    // Set under the router lock once destruction has begun: no decoupler is made after that.
    bool m_destroying = false;
};
