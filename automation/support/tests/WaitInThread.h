#pragma once
// A waiter's wait on a thread of its own, for tests that end it from outside.

#include "automation/support/Waiter.h"

#include <chrono>
#include <future>

// Returns once the thread is about to wait.
inline std::future<bool> StartWait(CWaiter<int32_t>& waiter) {
    std::promise<void> entering;
    std::future<void> entered = entering.get_future();
    std::future<bool> waited =
        std::async(std::launch::async, [&waiter, entering = std::move(entering)]() mutable {
            entering.set_value();
            return waiter.Wait();
        });
    entered.wait();
    return waited;
}

// How long after the moment the started wait ended; 10 s and more when it did not end within them.
inline std::chrono::milliseconds EndedAfter(std::future<bool>& waited,
                                            std::chrono::steady_clock::time_point since) {
    if (waited.wait_for(std::chrono::seconds(10)) != std::future_status::ready || !waited.get())
        return std::chrono::seconds(10);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
}
