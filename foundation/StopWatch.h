#pragma once
// Interval timing on the monotonic high-resolution counter (the performance counter of the program).

#include <cstdint>

class CStopWatch {
public:
    // Started at construction.
    CStopWatch() { Start(); }

    void Start() { m_start = GetCounter(); }
    void Stop() { m_stop = GetCounter(); }
    // Seconds from the start to now, and from the start to the stop.
    double GetElapsedSeconds() const { return double(GetCounter() - m_start) / double(GetFrequency()); }
    double GetIntervalSeconds() const { return double(m_stop - m_start) / double(GetFrequency()); }

    static int64_t GetCounter();
    // Counts per second.
    static int64_t GetFrequency();

private:
    int64_t m_start = 0;
    int64_t m_stop = 0;
};
