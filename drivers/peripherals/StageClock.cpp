/*
 * Blocks the calling thread through the standard sleep for positive durations.
 */
#include "drivers/peripherals/StageClock.h"

#include <thread>

void CStageClock::Pause(std::chrono::milliseconds duration) {
    if (duration.count() > 0)
        std::this_thread::sleep_for(duration);
}
