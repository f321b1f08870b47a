/*
 * Checks how CLTime converts between seconds, SYSTEMTIME fields and FILETIME, and that CStopWatch
 * measures intervals. A CLTime holds either a point in time, counted in seconds since 1970, or a
 * duration with its own year and month lengths; the fields or the size of the value decide which.
 * Expected values are mostly fixed numbers, so the conversions are not checked against themselves
 * alone. The clock tests compare with bounds, since their readings differ from run to run.
 */
#include "foundation/LTime.h"
#include "foundation/StopWatch.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/SystemTime.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace {

class LTimeTest : public platform::testing::HermeticTest {};

// Joins the two halves into one count of 100-nanosecond steps since 1601. The high half is widened
// before the shift, because shifting a 32-bit value by 32 is undefined.
uint64_t Ticks(const FILETIME& time) {
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Leaves out wDayOfWeek, which the tests check on its own where it matters.
void ExpectFields(const SYSTEMTIME& time, const SYSTEMTIME& expected) {
    EXPECT_EQ(time.wYear, expected.wYear);
    EXPECT_EQ(time.wMonth, expected.wMonth);
    EXPECT_EQ(time.wDay, expected.wDay);
    EXPECT_EQ(time.wHour, expected.wHour);
    EXPECT_EQ(time.wMinute, expected.wMinute);
    EXPECT_EQ(time.wSecond, expected.wSecond);
    EXPECT_EQ(time.wMilliseconds, expected.wMilliseconds);
}

TEST_F(LTimeTest, CalendarTimesArePointsSince1970) {
    const CLTime millennium(platform::testing::MakeSystemTime(2000, 1, 1));
    // 10957 days lie between 1970 and 2000, and 10957 * 86400 = 946684800.
    EXPECT_EQ(millennium.GetSeconds(), 946684800);
    EXPECT_TRUE(millennium.IsPointInTime());
    // The file time counts from 1601, which is 11644473600 seconds earlier: (946684800 +
    // 11644473600) * 10^7.
    EXPECT_EQ(Ticks(millennium.GetFileTime()), 125911584000000000u);
    SYSTEMTIME back{};
    ASSERT_TRUE(millennium.ToSystemTime(back));
    ExpectFields(back, platform::testing::MakeSystemTime(2000, 1, 1));
    EXPECT_EQ(back.wDayOfWeek, 6); // a Saturday

    // Milliseconds and microseconds survive the way there and back.
    const CLTime leapDay(platform::testing::MakeSystemTime(2024, 2, 29, 23, 59, 58, 789), 123.4);
    double microseconds = 0;
    ASSERT_TRUE(leapDay.ToSystemTime(back, microseconds));
    ExpectFields(back, platform::testing::MakeSystemTime(2024, 2, 29, 23, 59, 58, 789));
    EXPECT_EQ(back.wDayOfWeek, 4);
    // Near 1.7e9 seconds a double moves in steps of about 0.24 microseconds, so 123.4 cannot come
    // back exactly.
    EXPECT_NEAR(microseconds, 123.4, 0.11);
}

TEST_F(LTimeTest, DurationsUseTheirOwnCalendar) {
    SYSTEMTIME fields{};
    double microseconds = 1;
    // 90061.5 = 86400 + 3600 + 60 + 1.5, which gives day 1, 01:01:01 and 500 milliseconds. Day 1
    // is a count of whole days here, and the weekday is 0.
    ASSERT_TRUE(CLTime(90061.5).ToSystemTime(fields, microseconds));
    ExpectFields(fields, platform::testing::MakeSystemTime(0, 0, 1, 1, 1, 1, 500));
    EXPECT_EQ(fields.wDayOfWeek, 0);
    EXPECT_NEAR(microseconds, 0, 1e-6);

    EXPECT_EQ(CLTime(platform::testing::MakeSystemTime(0, 0, 1, 1)).GetSeconds(), 90000);
    EXPECT_EQ(CLTime(platform::testing::MakeSystemTime(1, 1, 0)).GetSeconds(),
              CLTime::kYearSeconds + CLTime::kMonthSeconds);
    // 2023 had no 29 February: the fields are read as a duration.
    EXPECT_EQ(CLTime(platform::testing::MakeSystemTime(2023, 2, 29)).GetSeconds(),
              2023 * CLTime::kYearSeconds + 2 * CLTime::kMonthSeconds + 29 * CLTime::kDaySeconds);
    // A duration has no place on the calendar, so its file time stays 0.
    EXPECT_EQ(Ticks(CLTime(platform::testing::MakeSystemTime(2023, 2, 29)).GetFileTime()), 0u);

    CLTime time;
    EXPECT_TRUE(time.SetFromSystemTime(platform::testing::MakeSystemTime(0, 0, 0, 0, 2, 3)));
    EXPECT_EQ(time.GetSeconds(), 123);
}

TEST_F(LTimeTest, SecondsRefuseNegativeAndNonFiniteValues) {
    CLTime time(5);
    // A refused value must leave the earlier 5 in place. The constructor has no earlier value to
    // keep and falls back to 0.
    for (double bad :
         {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(time.SetSeconds(bad)) << bad;
        EXPECT_EQ(time.GetSeconds(), 5);
    }
    EXPECT_EQ(CLTime(-3).GetSeconds(), 0);

    // Starts with non-zero fields so that the year 0 below shows that a failed conversion clears
    // them. Subtraction can yield the negative seconds that SetSeconds refuses.
    SYSTEMTIME fields = platform::testing::MakeSystemTime(1, 1, 1);
    EXPECT_FALSE((CLTime(1) - CLTime(2)).ToSystemTime(fields)); // a negative difference
    EXPECT_EQ(fields.wYear, 0);
    EXPECT_FALSE(CLTime(1e12).ToSystemTime(fields)); // past the last calendar year
    // Just the seconds are passed on to the outer CLTime. The year still comes back as 30827, so a
    // count this large is read as a calendar time and not as a duration.
    EXPECT_TRUE(CLTime(CLTime(platform::testing::MakeSystemTime(30827, 12, 31, 23, 59, 59, 999)).GetSeconds())
                    .ToSystemTime(fields));
    EXPECT_EQ(fields.wYear, 30827);
}

TEST_F(LTimeTest, ArithmeticKeepsTheLeftFileTime) {
    const CLTime point(platform::testing::MakeSystemTime(2000, 1, 1));
    const CLTime hour(3600);
    const CLTime later = point + hour;
    EXPECT_EQ(later.GetSeconds(), 946688400);
    // The sum keeps the left operand's file time although its seconds have moved on by 3600;
    // GetSeconds is the value to use after arithmetic.
    EXPECT_EQ(Ticks(later.GetFileTime()), Ticks(point.GetFileTime()));
    EXPECT_EQ((later - point).GetSeconds(), 3600);
    EXPECT_EQ((hour * 3).GetSeconds(), 10800);
    EXPECT_EQ((hour / 8).GetSeconds(), 450);
    EXPECT_EQ(CLTime(10).GetRatio(CLTime(3)), 3);
    // A ratio to zero is defined as 0, not infinity.
    EXPECT_EQ(CLTime(10).GetRatio(CLTime(0)), 0);
    EXPECT_TRUE(later > point);
    EXPECT_TRUE(later >= later);
    EXPECT_FALSE(point > later);
    EXPECT_TRUE(CLTime(3600) == hour);

    CLTime sum(1.5);
    sum.AddSeconds(hour);
    EXPECT_EQ(sum.GetSeconds(), 3601.5);
}

TEST_F(LTimeTest, NowHasMillisecondsAndAMatchingFileTime) {
    CLTime now;
    const double before =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    now.SetToNow();
    // SetToNow keeps whole milliseconds, so the earlier reading is cut to milliseconds too;
    // otherwise now could appear to lie before it.
    EXPECT_GE(now.GetSeconds(), std::floor(before * 1000) / 1000);
    // 116444736000000000 is the number of 100-nanosecond steps from 1601 to 1970.
    const double fromFileTime = (double(Ticks(now.GetFileTime())) - 116444736000000000.0) / 1e7;
    EXPECT_NEAR(fromFileTime, now.GetSeconds(), 0.001);
    EXPECT_EQ(std::fmod(std::round(now.GetSeconds() * 1e6), 1000.0), 0);
}

TEST_F(LTimeTest, StopWatchMeasuresOnAMonotonicCounter) {
    CStopWatch watch;
    EXPECT_EQ(CStopWatch::GetFrequency(), 1000000000);
    watch.Stop();
    const double interval = watch.GetIntervalSeconds();
    EXPECT_GE(interval, 0);
    // Stop fixes the interval, while the elapsed time runs on from the start and so cannot be
    // smaller.
    EXPECT_GE(watch.GetElapsedSeconds(), interval);
    watch.Start();
    // Start moves the starting point past the last Stop, so until the next Stop the interval is
    // zero or negative.
    EXPECT_LE(watch.GetIntervalSeconds(), 0);
}

} // namespace
