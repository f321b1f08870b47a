#pragma once
// A clock for the tests: it stands still until slept on, and a sleep advances it at once.

#include "drivers/scanhead/Hadrel2Clock.h"

#include <vector>

class CManualHadrel2Clock : public IHadrel2Clock {
public:
    Clock::time_point Now() override { return m_now; }
    void SleepFor(Clock::duration duration) override {
        m_sleeps.push_back(duration);
        m_now += duration;
    }

    const std::vector<Clock::duration>& Sleeps() const { return m_sleeps; }

private:
    Clock::time_point m_now{};
    std::vector<Clock::duration> m_sleeps;
};
