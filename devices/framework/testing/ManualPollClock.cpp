/*
 * Passes control between the poller's thread and the test: WaitUntil publishes the poller's lock,
 * condition variable and deadline and then blocks, and AdvanceTo uses them to move the time and
 * wake it.
 */
#include "devices/framework/testing/ManualPollClock.h"

#include <algorithm>

void ManualPollClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                                Milliseconds until) {
    {
        std::lock_guard guard(m_lock);
        m_pollerLock = lock.mutex();
        m_pollerWake = &wake;
        m_deadline = until;
        ++m_waits;
    }
    m_waiting.notify_all();
    // The poller's lock is held until this wait releases it, so no advance can be missed.
    wake.wait(lock);
}

CPollClock::Milliseconds ManualPollClock::NextDeadline() {
    std::unique_lock guard(m_lock);
    // AdvanceTo marks the current waits as seen, so this blocks until the poller has begun a newer
    // one.
    m_waiting.wait(guard, [&] { return m_waits > m_waitsSeen; });
    return m_deadline;
}

void ManualPollClock::AdvanceTo(Milliseconds time) {
    std::mutex* pollerLock = nullptr;
    std::condition_variable* pollerWake = nullptr;
    {
        std::lock_guard guard(m_lock);
        m_waitsSeen = m_waits;
        pollerLock = m_pollerLock;
        pollerWake = m_pollerWake;
    }
    if (!pollerLock) {
        m_now = time;
        return;
    }
    {
        // Taken only after m_lock is released: WaitUntil locks the two in the opposite order, so
        // holding both here could deadlock.
        std::lock_guard poller(*pollerLock);
        m_now = time;
    }
    pollerWake->notify_all();
}

void ManualPollClock::RunUntil(Milliseconds time) {
    // With deadlines at 100 and 200, a run to 150 stops at 100 and then at 150.
    while (Now() < time)
        AdvanceTo(std::min(NextDeadline(), time));
    NextDeadline();
}
