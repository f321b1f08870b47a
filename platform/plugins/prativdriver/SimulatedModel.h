#pragma once
// What the simulated stand's units share: the call log with its chosen failures, the event thread that
// delivers the units' events, and the units by name for the test face.

#include "libs/hwmodelcore/SolvikStand.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace prativsim {

// Logs the unit's call with its time and throws the failure chosen for it, if any.
void Record(const std::string& unit, const std::string& call);
std::string LogText();
// The steady-clock time of each logged call in microseconds, one a line in the order of the log.
std::string LogTimesText();
void ClearLog();
void AddFailure(const std::string& call, int32_t classId, int32_t code, const std::string& text,
                int32_t times);
void ClearFailures();

class SimulatedEventSource;

// One thread for every unit's events, so that they arrive as a stand's do: on a thread of the library.
class EventThread {
public:
    static EventThread& Instance();
    ~EventThread();

    void Post(SimulatedEventSource* source, int32_t kind, int32_t interfaceId, int32_t value);
    // Drops the source's queued events and waits for a delivery from it to end.
    void Forget(SimulatedEventSource* source);
    // Waits while the sink is being called (not on the event thread itself).
    void WaitForSink(solvik::EventSink* sink);
    void Flush();
    // Set by the source while it calls a sink.
    void SetDeliveringSink(solvik::EventSink* sink);

private:
    struct Queued {
        SimulatedEventSource* source;
        int32_t kind;
        int32_t interfaceId;
        int32_t value;
    };
    EventThread();
    void Run();
    bool OnThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Queued> m_queue;
    SimulatedEventSource* m_deliveringSource = nullptr;
    solvik::EventSink* m_deliveringSink = nullptr;
    bool m_stop = false;
    std::thread m_thread;
};

class SimulatedEventSource final : public solvik::EventSource, public solvik::EventSender {
public:
    explicit SimulatedEventSource(std::string unit) : m_unit(std::move(unit)) {}
    ~SimulatedEventSource();

    void subscribe(solvik::EventSink* sink) override;
    void unsubscribe(solvik::EventSink* sink) override;
    int32_t senderId() override { return 1; }

    void Raise(int32_t kind, int32_t interfaceId, int32_t value);
    // On the event thread: calls every sink still subscribed.
    void Deliver(int32_t kind, int32_t interfaceId, int32_t value);

private:
    std::string m_unit;
    std::mutex m_lock;
    std::vector<solvik::EventSink*> m_sinks;
};

// A unit's objects as the test face reaches them.
class SimulatedUnit {
public:
    virtual ~SimulatedUnit() = default;
    virtual SimulatedEventSource* Events() { return nullptr; }
    virtual bool Turn(int32_t) { return false; }
};

void RegisterUnit(const std::string& name, SimulatedUnit* unit);
void UnregisterUnit(SimulatedUnit* unit);
// On the last unit registered under the name; false without one.
bool RaiseEvent(const std::string& name, int32_t kind, int32_t interfaceId, int32_t value);
bool TurnUnit(const std::string& name, int32_t position);

} // namespace prativsim
