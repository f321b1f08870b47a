#pragma once
// The time the Hadrel2 drivers wait through: the steady clock in the program, a clock that the tests
// advance themselves, so that no test waits.

#include <chrono>
#include <thread>

class IHadrel2Clock {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~IHadrel2Clock() = default;
    virtual Clock::time_point Now() = 0;
    virtual void SleepFor(Clock::duration duration) = 0;
};

class CHadrel2SteadyClock : public IHadrel2Clock {
public:
    Clock::time_point Now() override { return Clock::now(); }
    void SleepFor(Clock::duration duration) override { std::this_thread::sleep_for(duration); }
};
