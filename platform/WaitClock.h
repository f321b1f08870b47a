#pragma once
// The clock that timed waits of the acquisition go by: the pauses and periods between the scans of a
// series and the holds of a bleach run. It is one process-wide clock that a test may replace, so that
// schedules of seconds are checked in virtual time; every wait on it stays interruptible through the
// caller's condition variable.

#include <condition_variable>
#include <mutex>

namespace platform {

class WaitClock {
public:
    virtual ~WaitClock() = default;
    // Seconds on a monotonic scale; only differences mean anything.
    virtual double Now() = 0;
    // Called with the lock held, which it may release while it waits, as a condition variable does.
    // Returns when the clock has reached until, when wake is notified, or spuriously: the caller
    // checks its condition and the time again.
    virtual void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                           double until) = 0;

    // The replacement, else the monotonic clock of the machine.
    static WaitClock& Get();
    // The clock stays the caller's and must outlive every wait on it; null restores the machine's.
    static void Replace(WaitClock* clock);
};

// Waits on the process's clock until the time has come or stop() answers true; stop() is read with
// the lock held, and whoever makes it true notifies wake under that lock. True when stop ended it.
template <class Stop>
bool WaitUntilOrStopped(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, double until,
                        Stop stop) {
    WaitClock& clock = WaitClock::Get();
    while (!stop()) {
        if (clock.Now() >= until)
            return false;
        clock.WaitUntil(lock, wake, until);
    }
    return true;
}

} // namespace platform
