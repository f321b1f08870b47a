#pragma once
// Holds a bleach time: waits a duration given in a time unit, and ends at once when its stop flag is
// set and it is woken. It measures on the process's wait clock (monotonic, so a change of the wall
// clock neither stretches nor cuts a wait); between wakes it looks at the stop flag at least every
// 200 ms.

#include "automation/core/TimeUnit.h"
#include "platform/WaitClock.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

template <class T> class CWaiter {
public:
    CWaiter() = default;
    CWaiter(const CWaiter&) = delete;
    CWaiter& operator=(const CWaiter&) = delete;
    virtual ~CWaiter() = default;

    void Set(T value, ETUnit unit) {
        m_lValue = value;
        m_eUnit = unit;
    }
    // The flag is not owned; without one a wait runs its whole duration.
    void SetStopFlag(const std::atomic<bool>* stop) { m_pbStop = stop; }

    // 0.0 for a unit other than the four.
    double GetSeconds() const {
        const double value = double(m_lValue);
        switch (m_eUnit) {
        case eMillisecond:
            return value * 0.001;
        case eSecond:
            return value;
        case eMinute:
            return value * 60.0;
        case eHour:
            return value * 3600.0;
        }
        return 0.0;
    }

    // A duration of 0 or below ends after one look at the stop flag. Always true.
    bool Wait() {
        platform::WaitClock& clock = platform::WaitClock::Get();
        const double end = clock.Now() + std::min(GetSeconds(), kLongestWait);
        std::unique_lock lock(m_lock);
        while (!IsStopRequested()) {
            const double now = clock.Now();
            if (now >= end)
                break;
            clock.WaitUntil(lock, m_wake, std::min(end, now + kLongestSleep));
        }
        return true;
    }

    // Lets a running wait look at its stop flag now; the flag is set before.
    void Wake() {
        { const std::lock_guard lock(m_lock); }
        m_wake.notify_all();
    }

private:
    // Longer durations (hours counted in 32 bits reach 245,000 years) would overflow the clock.
    static constexpr double kLongestWait = 1e9;
    static constexpr double kLongestSleep = 0.2;

    bool IsStopRequested() const { return m_pbStop && m_pbStop->load(); }

    ETUnit m_eUnit = eMillisecond;
    T m_lValue = 0;
    const std::atomic<bool>* m_pbStop = nullptr;
    std::mutex m_lock;
    std::condition_variable m_wake;
};
