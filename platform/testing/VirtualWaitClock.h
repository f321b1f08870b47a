#pragma once
// A wait clock in virtual time: every wait moves the time on to its end at once and is recorded, so a
// schedule of seconds is checked without waiting. It replaces the process's clock while it lives.

#include "platform/WaitClock.h"

#include <functional>
#include <mutex>
#include <vector>

namespace platform::testing {

class VirtualWaitClock final : public WaitClock {
public:
    explicit VirtualWaitClock(double now = 1000.0) : m_now(now) { WaitClock::Replace(this); }
    ~VirtualWaitClock() override { WaitClock::Replace(nullptr); }
    VirtualWaitClock(const VirtualWaitClock&) = delete;
    VirtualWaitClock& operator=(const VirtualWaitClock&) = delete;

    double Now() override {
        const std::lock_guard guard(m_lock);
        return m_now;
    }
    // The waiter's lock is released while onWait runs, as a real wait releases it.
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& /*wake*/,
                   double until) override {
        double slept = 0.0;
        {
            const std::lock_guard guard(m_lock);
            if (until > m_now) {
                slept = until - m_now;
                m_now = until;
            }
            m_waits.push_back(slept);
        }
        if (onWait) {
            lock.unlock();
            onWait(slept);
            lock.lock();
        }
    }

    void Advance(double seconds) {
        const std::lock_guard guard(m_lock);
        m_now += seconds;
    }
    // The length of every wait so far, in seconds.
    std::vector<double> Waits() const {
        const std::lock_guard guard(m_lock);
        return m_waits;
    }
    void ClearWaits() {
        const std::lock_guard guard(m_lock);
        m_waits.clear();
    }

    // Called after each wait, for a test that stops the waiter from within its wait.
    std::function<void(double)> onWait;

private:
    mutable std::mutex m_lock;
    double m_now;
    std::vector<double> m_waits;
};

} // namespace platform::testing
