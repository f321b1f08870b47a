/*
 * Runs a test's queue in short turns. The condition is tested before the one-minute deadline, so
 * one already met succeeds without running a message.
 */
#include "platform/com/testing/Serving.h"

#include <chrono>

namespace platform::com::testing {

bool DrainUntil(GuiQueue& queue, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        queue.WaitForMessage(std::chrono::milliseconds(10));
        queue.Drain();
    }
    return true;
}

} // namespace platform::com::testing
