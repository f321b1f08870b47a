/*
 * Checks an event that stays set until it is reset, first on one thread and then with two threads
 * waiting for the same event.
 */
#include "platform/ManualResetEvent.h"
#include "platform/testing/HermeticTest.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

class ManualResetEventTest : public testing::HermeticTest {};

TEST_F(ManualResetEventTest, StaysSetForEveryWaiterUntilReset) {
    ManualResetEvent event;
    EXPECT_FALSE(event.IsSet());
    // A wait of zero only asks for the state and returns at once.
    EXPECT_FALSE(event.WaitFor(0ms));

    event.Set();
    // Returns immediately and leaves the event set, as the next two checks show.
    event.Wait();
    EXPECT_TRUE(event.WaitFor(0ms));
    EXPECT_TRUE(event.IsSet());

    event.Reset();
    EXPECT_FALSE(event.WaitFor(0ms));
    EXPECT_TRUE(ManualResetEvent(true).IsSet());
}

TEST_F(ManualResetEventTest, ASetFromAnotherThreadReleasesTheWaiters) {
    ManualResetEvent event;
    ManualResetEvent released;
    std::thread first([&] {
        event.Wait();
        released.Set();
    });
    std::thread second([&] { event.Wait(); });
    // The thread has 10 ms to get past Wait by mistake. A late start cannot fail this check.
    EXPECT_FALSE(released.WaitFor(10ms));
    event.Set();
    first.join();
    second.join();
    EXPECT_TRUE(released.IsSet());
}

} // namespace
} // namespace platform
