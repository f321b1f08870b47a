/*
 * Checks how a waiter turns a value and a unit into seconds, how long its wait lasts and what ends
 * it early. The first tests run on the steady clock with generous upper bounds, the stop test ends
 * a ten-minute wait from the main thread, and the last test puts a virtual clock in place so that
 * the slices of a wait can be counted. The stop flag belongs to the test and is handed over by
 * address, so it has to outlive the wait.
 */
#include "automation/support/Waiter.h"

#include "automation/support/tests/WaitInThread.h"
#include "platform/testing/VirtualWaitClock.h"

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds Elapsed(Clock::time_point since) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - since);
}

TEST(WaiterTest, SecondsFollowTheUnit) {
    struct Case {
        int32_t value;
        int32_t unit;
        double seconds;
    };
    // An unknown unit, such as 7 or -1, gives 0 seconds whatever the value, while a negative value
    // keeps its sign: -4 seconds stay -4.0.
    for (const Case& c :
         {Case{1500, eMillisecond, 1.5}, Case{7, eSecond, 7.0}, Case{2, eMinute, 120.0},
          Case{3, eHour, 10800.0}, Case{-4, eSecond, -4.0}, Case{5, 7, 0.0}, Case{5, -1, 0.0}}) {
        CWaiter<int32_t> waiter;
        waiter.Set(c.value, ETUnit(c.unit));
        EXPECT_DOUBLE_EQ(waiter.GetSeconds(), c.seconds) << c.value << " " << c.unit;
    }
    EXPECT_EQ(CWaiter<int32_t>().GetSeconds(), 0.0);
}

TEST(WaiterTest, AWaitLastsItsDurationOnTheMonotonicClock) {
    CWaiter<int32_t> waiter;
    std::atomic<bool> stop{false};
    waiter.SetStopFlag(&stop);
    waiter.Set(1500, eMillisecond);
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(waiter.Wait());
    EXPECT_GE(Elapsed(start), milliseconds(1500));
    EXPECT_LT(Elapsed(start), milliseconds(5000));
}

TEST(WaiterTest, DurationsOfNothingAndUnknownUnitsEndAtOnce) {
    for (const auto& [value, unit] : {std::pair{0, eSecond}, std::pair{-10, eMinute}, std::pair{5, ETUnit(7)},
                                      std::pair{INT32_MAX, ETUnit(4)}}) {
        CWaiter<int32_t> waiter;
        waiter.Set(value, unit);
        const Clock::time_point start = Clock::now();
        EXPECT_TRUE(waiter.Wait());
        EXPECT_LT(Elapsed(start), milliseconds(100)) << value << " " << unit;
    }
}

TEST(WaiterTest, AStopEndsALongWaitAtOnceAndIsSeenWithinTheSleepSliceUnwoken) {
    for (const auto& [woken, bound] :
         {std::pair{true, milliseconds(100)}, std::pair{false, milliseconds(1000)}}) {
        CWaiter<int32_t> waiter;
        std::atomic<bool> stop{false};
        waiter.SetStopFlag(&stop);
        waiter.Set(10, eMinute);
        std::future<bool> waited = StartWait(waiter);
        // Taken before the flag is set, so the measured time covers the whole reaction. Without a
        // wake the waiter sees the flag only once its current sleep slice is over, hence the wider
        // bound.
        const Clock::time_point stopped = Clock::now();
        stop = true;
        if (woken)
            waiter.Wake();
        EXPECT_LT(EndedAfter(waited, stopped), bound) << woken;

        // A flag already set ends the longest wait before it begins.
        waiter.Set(INT32_MAX, eHour);
        const Clock::time_point start = Clock::now();
        EXPECT_TRUE(waiter.Wait());
        EXPECT_LT(Elapsed(start), milliseconds(100));
    }
}

TEST(WaiterTest, AWaitGoesByTheProcesssClockInSlicesThatLookAtTheStop) {
    platform::testing::VirtualWaitClock clock;
    CWaiter<double> waiter;
    waiter.Set(1.5, eSecond);
    const double start = clock.Now();
    EXPECT_TRUE(waiter.Wait());
    EXPECT_DOUBLE_EQ(clock.Now(), start + 1.5);
    const std::vector<double> waits = clock.Waits();
    // 1.5 s in slices of 0.2 s make seven full ones, 1.4 s together, and a last one of 0.1 s:
    // eight waits.
    ASSERT_EQ(waits.size(), 8u);
    EXPECT_NEAR(waits.front(), 0.2, 1e-9);
    EXPECT_NEAR(waits.back(), 0.1, 1e-9);

    // A stop set during a slice ends the wait after it.
    std::atomic<bool> stop{false};
    waiter.SetStopFlag(&stop);
    clock.ClearWaits();
    clock.onWait = [&stop](double) { stop = true; };
    EXPECT_TRUE(waiter.Wait());
    EXPECT_EQ(clock.Waits().size(), 1u);
}

} // namespace
