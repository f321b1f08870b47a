#pragma once
// Where the serial stage drivers pause between their polls. Tests hand a driver a clock that counts
// the pauses instead of sleeping them.

#include <chrono>

class CStageClock {
public:
    virtual ~CStageClock() = default;
    // A duration of 0 or less returns at once.
    virtual void Pause(std::chrono::milliseconds duration);
};
