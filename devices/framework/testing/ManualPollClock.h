#pragma once
// A poll clock that only the test moves: the poller's waits block until the test advances the time to
// their deadline, so a schedule of seconds is checked at once and without races.

#include "devices/framework/PollThread.h"

#include <atomic>

class ManualPollClock : public CPollClock {
public:
    Milliseconds Now() override { return m_now.load(); }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                   Milliseconds until) override;

    // The deadline of the poller's next wait after the last advance.
    Milliseconds NextDeadline();
    // Moves the time on and wakes the waiting poller.
    void AdvanceTo(Milliseconds time);
    // Steps from deadline to deadline up to the time; returns when the poller waits again, so every
    // poll due by then has run.
    void RunUntil(Milliseconds time);

private:
    std::atomic<Milliseconds> m_now{Milliseconds(0)};
    std::mutex m_lock;
    std::condition_variable m_waiting;
    uint64_t m_waits = 0;
    uint64_t m_waitsSeen = 0;
    Milliseconds m_deadline{0};
    std::mutex* m_pollerLock = nullptr;
    std::condition_variable* m_pollerWake = nullptr;
};
