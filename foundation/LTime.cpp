#include "foundation/LTime.h"

#include <chrono>
#include <cmath>

namespace {

// Windows file times: 100-nanosecond ticks since 1601-01-01 00:00:00 UTC.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;
constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr int64_t kTicks1970 = kDaysFrom1601To1970 * kTicksPerDay;
constexpr int kLastYear = 30827;

constexpr bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar, and back.
constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int64_t& month, int64_t& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = yearOfEra + era * 400 + (month <= 2);
}

bool SystemTimeToTicks(const SYSTEMTIME& time, int64_t& ticks) {
    if (time.wYear < 1601 || time.wYear > kLastYear || time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1 ||
        time.wDay > DaysInMonth(time.wYear, time.wMonth) || time.wHour > 23 || time.wMinute > 59 ||
        time.wSecond > 59 || time.wMilliseconds > 999)
        return false;
    const int64_t days = DaysFromCivil(time.wYear, time.wMonth, time.wDay) + kDaysFrom1601To1970;
    const int64_t seconds = days * 86400 + time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
    ticks = seconds * kTicksPerSecond + time.wMilliseconds * kTicksPerMillisecond;
    return true;
}

bool TicksToSystemTime(int64_t ticks, SYSTEMTIME& time) {
    const int64_t days = ticks / kTicksPerDay;
    int64_t year = 0, month = 0, day = 0;
    CivilFromDays(days - kDaysFrom1601To1970, year, month, day);
    if (ticks < 0 || year > kLastYear)
        return false;
    const int64_t inDay = ticks % kTicksPerDay;
    time.wYear = WORD(year);
    time.wMonth = WORD(month);
    time.wDay = WORD(day);
    time.wDayOfWeek = WORD((days + 1) % 7); // 1601-01-01 was a Monday
    time.wHour = WORD(inDay / (3600 * kTicksPerSecond));
    time.wMinute = WORD(inDay / (60 * kTicksPerSecond) % 60);
    time.wSecond = WORD(inDay / kTicksPerSecond % 60);
    time.wMilliseconds = WORD(inDay / kTicksPerMillisecond % 1000);
    return true;
}

FILETIME ToFileTime(int64_t ticks) {
    return FILETIME{DWORD(uint64_t(ticks)), DWORD(uint64_t(ticks) >> 32)};
}

double SecondsSince1970(int64_t ticks) {
    const int64_t offset = ticks - kTicks1970;
    return double(offset / kTicksPerSecond) + double(offset % kTicksPerSecond) * 1e-7;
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
    int64_t ticks = 0;
    if (SystemTimeToTicks(time, ticks)) {
        m_seconds = SecondsSince1970(ticks) + microseconds * 1e-6;
        m_fileTime = ToFileTime(ticks);
    } else {
        m_seconds = DurationSeconds(time) + microseconds * 1e-6;
    }
}

void CLTime::SetToNow() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ticks =
        kTicks1970 +
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>>(sinceEpoch)
            .count();
    m_fileTime = ToFileTime(ticks);
    // The seconds have the clock's calendar resolution: milliseconds.
    m_seconds = SecondsSince1970(ticks - ticks % kTicksPerMillisecond);
}

bool CLTime::SetFromSystemTime(const SYSTEMTIME& time) {
    return SetSeconds(CLTime(time).m_seconds);
}

bool CLTime::SetSeconds(double seconds) {
    if (!(seconds >= 0) || !std::isfinite(seconds))
        return false;
    m_seconds = seconds;
    return true;
}

int64_t CLTime::GetRatio(const CLTime& other) const {
    const double ratio = std::trunc(m_seconds / other.m_seconds);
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
        constexpr double kEndOfCalendar = double(DaysFromCivil(kLastYear + 1, 1, 1)) * 86400;
        if (m_seconds >= kEndOfCalendar)
            return false;
        const double whole = std::trunc(m_seconds);
        const int64_t fraction = int64_t((m_seconds - whole) * double(kTicksPerSecond) + 0.5);
        const int64_t milliseconds = fraction / kTicksPerMillisecond;
        microseconds = double(fraction % kTicksPerMillisecond) / 10.0;
        return TicksToSystemTime(
            kTicks1970 + int64_t(whole) * kTicksPerSecond + milliseconds * kTicksPerMillisecond, time);
    }
    double rest = m_seconds;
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
    microseconds = (rest - time.wMilliseconds / 1000.0) * 1e6;
    return true;
}
