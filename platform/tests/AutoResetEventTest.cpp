/*
 * Checks that a set event stays set until one wait takes the signal, and that each Set lets a
 * single waiting thread through.
 */
#include "platform/AutoResetEvent.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace platform {
namespace {

class AutoResetEventTest : public testing::HermeticTest {};

TEST_F(AutoResetEventTest, ASignalIsKeptUntilOneWaitTakesIt) {
    AutoResetEvent event;
    event.Set();
    EXPECT_TRUE(event.IsSet());
    event.Wait();
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(std::chrono::milliseconds(0)));
    EXPECT_TRUE(AutoResetEvent(true).WaitFor(std::chrono::milliseconds(0)));
}

TEST_F(AutoResetEventTest, EachSetReleasesOneWaiter) {
    AutoResetEvent event;
    AutoResetEvent passed;
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            event.Wait();
            ++released;
            passed.Set();
        });
    // Waiting for passed before the next Set matters: two Sets in a row could merge into one
    // signal and leave a waiter blocked at the join. The count is raised before passed is set, so
    // it is current here.
    for (int i = 1; i <= 3; ++i) {
        event.Set();
        passed.Wait();
        EXPECT_EQ(released.load(), i);
    }
    for (std::thread& waiter : waiters)
        waiter.join();
}

} // namespace
} // namespace platform
