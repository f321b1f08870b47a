#pragma once
// The subscriptions to one message class, direct and decoupled, each kept in subscription order.
// Deliveries run on counted copies of the records, so the list may change while receivers run: a
// record removed meanwhile stays alive until the delivery holding it has passed it, and one who leaves
// can wait until the deliveries running its subscriber on other threads have returned.

#include "foundation/RefCount.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <typeindex>
#include <utility>
#include <vector>

class CLSubscriber;
class CLSubscriptive;

class CLSubscriberList {
public:
    // One subscription.
    class _SubscriberAttributes : public CSelfDestruct {
    public:
        explicit _SubscriberAttributes(CLSubscriber* subscriber) : m_subscriber(subscriber) {}

        CLSubscriber* GetSubscriber() const { return m_subscriber.load(std::memory_order_acquire); }
        // A subscriber that leaves for good is skipped by the deliveries that still hold its record.
        void Detach() { m_subscriber.store(nullptr, std::memory_order_release); }
        // A delivery about to call the subscriber; null once it has left. Each entry is left once.
        CLSubscriber* Enter();
        void Leave();
        // Once detached: returns when no delivery on another thread is still calling the subscriber.
        void WaitForOtherDeliveries();

    private:
        std::atomic<CLSubscriber*> m_subscriber;
        std::mutex m_deliveriesLock;
        std::condition_variable m_deliveryLeft;
        // The threads of the deliveries calling the subscriber now.
        std::vector<std::thread::id> m_deliveries;
    };

    // One counted reference to a record; copies add one.
    class RecordRef {
    public:
        // Takes over the creator's reference.
        explicit RecordRef(_SubscriberAttributes* record) : m_record(record) {}
        RecordRef(const RecordRef& other) : m_record(other.m_record) { m_record->AddRef(); }
        RecordRef(RecordRef&& other) noexcept : m_record(std::exchange(other.m_record, nullptr)) {}
        RecordRef& operator=(RecordRef other) noexcept {
            std::swap(m_record, other.m_record);
            return *this;
        }
        ~RecordRef() {
            if (m_record)
                m_record->Release();
        }
        _SubscriberAttributes* Get() const { return m_record; }

    private:
        _SubscriberAttributes* m_record;
    };
    using Records = std::vector<RecordRef>;

    explicit CLSubscriberList(const std::type_info& type) : m_type(type) {}
    CLSubscriberList(const CLSubscriberList&) = delete;
    CLSubscriberList& operator=(const CLSubscriberList&) = delete;
    ~CLSubscriberList();

    std::type_index GetType() const { return m_type; }

    // Mode 0 (direct) or 1 (decoupled); another mode adds nothing.
    void AddSubscriber(CLSubscriber* subscriber, int mode);
    // Removes the subscriber's first record, looking among the direct ones first.
    bool RemoveSubscriber(CLSubscriber* subscriber);
    // Removes and detaches every record of the subscriber; returns them.
    Records RemoveAll(CLSubscriber* subscriber);
    bool Contains(CLSubscriber* subscriber) const;
    bool IsEmpty() const;
    bool HasDecoupled() const;

    Records CopyDirect() const { return Copy(m_direct); }
    Records CopyDecoupled() const { return Copy(m_decoupled); }
    // Calls each record's subscriber in order, skipping records and subscribers no longer valid.
    static void DeliverDirect(const Records& records, CLSubscriptive* message);

private:
    Records Copy(const Records& records) const;

    const std::type_index m_type;
    mutable std::recursive_mutex m_lock;
    Records m_direct;
    Records m_decoupled;
};
