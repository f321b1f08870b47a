/*
 * Checks conversions between SYSTEMTIME, FILETIME, Unix time, OLE dates and text, first from a
 * table of UTC moments, then at the edges of the ranges. Each table row holds one moment in
 * several forms, so a conversion is compared with a literal value and then taken back to the
 * fields. Arithmetic is tried around 30 December 1899, where the OLE number stops running in step
 * with time. Local time depends on TZ, which the whole process shares, so a zone has to be set
 * before the conversions that rely on it.
 */
#include "platform/DateTime.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/SystemTime.h"

#include <cstdlib>
#include <ctime>

namespace platform {
namespace {

using testing::MakeSystemTime;

// The day of the week is left out, so tests that care about it compare it on its own.
bool SameFields(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

class DateTimeTest : public testing::HermeticTest {
protected:
    // A zone of the test's own, restored afterwards.
    void SetZone(const char* zone) {
        if (const char* previous = std::getenv("TZ"))
            m_previousZone = previous;
        setenv("TZ", zone, 1);
        // POSIX does not require localtime_r to reread TZ, so tzset is what makes the new zone
        // take hold.
        tzset();
    }
    void TearDown() override {
        if (m_previousZone.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_previousZone.c_str(), 1);
        tzset();
        testing::HermeticTest::TearDown();
    }

private:
    std::string m_previousZone;
};

// One UTC moment in each form. The OLE date counts days from 30 December 1899, its fraction being
// the time of day: -1.25 is one day back, then a quarter of a day forward, so 06:00 on the 29th.
// The weekday counts from 0 for Sunday.
struct UtcCase {
    SYSTEMTIME time;
    DATE oleDate;
    int64_t unixTime;
    const wchar_t* text;
    WORD dayOfWeek;
};

TEST_F(DateTimeTest, UtcTimesConvertBetweenEveryForm) {
    const UtcCase cases[] = {
        {MakeSystemTime(1899, 12, 30), 0.0, -2209161600, L"1899-12-30 00:00:00", 6},
        {MakeSystemTime(1899, 12, 30, 18), 0.75, -2209096800, L"1899-12-30 18:00:00", 6},
        // Before the epoch the fraction counts away from 0.
        {MakeSystemTime(1899, 12, 29, 6), -1.25, -2209226400, L"1899-12-29 06:00:00", 5},
        {MakeSystemTime(1899, 12, 28, 18), -2.75, -2209269600, L"1899-12-28 18:00:00", 4},
        {MakeSystemTime(1970, 1, 1), 25569.0, 0, L"1970-01-01 00:00:00", 4},
        {MakeSystemTime(1601, 1, 1), -109205.0, -11644473600, L"1601-01-01 00:00:00", 1},
        {MakeSystemTime(2000, 2, 29, 12), 36585.5, 951825600, L"2000-02-29 12:00:00", 2},
        {MakeSystemTime(2024, 2, 29, 23, 59, 59), 45351.0 + 86399.0 / 86400, 1709251199,
         L"2024-02-29 23:59:59", 4},
        {MakeSystemTime(2100, 3, 1), 73110.0, 4107542400, L"2100-03-01 00:00:00", 1},
    };
    for (const UtcCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        FILETIME fileTime{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &fileTime));
        EXPECT_EQ(UnixTimeFromFileTime(fileTime), c.unixTime);
        // A FILETIME is split into two 32-bit halves, so the two are compared as single tick
        // counts. The row for 1601 is the zero of that count.
        EXPECT_EQ(FileTimeTicks(FileTimeFromUnixTime(c.unixTime)), FileTimeTicks(fileTime));
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back));
        EXPECT_TRUE(SameFields(back, c.time));
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);

