#pragma once
// Where the serial stage and laser drivers and the frame-grabber boards pause between their polls. Tests
// hand a driver a clock that counts the pauses instead of sleeping them.

#include <chrono>

class CStageClock {
public:
    virtual ~CStageClock() = default;
    using TimePoint = std::chrono::steady_clock::time_point;
    // A duration of 0 or less returns at once.
    virtual void Pause(std::chrono::milliseconds duration);
    // What the budgets of the waits are measured against.
    virtual TimePoint Now() const { return std::chrono::steady_clock::now(); }
};
