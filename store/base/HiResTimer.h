#pragma once
// A stopwatch in seconds on the monotonic clock.

#include "store/base/VessamoExport.h"

#include <chrono>

class VESSAMO_BASE_API CHiResTimer {
public:
    // Starts at once.
    CHiResTimer();

    void Start();
    void Stop();
    // Seconds since the start.
    double CurrentTime() const;
    // Seconds from the start to the stop.
    double ElapsedTime() const;

private:
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_stop;
};
