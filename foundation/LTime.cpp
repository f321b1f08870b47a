/*
 * Converts between Windows calendar time and seconds held as a double. A value is either a point
 * in time, counted from 1970, or a duration: the calendar constructor falls back to a duration
 * when the fields name no date, and ToSystemTime chooses its path by IsPointInTime. SetSeconds
 * refuses negative, infinite and NaN values and keeps the old one.
 */
#include "foundation/LTime.h"

#include "platform/DateTime.h"

#include <cmath>

namespace {

using platform::kFileTimeTicksPerMillisecond;
using platform::kFileTimeTicksPerSecond;
using platform::kUnixEpochFileTimeTicks;

double SecondsSince1970(int64_t ticks) {
    const int64_t offset = ticks - kUnixEpochFileTimeTicks;
    // Whole seconds and the rest are converted separately, because present-day tick counts have
    // more digits than a double holds exactly. An offset of 15,000,000 ticks gives 1 + 0.5 = 1.5
    // seconds.
    return double(offset / kFileTimeTicksPerSecond) + double(offset % kFileTimeTicksPerSecond) * 1e-7;
}

double DurationSeconds(const SYSTEMTIME& time) {
    return time.wMilliseconds * 0.001 + time.wSecond + time.wMinute * 60.0 + time.wHour * 3600.0 +
           time.wDay * CLTime::kDaySeconds + time.wMonth * CLTime::kMonthSeconds +
           time.wYear * CLTime::kYearSeconds;
}

} // namespace

CLTime::CLTime(double seconds) {
    SetSeconds(seconds);
}

CLTime::CLTime(const SYSTEMTIME& time, double microseconds) {
    FILETIME fileTime{};
    // Fails for fields that are no calendar date, such as month 0 or day 0; they are then read as
    // amounts, so day 1 with hour 2 means 26 hours.
    if (SystemTimeToFileTime(&time, &fileTime)) {
        m_seconds = SecondsSince1970(int64_t(platform::FileTimeTicks(fileTime))) + microseconds * 1e-6;
        m_fileTime = fileTime;
    } else {
        m_seconds = DurationSeconds(time) + microseconds * 1e-6;
    }
}

void CLTime::SetToNow() {
    GetSystemTimeAsFileTime(&m_fileTime);
    const int64_t ticks = int64_t(platform::FileTimeTicks(m_fileTime));
    // The seconds have the clock's calendar resolution: milliseconds.
    m_seconds = SecondsSince1970(ticks - ticks % kFileTimeTicksPerMillisecond);
}

bool CLTime::SetFromSystemTime(const SYSTEMTIME& time) {
    // A date before 1970 comes out negative and is refused.
    return SetSeconds(CLTime(time).m_seconds);
}

bool CLTime::SetSeconds(double seconds) {
    // The negated comparison also catches NaN, for which >= is false.
    if (!(seconds >= 0) || !std::isfinite(seconds))
        return false;
    m_seconds = seconds;
    return true;
}

int64_t CLTime::GetRatio(const CLTime& other) const {
    const double ratio = std::trunc(m_seconds / other.m_seconds);
    // Dividing by zero gives infinity or NaN, which fails this test and yields 0. The bound lies
    // just below the int64_t limit, so the cast cannot overflow.
    if (!(std::fabs(ratio) < 9.2e18))
        return 0;
    return int64_t(ratio);
}

CLTime CLTime::WithSeconds(double seconds) const {
    CLTime result(*this);
    result.m_seconds = seconds;
    return result;
}

bool CLTime::ToSystemTime(SYSTEMTIME& time) const {
    double microseconds = 0;
    return ToSystemTime(time, microseconds);
}

bool CLTime::ToSystemTime(SYSTEMTIME& time, double& microseconds) const {
    time = SYSTEMTIME{};
    microseconds = 0;
    if (!(m_seconds >= 0) || !std::isfinite(m_seconds))
        return false;
    if (IsPointInTime()) {
        // Past year 30827 there is no calendar time, and soon after the ticks would leave 64 bits.
        static const double kEndOfCalendar =
            double(platform::DaysFromCivil(platform::kLastFileTimeYear + 1, 1, 1)) * kDaySeconds;
        if (m_seconds >= kEndOfCalendar)
            return false;
        const double whole = std::trunc(m_seconds);
        // Rounds to whole ticks of 100 ns: a fraction of 0.1234567 gives 1,234,567 ticks, hence
        // 123 ms and 456.7 microseconds. If it rounds up to a full second, the 1000 ms are carried
        // over by the tick sum below.
        const int64_t fraction = int64_t((m_seconds - whole) * double(kFileTimeTicksPerSecond) + 0.5);
        const int64_t milliseconds = fraction / kFileTimeTicksPerMillisecond;
        microseconds = double(fraction % kFileTimeTicksPerMillisecond) / 10.0;
        const FILETIME fileTime = platform::FileTimeFromTicks(
            uint64_t(kUnixEpochFileTimeTicks + int64_t(whole) * kFileTimeTicksPerSecond +
                     milliseconds * kFileTimeTicksPerMillisecond));
        return FileTimeToSystemTime(&fileTime, &time);
    }
    double rest = m_seconds;
    // Takes the whole units that fit and leaves the remainder for the next call, so the units must
    // run from large to small: 93,784 seconds give 1 day, 2 hours, 3 minutes and 4 seconds.
    auto take = [&rest](double unit) {
        const double count = std::trunc(rest / unit);
        rest -= count * unit;
        return WORD(count);
    };
    time.wYear = take(kYearSeconds);
    time.wMonth = take(kMonthSeconds);
    time.wDay = take(kDaySeconds);
    time.wHour = take(3600);
    time.wMinute = take(60);
    time.wSecond = take(1);
    time.wMilliseconds = WORD(std::trunc(rest * 1000));
    // What the whole milliseconds leave over: a rest of 0.0125 gives 12 ms and about 500
    // microseconds.
    microseconds = (rest - time.wMilliseconds / 1000.0) * 1e6;
    return true;
}