        const COleDateTime fromFields(c.time);
        ASSERT_EQ(fromFields.GetStatus(), COleDateTime::valid);
        // 86399/86400 has no exact binary form, so the comparison allows the last few bits to
        // differ.
        EXPECT_DOUBLE_EQ(DATE(fromFields), c.oleDate);
        EXPECT_EQ(fromFields.Format(), c.text);
        // COleDateTime counts weekdays from 1 and SYSTEMTIME from 0: a Saturday is 7 here and 6 in
        // the table.
        EXPECT_EQ(fromFields.GetDayOfWeek(), c.dayOfWeek + 1);
        SYSTEMTIME fromDate{};
        ASSERT_TRUE(COleDateTime(c.oleDate).GetAsSystemTime(fromDate));
        EXPECT_TRUE(SameFields(fromDate, c.time));
        COleDateTime parsed;
        EXPECT_TRUE(parsed.ParseDateTime(c.text));
        EXPECT_EQ(parsed, fromFields);
    }
}

TEST_F(DateTimeTest, MillisecondsAndTheLastFileTimeYear) {
    SYSTEMTIME time = MakeSystemTime(2004, 3, 5, 6, 7, 8, 999);
    FILETIME fileTime{};
    ASSERT_TRUE(SystemTimeToFileTime(&time, &fileTime));
    // A millisecond has 10000 ticks, so 9999 more stay within the same one. The way back must cut
    // them off; rounding would give 06:07:09.000.
    FILETIME oneTickLater = FileTimeFromTicks(FileTimeTicks(fileTime) + 9999);
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&oneTickLater, &back));
    EXPECT_TRUE(SameFields(back, time));
    // The OLE date holds whole seconds: 999 ms round up to the next one, 499 ms down.
    EXPECT_EQ(COleDateTime(time).GetSecond(), 9);
    time.wMilliseconds = 499;
    EXPECT_EQ(COleDateTime(time).GetSecond(), 8);

    const SYSTEMTIME last = MakeSystemTime(30827, 12, 31, 23, 59, 59, 999);
    ASSERT_TRUE(SystemTimeToFileTime(&last, &fileTime));
    // The last millisecond of 30827 still converts to a file time; one more falls in the year
    // 30828, which the way back refuses.
    const FILETIME beyond = FileTimeFromTicks(FileTimeTicks(fileTime) + kFileTimeTicksPerMillisecond);
    EXPECT_FALSE(FileTimeToSystemTime(&beyond, &back));
}

