/*
 * Keeps the subscription records of one message class and runs deliveries over copies of them. A
 * delivery brackets each call with Enter and Leave, which note its thread in the record. RemoveAll
 * detaches records, so that a later Enter returns null, and WaitForOtherDeliveries then sleeps
 * until the threads noted before that are gone. The list lock guards the two vectors; each record
 * has a lock of its own for its deliveries.
 */
#include "foundation/LSubscriberList.h"

#include "foundation/LSubscriber.h"

#include <algorithm>

namespace {

auto Of(CLSubscriber* subscriber) {
    return [subscriber](const CLSubscriberList::RecordRef& record) {
        return record.Get()->GetSubscriber() == subscriber;
    };
}

} // namespace

CLSubscriberList::~CLSubscriberList() {
    std::lock_guard lock(m_lock);
    m_direct.clear();
    m_decoupled.clear();
}

void CLSubscriberList::AddSubscriber(CLSubscriber* subscriber, int mode) {
    if (!IsSubscriptionMode(mode))
        return;
    RecordRef record(new _SubscriberAttributes(subscriber));
    std::lock_guard lock(m_lock);
    (mode == kSubscribeDirect ? m_direct : m_decoupled).push_back(std::move(record));
}

bool CLSubscriberList::RemoveSubscriber(CLSubscriber* subscriber) {
    std::lock_guard lock(m_lock);
    for (Records* records : {&m_direct, &m_decoupled}) {
        const auto found = std::find_if(records->begin(), records->end(), Of(subscriber));
        if (found != records->end()) {
            // Unlike RemoveAll, this does not detach the record: a delivery that copied it earlier
            // still calls the subscriber.
            records->erase(found);
            return true;
        }
    }
    return false;
}

CLSubscriberList::Records CLSubscriberList::RemoveAll(CLSubscriber* subscriber) {
    const auto matches = Of(subscriber);
    Records left;
    std::lock_guard lock(m_lock);
    for (Records* records : {&m_direct, &m_decoupled}) {
        // Moves the matches to the end and keeps the order of the rest: removing A from A B A C
        // gives B C A A, with removed at the first A. The matches must stay intact there, since
        // they are detached and handed out below, which std::remove_if would not ensure.
        const auto removed = std::stable_partition(records->begin(), records->end(),
                                                   [&](const RecordRef& record) { return !matches(record); });
        for (auto record = removed; record != records->end(); ++record) {
            record->Get()->Detach();
            left.push_back(std::move(*record));
        }
        records->erase(removed, records->end());
    }
    return left;
}

bool CLSubscriberList::Contains(CLSubscriber* subscriber) const {
    std::lock_guard lock(m_lock);
    return std::any_of(m_direct.begin(), m_direct.end(), Of(subscriber)) ||
           std::any_of(m_decoupled.begin(), m_decoupled.end(), Of(subscriber));
}

bool CLSubscriberList::IsEmpty() const {
    std::lock_guard lock(m_lock);
    return m_direct.empty() && m_decoupled.empty();
}

bool CLSubscriberList::HasDecoupled() const {
    std::lock_guard lock(m_lock);
    return !m_decoupled.empty();
}

CLSubscriberList::Records CLSubscriberList::Copy(const Records& records) const {
    // The vector comes in by reference, so it is first read under this lock; each copied element
    // adds a reference to its record.
    std::lock_guard lock(m_lock);
    return records;
}

CLSubscriber* CLSubscriberList::_SubscriberAttributes::Enter() {
    std::lock_guard lock(m_deliveriesLock);
    // Read under the same lock that the waiting side takes after Detach: either this sees null, or
    // the waiter finds the entry added below.
    CLSubscriber* subscriber = GetSubscriber();
    if (subscriber)
        m_deliveries.push_back(std::this_thread::get_id());
    return subscriber;
}

void CLSubscriberList::_SubscriberAttributes::Leave() {
    std::lock_guard lock(m_deliveriesLock);
    // Erases a single entry, because a receiver that publishes the same class again enters the
    // record twice on one thread and leaves it twice.
    m_deliveries.erase(std::find(m_deliveries.begin(), m_deliveries.end(), std::this_thread::get_id()));
    m_deliveryLeft.notify_all();
}

void CLSubscriberList::_SubscriberAttributes::WaitForOtherDeliveries() {
    // A subscriber leaving from inside its own delivery does not wait for itself.
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(m_deliveriesLock);
    m_deliveryLeft.wait(lock, [&] {
        return std::all_of(m_deliveries.begin(), m_deliveries.end(),
                           [&](std::thread::id thread) { return thread == self; });
    });
}

void CLSubscriberList::DeliverDirect(const Records& records, CLSubscriptive* message) {
    for (const RecordRef& record : records) {
        if (!CRefCount::IsValidChecked(record.Get()))
            continue;
        CLSubscriber* subscriber = record.Get()->Enter();
        if (!subscriber)
            continue;
        // Leaves the record even when OnMessage throws; otherwise an entry would stay behind and a
        // waiter would never wake.
        struct Leave {
            _SubscriberAttributes& record;
            ~Leave() { record.Leave(); }
        } leave{*record.Get()};
        if (CLSubscriber::IsValid(subscriber))
            subscriber->OnMessage(message);
    }
}
