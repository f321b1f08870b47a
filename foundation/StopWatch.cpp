#include "foundation/StopWatch.h"

#include <chrono>

int64_t CStopWatch::GetCounter() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

int64_t CStopWatch::GetFrequency() {
    using Period = std::chrono::steady_clock::period;
    return Period::den / Period::num;
}
