#pragma once
// The stand's event hub: events raised by the physical server (or anyone holding the handle) are queued,
// coalesced per id while pending, and delivered in the order of their first raising to the id's
// subscribers on the hub's own thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pelmora {

// The record a subscriber receives; valid only during its callback.
struct StandEventRecord {
    int32_t id;
    int32_t pending;
    uint32_t time;
    int32_t data;
};

using EventCallback = void (*)(int32_t id, StandEventRecord* record, intptr_t user);

// The server's event functions and the block that the stand record hands it.
struct PhysicalEventInterface {
    int32_t marker;
    int32_t reserved;
    int32_t (*create)(void* hub, PhysicalEventInterface* events);
    int32_t (*enable)(int32_t channel, int32_t id, int32_t enable);
    void (*close)(int32_t channel);
};
inline constexpr int32_t kEventInterfaceMarker = 4097;

class EventHub {
public:
    // Null when the interface lacks its marker.
    static std::unique_ptr<EventHub> Create(PhysicalEventInterface* events);
    // Closes the server's channel, then wakes and joins the thread; pending events are dropped.
    ~EventHub();
    EventHub(const EventHub&) = delete;
    EventHub& operator=(const EventHub&) = delete;

    int32_t Raise(int32_t id, int32_t data);
    int32_t Subscribe(int32_t id, EventCallback callback, intptr_t user);
    int32_t Unsubscribe(int32_t id);

private:
    struct Subscriber {
        EventCallback callback;
        intptr_t user;
    };

    explicit EventHub(PhysicalEventInterface* events);
    void Run();
    void Deliver(StandEventRecord& record);

    PhysicalEventInterface* m_events;
    int32_t m_channel = 0;

    std::mutex m_queueLock;
    std::condition_variable m_raised;
    bool m_stopping = false;
    std::deque<std::unique_ptr<StandEventRecord>> m_pending;

    // Re-entrant: a callback may subscribe and unsubscribe.
    std::recursive_mutex m_registryLock;
    std::map<int32_t, std::vector<Subscriber>> m_subscribers;

    std::thread m_thread;
};

} // namespace pelmora