TEST_F(DateTimeTest, InvalidDatesAreRefused) {
    // Each entry breaks one rule: 2023 is no leap year, nor is 1900, which divides by 100 but not
    // by 400, while 29 February 2000 passes in the table above. The others go one step past the
    // range of a single field.
    const SYSTEMTIME invalid[] = {
        MakeSystemTime(2023, 2, 29),
        MakeSystemTime(1900, 2, 29),
        MakeSystemTime(2024, 13, 1),
        MakeSystemTime(2024, 4, 31),
        MakeSystemTime(2024, 1, 0),
        MakeSystemTime(2024, 1, 1, 24),
        MakeSystemTime(2024, 1, 1, 0, 60),
        MakeSystemTime(2024, 1, 1, 0, 0, 60),
        MakeSystemTime(2024, 1, 1, 0, 0, 0, 1000),
    };
    for (const SYSTEMTIME& time : invalid) {
        FILETIME fileTime{};
        EXPECT_FALSE(SystemTimeToFileTime(&time, &fileTime));
        EXPECT_EQ(COleDateTime(time).GetStatus(), COleDateTime::invalid);
    }
    // The file time starts in 1601, the OLE date in the year 100 and ends with 9999.
    const SYSTEMTIME before1601 = MakeSystemTime(1600, 12, 31);
    FILETIME fileTime{};
    EXPECT_FALSE(SystemTimeToFileTime(&before1601, &fileTime));
    EXPECT_EQ(COleDateTime(before1601).GetStatus(), COleDateTime::valid);
    EXPECT_EQ(COleDateTime(99, 12, 31, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(10000, 1, 1, 0, 0, 0).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(100, 1, 1, 0, 0, 0).GetYear(), 100);
    // A raw number is held to the same range as fields are, a whole day past either end being
    // refused.
    EXPECT_EQ(COleDateTime(DATE(COleDateTime::kMaxDate + 1)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(COleDateTime(DATE(COleDateTime::kMinDate - 1)).GetStatus(), COleDateTime::invalid);

    COleDateTime date(2004, 3, 5, 0, 0, 0);
    // A refused SetDateTime does not keep the 5 March held before: the date turns invalid, and its
    // readers then answer with -1, a fixed text or false.
    EXPECT_EQ(date.SetDateTime(2004, 2, 30, 0, 0, 0), 1);
    EXPECT_EQ(date.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(date.GetYear(), -1);
    EXPECT_EQ(date.Format(), L"Invalid DateTime");
    SYSTEMTIME fields{};
    EXPECT_FALSE(date.GetAsSystemTime(fields));
    // The whole text must parse: a trailing letter, an impossible day, another order of the parts
    // or an hour without minutes fails it, and the failure also marks the date invalid.
    for (const wchar_t* text :
         {L"", L"2004-03-05x", L"2004-02-30", L"5. 3. 2004", L"25:00", L"2004-03-05 12"}) {
        COleDateTime parsed;
        EXPECT_FALSE(parsed.ParseDateTime(text)) << ::testing::PrintToString(text);
        EXPECT_EQ(parsed.GetStatus(), COleDateTime::invalid);
    }
    // Null is a state apart from invalid and formats as empty text.
    date.SetStatus(COleDateTime::null);
    EXPECT_EQ(date.Format(), L"");
}

TEST_F(DateTimeTest, ArithmeticAndComparisonRunOnTheTimeLine) {
    // -1.25 (29 Dec 06:00) plus half a day is 29 Dec 18:00, -1.75; minus one more day is -2.75.
    const COleDateTime morning(DATE(-1.25));
    // Adding the raw numbers would give -0.75, which is 18:00 on the 30th, a day too late.
    const COleDateTime evening = morning + COleDateTimeSpan(0.5);
    EXPECT_DOUBLE_EQ(DATE(evening), -1.75);
    EXPECT_DOUBLE_EQ(DATE(evening - COleDateTimeSpan(1, 0, 0, 0)), -2.75);
    EXPECT_DOUBLE_EQ((evening - morning).GetTotalHours(), 12);
    // Across the epoch: 29 Dec 18:00 plus 12 hours is 30 Dec 06:00.
    EXPECT_DOUBLE_EQ(DATE(evening + COleDateTimeSpan(0, 12, 0, 0)), 0.25);
    // Subtracting the raw numbers would give 0.25 + 1.75 = 2 days, or 48 hours in place of 12.
    EXPECT_DOUBLE_EQ((COleDateTime(DATE(0.25)) - evening).GetTotalHours(), 12);

    EXPECT_TRUE(morning < evening);
    EXPECT_TRUE(evening > morning);
    EXPECT_FALSE(DATE(evening) > DATE(morning)); // the raw numbers order the other way
    EXPECT_TRUE(COleDateTime(DATE(-0.5)) == COleDateTime(DATE(-0.5)));
    EXPECT_TRUE(COleDateTime(DATE(-2.0)) < COleDateTime(DATE(-1.75)));
    EXPECT_TRUE(morning <= morning && morning >= morning);

    COleDateTime invalid(2004, 2, 30, 0, 0, 0);
    // An invalid date has no place in the order: less-than is false both ways and only unequal
    // holds. Arithmetic passes the invalid state on to its result.
    EXPECT_FALSE(invalid < morning);
    EXPECT_FALSE(morning < invalid);
    EXPECT_TRUE(invalid != morning);
    EXPECT_EQ((invalid + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((morning - invalid).GetStatus(), COleDateTimeSpan::invalid);
    // Valid operands can still give an invalid sum, here one past the last day of 9999.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(),
              COleDateTime::invalid);

    COleDateTime date(2024, 2, 28, 12, 0, 0);
    // Noon on the 28th plus 36 hours passes through the leap day to midnight on 1 March, day 31 +
    // 29 + 1 = 61.
    date += COleDateTimeSpan(1, 12, 0, 0);
    EXPECT_EQ(date.Format(), L"2024-03-01 00:00:00");
    EXPECT_EQ(date.GetDayOfYear(), 61);
}

// The same moment as UTC and as the clock shows it in the zone under test.
struct ZoneCase {
    SYSTEMTIME utc;
    SYSTEMTIME local;
};

TEST_F(DateTimeTest, LocalTimeFollowsTheZoneAcrossDaylightSavingChanges) {
    // A POSIX rule, so no zone database is needed. Its sign counts west of Greenwich, making CET
    // one hour ahead of UTC; CEST runs from the last Sunday of March, at 02:00 by default, to the
    // last Sunday of October at 03:00.
    SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
    const ZoneCase cases[] = {
        {MakeSystemTime(2024, 1, 15, 12), MakeSystemTime(2024, 1, 15, 13)},
        // Clocks go forward at 02:00 local on 31 March.
        {MakeSystemTime(2024, 3, 31, 0, 59, 59, 500), MakeSystemTime(2024, 3, 31, 1, 59, 59, 500)},
        {MakeSystemTime(2024, 3, 31, 1), MakeSystemTime(2024, 3, 31, 3)},
        {MakeSystemTime(2024, 7, 1, 22, 30), MakeSystemTime(2024, 7, 2, 0, 30)},
        // And back at 03:00 local on 27 October.
        {MakeSystemTime(2024, 10, 27, 0, 30), MakeSystemTime(2024, 10, 27, 2, 30)},
        {MakeSystemTime(2024, 10, 27, 1, 30), MakeSystemTime(2024, 10, 27, 2, 30)},
        {MakeSystemTime(2024, 10, 27, 2), MakeSystemTime(2024, 10, 27, 3)},
        {MakeSystemTime(2024, 12, 31, 23, 30), MakeSystemTime(2025, 1, 1, 0, 30)},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(COleDateTime(c.utc).Format());
        SYSTEMTIME local{};
        ASSERT_TRUE(UtcToLocalTime(c.utc, local));
        EXPECT_TRUE(SameFields(local, c.local));
        EXPECT_EQ(local.wDayOfWeek, COleDateTime(c.local).GetDayOfWeek() - 1);
        FILETIME fileTime{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &fileTime));
        // Built from a file time, a COleDateTime holds local time; built from a SYSTEMTIME, it
        // keeps the fields as given.
        EXPECT_EQ(COleDateTime(fileTime), COleDateTime(c.local));
    }
    // 02:30 of 27 October is there twice, and is left out.
    for (const ZoneCase& c : {cases[0], cases[2], cases[3], cases[6], cases[7]}) {
        SYSTEMTIME utc{};
        ASSERT_TRUE(LocalTimeToUtc(c.local, utc));
        EXPECT_TRUE(SameFields(utc, c.utc));
    }
    SYSTEMTIME utc{};
    // An impossible date is refused here too, not carried over into 1 March.
    EXPECT_FALSE(LocalTimeToUtc(MakeSystemTime(2024, 2, 30), utc));

    SetZone("UTC0");
    SYSTEMTIME system{};
    SYSTEMTIME local{};
    GetSystemTime(&system);
    GetLocalTime(&local);
    // The local clock is read second and so may be slightly ahead. Rounding to whole seconds can
    // turn even a tiny gap into a full second, which the limit of two leaves room for.
    EXPECT_TRUE(COleDateTime(local) - COleDateTime(system) < COleDateTimeSpan(0, 0, 0, 2));
}

} // namespace
} // namespace platform
