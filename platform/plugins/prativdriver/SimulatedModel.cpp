/*
 * Logs the calls of simulated units, throws chosen failures into them and delivers their events on
 * one background thread. A unit's call goes through Record, which logs it and may then throw. A
 * raised event finds its unit by name, is queued in EventThread, and Run hands it to the source's
 * Deliver, which calls the subscribed sinks with neither the source's nor the thread's lock held.
 * Forget and WaitForSink, called off the event thread, block until a running delivery has ended.
 */
#include "platform/plugins/prativdriver/SimulatedModel.h"

#include "libs/hwmodelcore/Solvik.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>

namespace prativsim {
namespace {

struct Failure {
    int32_t classId;
    int32_t code;
    std::string text;
    // A positive count is used up by one per matching call; zero or less lasts until
    // ClearFailures.
    int32_t times;
};

struct CallLog {
    std::mutex lock;
    std::string text;
    std::string times;
    // Keyed by the whole log line (unit, space, call), so a failure matches only a call logged
    // with exactly that text.
    std::multimap<std::string, Failure> failures;
};

CallLog& Calls() {
    static CallLog log;
    return log;
}

struct UnitRegistry {
    std::mutex lock;
    std::vector<std::pair<std::string, SimulatedUnit*>> units;
};

UnitRegistry& Units() {
    static UnitRegistry registry;
    return registry;
}

class EventRecordImpl final : public solvik::EventRecord {
public:
    EventRecordImpl(int32_t kind, int32_t interfaceId, int32_t value)
        : m_kind(kind), m_interfaceId(interfaceId), m_value(value) {}
    int32_t kind() override { return m_kind; }
    int32_t interfaceId() override { return m_interfaceId; }
    int32_t value() override { return m_value; }

private:
    int32_t m_kind;
    int32_t m_interfaceId;
    int32_t m_value;
};

template <class Action> bool OnUnit(const std::string& name, Action&& action) {
    // The action runs with the registry locked, so UnregisterUnit cannot take the unit away
    // meanwhile. The action itself must not register or unregister units, as the mutex is not
    // recursive.
    UnitRegistry& registry = Units();
    std::lock_guard lock(registry.lock);
    for (auto unit = registry.units.rbegin(); unit != registry.units.rend(); ++unit)
        if (unit->first == name)
            return action(*unit->second);
    return false;
}

} // namespace

void Record(const std::string& unit, const std::string& call) {
    const std::string line = unit + " " + call;
    std::optional<Failure> failure;
    {
        CallLog& log = Calls();
        std::lock_guard lock(log.lock);
        log.text += line + "\n";
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        log.times +=
            std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "\n";
        const auto found = log.failures.find(line);
        if (found != log.failures.end()) {
            // Copied first, because the erase below destroys the entry. With times 2, the first
            // call leaves 1 and the second still throws and removes the entry.
            failure = found->second;
            if (found->second.times > 0 && --found->second.times == 0)
                log.failures.erase(found);
        }
    }
    if (failure)
        throwCoreException(failure->classId, failure->code, failure->text.c_str());
}

std::string LogText() {
    std::lock_guard lock(Calls().lock);
    return Calls().text;
}

std::string LogTimesText() {
    std::lock_guard lock(Calls().lock);
    return Calls().times;
}

void ClearLog() {
    std::lock_guard lock(Calls().lock);
    Calls().text.clear();
    Calls().times.clear();
}

void AddFailure(const std::string& call, int32_t classId, int32_t code, const std::string& text,
                int32_t times) {
    std::lock_guard lock(Calls().lock);
    Calls().failures.emplace(call, Failure{classId, code, text, times});
}

void ClearFailures() {
    std::lock_guard lock(Calls().lock);
    Calls().failures.clear();
}

EventThread& EventThread::Instance() {
    static EventThread thread;
    return thread;
}

// m_thread is the last member, so the lock, the queue and the flags exist before Run uses them.
EventThread::EventThread() : m_thread([this] { Run(); }) {}

EventThread::~EventThread() {
    {
        std::lock_guard lock(m_lock);
        // Run tests this before it takes an event, so events still queued are dropped and join
        // waits only for a delivery under way.
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void EventThread::Post(SimulatedEventSource* source, int32_t kind, int32_t interfaceId, int32_t value) {
    {
        std::lock_guard lock(m_lock);
        m_queue.push_back({source, kind, interfaceId, value});
    }
    m_changed.notify_all();
}

void EventThread::Forget(SimulatedEventSource* source) {
    std::unique_lock lock(m_lock);
    std::erase_if(m_queue, [&](const Queued& queued) { return queued.source == source; });
    // On the event thread the wait would be for the caller's own delivery and would not end.
    if (!OnThread())
        m_changed.wait(lock, [&] { return m_deliveringSource != source; });
}

void EventThread::WaitForSink(solvik::EventSink* sink) {
    std::unique_lock lock(m_lock);
    if (!OnThread())
        m_changed.wait(lock, [&] { return m_deliveringSink != sink; });
}

void EventThread::SetDeliveringSink(solvik::EventSink* sink) {
    {
        std::lock_guard lock(m_lock);
        m_deliveringSink = sink;
    }
    m_changed.notify_all();
}

void EventThread::Flush() {
    std::unique_lock lock(m_lock);
    // Both conditions are needed, since Run pops an event before it delivers it.
    m_changed.wait(lock, [&] { return m_queue.empty() && !m_deliveringSource; });
}

void EventThread::Run() {
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        const Queued next = m_queue.front();
        m_queue.pop_front();
        m_deliveringSource = next.source;
        // A sink may raise further events, and Post needs this lock.
        lock.unlock();
        next.source->Deliver(next.kind, next.interfaceId, next.value);
        lock.lock();
        m_deliveringSource = nullptr;
        m_changed.notify_all();
    }
}

SimulatedEventSource::~SimulatedEventSource() {
    EventThread::Instance().Forget(this);
}

void SimulatedEventSource::subscribe(solvik::EventSink* sink) {
    Record(m_unit, "subscribe");
    std::lock_guard lock(m_lock);
    m_sinks.push_back(sink);
}

void SimulatedEventSource::unsubscribe(solvik::EventSink* sink) {
    Record(m_unit, "unsubscribe");
    {
        std::lock_guard lock(m_lock);
        std::erase(m_sinks, sink);
    }
    // Waits without m_lock, which a sink still running needs if it subscribes or unsubscribes here
    // itself.
    EventThread::Instance().WaitForSink(sink);
}

void SimulatedEventSource::Raise(int32_t kind, int32_t interfaceId, int32_t value) {
    EventThread::Instance().Post(this, kind, interfaceId, value);
}

void SimulatedEventSource::Deliver(int32_t kind, int32_t interfaceId, int32_t value) {
    std::vector<solvik::EventSink*> sinks;
    {
        std::lock_guard lock(m_lock);
        // The copy lets sinks change the list during the loop; one added now hears the next event.
        sinks = m_sinks;
    }
    for (solvik::EventSink* sink : sinks) {
        {
            std::lock_guard lock(m_lock);
            if (std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end())
                continue;
            // Marked under the same lock as the check: unsubscribe either removes the sink first,
            // and it is skipped, or finds it marked and waits.
            EventThread::Instance().SetDeliveringSink(sink);
        }
        EventRecordImpl event(kind, interfaceId, value);
        try {
            sink->OnEvent(this, &event);
        } catch (...) {
            // A sink's failure is the sink's; the next one still hears of the event.
        }
        EventThread::Instance().SetDeliveringSink(nullptr);
    }
}

void RegisterUnit(const std::string& name, SimulatedUnit* unit) {
    std::lock_guard lock(Units().lock);
    Units().units.emplace_back(name, unit);
}

void UnregisterUnit(SimulatedUnit* unit) {
    std::lock_guard lock(Units().lock);
    std::erase_if(Units().units, [&](const auto& entry) { return entry.second == unit; });
}

bool RaiseEvent(const std::string& name, int32_t kind, int32_t interfaceId, int32_t value) {
    return OnUnit(name, [&](SimulatedUnit& unit) {
        SimulatedEventSource* events = unit.Events();
        if (events)
            events->Raise(kind, interfaceId, value);
        return events != nullptr;
    });
}

bool TurnUnit(const std::string& name, int32_t position) {
    return OnUnit(name, [&](SimulatedUnit& unit) { return unit.Turn(position); });
}

} // namespace prativsim
