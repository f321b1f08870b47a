#include "libs/standlib/EventHub.h"

#include "libs/standlib/Pelmora.h"
#include "platform/ThreadName.h"

#include <algorithm>
#include <chrono>

namespace pelmora {
namespace {

uint32_t TickCount() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

std::unique_ptr<EventHub> EventHub::Create(PhysicalEventInterface* events) {
    if (events && events->marker != kEventInterfaceMarker)
        return nullptr;
    std::unique_ptr<EventHub> hub(new EventHub(events));
    if (events && events->create)
        hub->m_channel = events->create(hub.get(), events);
    hub->m_thread = std::thread([raw = hub.get()] { raw->Run(); });
    return hub;
}

EventHub::EventHub(PhysicalEventInterface* events) : m_events(events) {}

EventHub::~EventHub() {
    if (m_channel != 0 && m_events && m_events->close)
        m_events->close(m_channel);
    {
        std::lock_guard guard(m_queueLock);
        m_stopping = true;
    }
    m_raised.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

int32_t EventHub::Raise(int32_t id, int32_t data) {
    if (id < 0)
        return 0;
    {
        std::lock_guard guard(m_queueLock);
        const auto pending = std::find_if(m_pending.begin(), m_pending.end(),
                                          [id](const auto& record) { return record->id == id; });
        if (pending != m_pending.end()) {
            (*pending)->time = TickCount();
            (*pending)->data = data;
        } else {
            m_pending.push_back(
                std::make_unique<StandEventRecord>(StandEventRecord{id, 1, TickCount(), data}));
        }
    }
    m_raised.notify_one();
    return 1;
}

int32_t EventHub::Subscribe(int32_t id, EventCallback callback, intptr_t user) {
    if (id >= 0) {
        std::lock_guard guard(m_registryLock);
        m_subscribers[id].push_back({callback, user});
    }
    return m_channel != 0 && m_events->enable ? m_events->enable(m_channel, id, 1) : 0;
}

int32_t EventHub::Unsubscribe(int32_t id) {
    const int32_t result = m_channel != 0 && m_events->enable ? m_events->enable(m_channel, id, 0) : 1;
    std::lock_guard guard(m_registryLock);
    return m_subscribers.erase(id) ? result : -1;
}

void EventHub::Run() {
    platform::SetThreadName("PelmoraEvents");
    for (;;) {
        std::unique_ptr<StandEventRecord> record;
        {
            std::unique_lock guard(m_queueLock);
            m_raised.wait(guard, [this] { return m_stopping || !m_pending.empty(); });
            if (m_stopping)
                return;
            record = std::move(m_pending.front());
            m_pending.pop_front();
        }
        Deliver(*record);
    }
}

void EventHub::Deliver(StandEventRecord& record) {
    std::lock_guard guard(m_registryLock);
    const auto found = m_subscribers.find(record.id);
    if (found == m_subscribers.end())
        return;
    // Callbacks may change the registry; this record goes to the subscribers it had when it came.
    const std::vector<Subscriber> subscribers = found->second;
    for (const Subscriber& subscriber : subscribers)
        subscriber.callback(record.id, &record, subscriber.user);
}

} // namespace pelmora

using pelmora::EventHub;

int32_t PelmoraEvtSubscribe(void* hub, int32_t id, pelmora::EventCallback callback, intptr_t user, int32_t*) {
    return hub ? static_cast<EventHub*>(hub)->Subscribe(id, callback, user) : -1;
}

int32_t PelmoraEvtUnsubscribe(void* hub, int32_t id, int32_t*) {
    return hub ? static_cast<EventHub*>(hub)->Unsubscribe(id) : -1;
}

int32_t PelmoraEvtSetEvent(void* hub, int32_t id, int32_t data) {
    return hub ? static_cast<EventHub*>(hub)->Raise(id, data) : -1;
}

int32_t PelmoraEvtGetData(pelmora::StandEventRecord* record, int32_t* data) {
    if (!record || !data || record->pending != 1)
        return 0;
    *data = record->data;
    return 1;
}
