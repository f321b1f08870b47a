/*
 * Maps each message class to its subscriber list and sends messages through it. A change of the
 * map holds the router lock and the map lock, while a delivery looks up its list under the map
 * lock, copies what it needs and releases the lock before calling receivers. Direct receivers run
 * first, on the publishing thread; for decoupled ones the decoupler calls back into
 * DeliverDecoupled on the GUI thread. Destruction shuts the decoupler down before the lists are
 * cleared.
 */
#include "foundation/LSubscriptionRouter.h"

#include "foundation/LSubscriber.h"
#include "foundation/LSubscriberList.h"
#include "foundation/LSubscriptionDecoupler.h"
#include "platform/gui_queue/GuiQueue.h"

namespace {

std::mutex g_instanceLock;
std::atomic<CLSubscriptionRouter*> g_instance = nullptr;

} // namespace

CLSubscriptionRouter* CLSubscriptionRouter::CreateInstance() {
    std::lock_guard lock(g_instanceLock);
    if (!g_instance)
        g_instance = new CLSubscriptionRouter();
    return g_instance;
}

CLSubscriptionRouter* CLSubscriptionRouter::GetInstance() {
    return g_instance.load(std::memory_order_acquire);
}

void CLSubscriptionRouter::DestroyInstance() {
    std::lock_guard lock(g_instanceLock);
    // The pointer is cleared before the destructor starts, so GetInstance already returns null
    // while it runs. Without an instance this deletes null, which does nothing.
    delete g_instance.exchange(nullptr);
}

CLSubscriptionRouter::~CLSubscriptionRouter() {
    std::shared_ptr<CLSubscriptionDecoupler> decoupler;
    {
        std::lock_guard lock(m_routerLock);
        m_destroying = true;
        // Uses the lock under which GetDecoupler creates: either the new decoupler is already
        // visible here, or GetDecoupler finds m_destroying set and makes none.
        decoupler = m_decoupler.exchange(nullptr);
    }
    if (decoupler) {
        // Closed before the release, so that publishers arriving later return at once instead of
        // queuing a new delivery.
        decoupler->SetReady(false);
        // Deliveries still queued would otherwise keep their publishers waiting for good.
        decoupler->ReleasePublishers();
    }
    std::lock_guard routerLock(m_routerLock);
    std::lock_guard mapLock(m_mapLock);
    m_lists.clear();
}

std::shared_ptr<CLSubscriptionDecoupler> CLSubscriptionRouter::GetDecoupler() {
    if (auto decoupler = m_decoupler.load())
        return decoupler;
    auto queue = platform::GuiQueue::Main();
    if (!queue || queue->IsClosed())
        return nullptr;
    std::lock_guard lock(m_routerLock);
    // Looks again under the lock, since another thread may have made the decoupler since the first
    // look. Once destruction has begun the pointer is null, and null is returned.
    if (auto decoupler = m_decoupler.load(); decoupler || m_destroying)
        return decoupler;
    auto decoupler = std::make_shared<CLSubscriptionDecoupler>(*this, std::move(queue));
    m_decoupler.store(decoupler);
    return decoupler;
}

bool CLSubscriptionRouter::Subscribe(const std::type_info& type, CLSubscriber* subscriber, int mode) {
    if (!subscriber)
        return false;
    // Checked before the lookup, because an unknown mode would otherwise leave an empty list in
    // the map for a new type.
    if (!IsSubscriptionMode(mode))
        return true;
    std::lock_guard routerLock(m_routerLock);
    // The router lock is enough for reading, as each change of the map holds it too. Inserting
    // also needs the map lock, since deliveries read the map under that one alone.
    auto list = m_lists.find(type);
    if (list == m_lists.end()) {
        std::lock_guard mapLock(m_mapLock);
        list = m_lists.emplace(type, std::make_unique<CLSubscriberList>(type)).first;
    }
    list->second->AddSubscriber(subscriber, mode);
    return true;
}

bool CLSubscriptionRouter::Unsubscribe(const std::type_info& type, CLSubscriber* subscriber) {
    std::lock_guard routerLock(m_routerLock);
    std::lock_guard mapLock(m_mapLock);
    const auto list = m_lists.find(type);
    if (list == m_lists.end())
        return true;
    list->second->RemoveSubscriber(subscriber);
    if (list->second->IsEmpty())
        DeleteList(list);
    return true;
}

bool CLSubscriptionRouter::UnsubscribeAll(CLSubscriber* subscriber) {
    return RemoveEverywhere(subscriber, false);
}

bool CLSubscriptionRouter::UnsubscribeAllAndWait(CLSubscriber* subscriber) {
    return RemoveEverywhere(subscriber, true);
}

bool CLSubscriptionRouter::RemoveEverywhere(CLSubscriber* subscriber, bool waitForDeliveries) {
    // Keeps the records alive after their lists are deleted, so that the wait below can still use
    // them.
    CLSubscriberList::Records removed;
    {
        std::lock_guard routerLock(m_routerLock);
        std::lock_guard mapLock(m_mapLock);
        for (auto list = m_lists.begin(); list != m_lists.end();) {
            if (list->second->Contains(subscriber)) {
                for (CLSubscriberList::RecordRef& record : list->second->RemoveAll(subscriber))
                    removed.push_back(std::move(record));
                if (list->second->IsEmpty()) {
                    list = DeleteList(list);
                    continue;
                }
            }
            ++list;
        }
    }
    // Outside the bus locks: a running delivery may subscribe or publish before it returns.
    if (waitForDeliveries)
        for (const CLSubscriberList::RecordRef& record : removed)
            record.Get()->WaitForOtherDeliveries();
    return true;
}

CLSubscriptionRouter::Lists::iterator CLSubscriptionRouter::DeleteList(Lists::iterator list) {
    // Purged before the erase, while the list can still name its type. Deliveries find their list
    // by type, so one queued for this list could otherwise reach a list made later for the same
    // type.
    if (const auto decoupler = m_decoupler.load())
        decoupler->PurgeList(*list->second);
    return m_lists.erase(list);
}

bool CLSubscriptionRouter::Deliver(const std::type_info& type, CLSubscriptive* message) {
    CLSubscriberList::Records direct;
    bool decoupled;
    {
        // Lists are deleted only under the map lock: the one found stays alive while it is copied.
        std::lock_guard lock(m_mapLock);
        const auto list = m_lists.find(type);
        if (list == m_lists.end())
            return false;
        direct = list->second->CopyDirect();
        // Only the presence of decoupled subscribers is noted. DeliverDecoupled copies them when
        // the GUI thread gets there, so one that unsubscribes in between is no longer called.
        decoupled = list->second->HasDecoupled();
    }
    CLSubscriberList::DeliverDirect(direct, message);
    if (decoupled) {
        // Without a usable GUI queue there is no decoupler: the decoupled subscribers miss this
        // message, and the result is still true.
        if (const auto decoupler = GetDecoupler())
            decoupler->Deliver(type, message);
    }
    return true;
}

void CLSubscriptionRouter::DeliverDecoupled(std::type_index type, CLSubscriptive* message) {
    CLSubscriberList::Records decoupled;
    {
        std::lock_guard lock(m_mapLock);
        const auto list = m_lists.find(type);
        if (list == m_lists.end())
            return;
        decoupled = list->second->CopyDecoupled();
    }
    CLSubscriberList::DeliverDirect(decoupled, message);
}
