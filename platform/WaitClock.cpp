#include "platform/WaitClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace platform {

namespace {

class SteadyWaitClock final : public WaitClock {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, double until) override {
        // Waits beyond a day are cut into days: the clock's count of nanoseconds must not overflow.
        const double seconds = std::min(until - Now(), 86400.0);
        if (seconds <= 0.0)
            return;
        wake.wait_for(lock, std::chrono::duration<double>(seconds));
    }
};

std::atomic<WaitClock*> g_replacement{nullptr};

} // namespace

WaitClock& WaitClock::Get() {
    static SteadyWaitClock steady;
    WaitClock* replacement = g_replacement.load();
    return replacement ? *replacement : steady;
}

void WaitClock::Replace(WaitClock* clock) {
    g_replacement = clock;
}

} // namespace platform
