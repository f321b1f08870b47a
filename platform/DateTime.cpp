/*
 * Converts between calendar fields, 100-ns file-time ticks, Unix seconds and OLE dates, with day
 * numbers counted from 1970-01-01 as the common ground. The calendar routines turn a date into
 * such a number and back, and the Windows calls and time-zone conversions build on them in whole
 * seconds. COleDateTime counts seconds from its own epoch and puts earlier dates on a continuous
 * time line for arithmetic and ordering. A status travels with each OLE value and decides whether
 * its fields can be read.
 */
#include "platform/DateTime.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cwchar>

namespace platform {
namespace {

constexpr int64_t kDaySeconds = 86400;
constexpr int64_t kTicksPerDay = kDaySeconds * kFileTimeTicksPerSecond;

bool IsValidClock(const SYSTEMTIME& time) {
    return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

// The month is tested before DaysInMonth uses it as a table index, so the order of these
// conditions matters. The day of the week is not looked at.
bool IsValidCalendarTime(const SYSTEMTIME& time, int firstYear, int lastYear) {
    return time.wYear >= firstYear && time.wYear <= lastYear && time.wMonth >= 1 && time.wMonth <= 12 &&
           time.wDay >= 1 && time.wDay <= DaysInMonth(time.wYear, time.wMonth) && IsValidClock(time);
}

// Seconds of the day, split from a count of seconds since 1970.
SYSTEMTIME CalendarTime(int64_t seconds, WORD milliseconds) {
    int64_t days = seconds / kDaySeconds;
    int64_t inDay = seconds % kDaySeconds;
    // Division truncates towards zero, so a moment before 1970 can leave a negative remainder.
    // Borrowing a day repairs it: -1 gives day 0 and -1, then day -1 and 86399, which is
    // 1969-12-31 23:59:59.
    if (inDay < 0) {
        --days;
        inDay += kDaySeconds;
    }
    int64_t year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    SYSTEMTIME time{};
    time.wYear = WORD(year);
    time.wMonth = WORD(month);
    time.wDay = WORD(day);
    time.wDayOfWeek = DayOfWeek(days);
    time.wHour = WORD(inDay / 3600);
    time.wMinute = WORD(inDay / 60 % 60);
    time.wSecond = WORD(inDay % 60);
    time.wMilliseconds = milliseconds;
    return time;
}

int64_t SecondsSince1970(const SYSTEMTIME& time) {
    return DaysFromCivil(time.wYear, time.wMonth, time.wDay) * kDaySeconds + time.wHour * 3600 +
           time.wMinute * 60 + time.wSecond;
}

std::tm BrokenDown(const SYSTEMTIME& time) {
    std::tm fields{};
    fields.tm_year = time.wYear - 1900;
    fields.tm_mon = time.wMonth - 1;
    fields.tm_mday = time.wDay;
    fields.tm_hour = time.wHour;
    fields.tm_min = time.wMinute;
    fields.tm_sec = time.wSecond;
    fields.tm_wday = time.wDayOfWeek;
    fields.tm_yday = int(DaysFromCivil(time.wYear, time.wMonth, time.wDay) - DaysFromCivil(time.wYear, 1, 1));
    // A negative flag leaves it to mktime to find out whether daylight saving applies at that
    // date.
    fields.tm_isdst = -1;
    return fields;
}

} // namespace

uint64_t FileTimeTicks(const FILETIME& time) {
    return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

FILETIME FileTimeFromTicks(uint64_t ticks) {
    return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
}

FILETIME FileTimeFromUnixTime(int64_t seconds) {
    return FileTimeFromTicks(uint64_t(kUnixEpochFileTimeTicks + seconds * kFileTimeTicksPerSecond));
}

int64_t UnixTimeFromFileTime(const FILETIME& time) {
    const int64_t ticks = int64_t(FileTimeTicks(time)) - kUnixEpochFileTimeTicks;
    // Rounds down rather than towards zero: one tick before 1970 divides to 0 with remainder -1,
    // so the result is -1.
    return ticks / kFileTimeTicksPerSecond - (ticks % kFileTimeTicksPerSecond < 0 ? 1 : 0);
}

int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // The year is taken to begin in March, so the leap day falls at its end; January and February
    // belong to the year before.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Months count from March as 0, and (153 * m + 2) / 5 gives the days before month m: April is
    // 1 and gives 31, May is 2 and gives 61.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years or 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 1970-01-01 the era is 4, the year of the era 369 and the day of the year 306, so 584388
    // + 135080 - 719468 = 0.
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
    // Month indexes 10 and 11 are January and February, which belong to the next calendar year;
    // hence the 1 added to the year below.
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = yearOfEra + era * 400 + (month <= 2);
}

bool IsLeapYear(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int64_t year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

WORD DayOfWeek(int64_t daysFrom1970) {
    // The remainder lies between -6 and 6, and adding 11 makes it positive before the second
    // modulo: day 0 gives 4, and day -1 gives 10 % 7 = 3, a Wednesday.
    return WORD((daysFrom1970 % 7 + 11) % 7); // 1970-01-01 was a Thursday
}

bool UtcToLocalTime(const SYSTEMTIME& utc, SYSTEMTIME& local) {
    if (!IsValidCalendarTime(utc, 1, 30827))
        return false;
    const std::time_t seconds = std::time_t(SecondsSince1970(utc));
    std::tm fields{};
    if (!localtime_r(&seconds, &fields))
        return false;
    SYSTEMTIME result{};
    result.wYear = WORD(fields.tm_year + 1900);
    result.wMonth = WORD(fields.tm_mon + 1);
    result.wDay = WORD(fields.tm_mday);
    result.wDayOfWeek = WORD(fields.tm_wday);
    result.wHour = WORD(fields.tm_hour);
    result.wMinute = WORD(fields.tm_min);
    result.wSecond = WORD(fields.tm_sec);
    result.wMilliseconds = utc.wMilliseconds;
    local = result;
    return true;
}

bool LocalTimeToUtc(const SYSTEMTIME& local, SYSTEMTIME& utc) {
    if (!IsValidCalendarTime(local, 1, 30827))
        return false;
    std::tm fields = BrokenDown(local);
    // mktime returns -1 both for failure and for 1969-12-31 23:59:59 UTC, so errno is cleared
    // first and then tells them apart.
    errno = 0;
    const std::time_t seconds = std::mktime(&fields);
    if (seconds == std::time_t(-1) && errno != 0)
        return false;
    utc = CalendarTime(int64_t(seconds), local.wMilliseconds);
    return true;
}

} // namespace platform

using namespace platform;

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime) {
    if (!time || !fileTime || !IsValidCalendarTime(*time, 1601, kLastFileTimeYear))
        return FALSE;
    *fileTime = FileTimeFromTicks(uint64_t(kUnixEpochFileTimeTicks +
                                           SecondsSince1970(*time) * kFileTimeTicksPerSecond +
                                           time->wMilliseconds * kFileTimeTicksPerMillisecond));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time) {
    if (!fileTime || !time)
        return FALSE;
    const uint64_t ticks = FileTimeTicks(*fileTime);
    // The last tick whose year a SYSTEMTIME holds.
    static const uint64_t kLastTicks =
        uint64_t(DaysFromCivil(kLastFileTimeYear + 1, 1, 1) * kDaySeconds) * kFileTimeTicksPerSecond +
        kUnixEpochFileTimeTicks - 1;
    // Checked before the conversion to a signed count below, which the remaining values fit.
    if (ticks > kLastTicks)
        return FALSE;
    const int64_t sinceEpoch = int64_t(ticks) - kUnixEpochFileTimeTicks;
    // Rounds down, so the rest stays between 0 and 9999999 ticks even before 1970: -1 tick gives
    // second -1 and rest 9999999, which reads as 23:59:59.999. Ticks below a millisecond are
    // dropped.
    const int64_t seconds = sinceEpoch / kFileTimeTicksPerSecond - (sinceEpoch % kFileTimeTicksPerSecond < 0);
    const int64_t rest = sinceEpoch - seconds * kFileTimeTicksPerSecond;
    *time = CalendarTime(seconds, WORD(rest / kFileTimeTicksPerMillisecond));
    return TRUE;
}

void GetSystemTimeAsFileTime(FILETIME* fileTime) {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, kFileTimeTicksPerSecond>>;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    *fileTime = FileTimeFromTicks(
        uint64_t(kUnixEpochFileTimeTicks + std::chrono::duration_cast<Ticks>(sinceEpoch).count()));
}

void GetSystemTime(SYSTEMTIME* time) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    FileTimeToSystemTime(&now, time);
}

void GetLocalTime(SYSTEMTIME* time) {
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    UtcToLocalTime(utc, *time);
}

namespace {

// Days from 1970-01-01 to the OLE epoch, 1899-12-30.
const int64_t kOleEpochDays = DaysFromCivil(1899, 12, 30);
const std::wstring kInvalidText = L"Invalid DateTime";

bool IsInRange(DATE date) {
    return date >= COleDateTime::kMinDate && date <= COleDateTime::kMaxDate;
}

// The place of an OLE date on the time line (in days), and back: the same day count, but before the
// epoch the fraction counts back from it.
double TimeLineOf(DATE date) {
    // -1.25 splits into day -1 and -0.25, and turning the fraction round gives -0.75, six hours
    // after the start of day -1.
    const double whole = std::trunc(date);
    return date >= 0 ? date : whole - (date - whole);
}

// Inverse of TimeLineOf: -0.75 has floor -1 and fraction 0.25, which gives -1.25. From day 0 on
// both forms agree.
DATE DateAt(double timeLine) {
    const double day = std::floor(timeLine);
    const double fraction = timeLine - day;
    return day >= 0 ? timeLine : day - fraction;
}

} // namespace

COleDateTimeSpan::COleDateTimeSpan(int32_t days, int hours, int minutes, int seconds)
    : m_span(days + (hours + (minutes + seconds / 60.0) / 60.0) / 24.0) {}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const {
    COleDateTimeSpan sum(m_span + other.m_span);
    // The first operand's bad status wins; the second's counts only when the first is valid.
    sum.m_status = m_status != valid ? m_status : other.m_status;
    return sum;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const {
    return *this + -other;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const {
    COleDateTimeSpan negated(-m_span);
    negated.m_status = m_status;
    return negated;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const {
    if (m_status == valid && other.m_status == valid)
        return m_span == other.m_span;
    return m_status == other.m_status;
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& other) const {
    return m_status == valid && other.m_status == valid && m_span < other.m_span;
}

COleDateTime COleDateTime::GetCurrentTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return COleDateTime(now);
}

COleDateTime::COleDateTime(DATE date) : m_date(date), m_status(IsInRange(date) ? valid : invalid) {}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
}

COleDateTime::COleDateTime(const SYSTEMTIME& time) {
    if (time.wMilliseconds >= 1000 ||
        SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond) != 0) {
        m_date = 0;
        m_status = invalid;
        return;
    }
    // Half a second or more rounds up and carries through the whole date: 23:59:59.500 becomes
    // midnight of the next day. Past the end of 9999 the carry leaves the range and makes the date
    // invalid.
    int64_t seconds = 0;
    if (time.wMilliseconds >= 500 && Seconds(seconds))
        SetSeconds(seconds + 1);
}

COleDateTime::COleDateTime(const FILETIME& time) {
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (FileTimeToSystemTime(&time, &utc) && UtcToLocalTime(utc, local))
        *this = COleDateTime(local);
    else
        m_status = invalid;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    const bool fieldsValid = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                             day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 &&
                             minute < 60 && second >= 0 && second < 60;
    if (!fieldsValid) {
        m_date = 0;
        m_status = invalid;
        return 1;
    }
    // Both day counts start from 1970, so their difference is the days from 1899-12-30. For
    // 1900-01-01 that is 2, or 172800 seconds.
    SetSeconds((DaysFromCivil(year, month, day) - kOleEpochDays) * kDaySeconds + hour * 3600 + minute * 60 +
               second);
    return 0;
}

bool COleDateTime::Seconds(int64_t& seconds) const {
    // SetStatus can mark any number valid, so the range is tested again here.
    if (m_status != valid || !IsInRange(m_date))
        return false;
    // Many times of day have no exact binary fraction; rounding to the nearest second keeps
    // 00:00:01, stored as 1/86400, from reading as 0.
    seconds = std::llround(TimeLineOf(m_date) * double(kDaySeconds));
    return true;
}

void COleDateTime::SetSeconds(int64_t seconds) {
    m_date = DateAt(double(seconds) / double(kDaySeconds));
    m_status = IsInRange(m_date) ? valid : invalid;
}

bool COleDateTime::Fields(SYSTEMTIME& time) const {
    int64_t seconds = 0;
    if (!Seconds(seconds))
        return false;
    time = CalendarTime(seconds + kOleEpochDays * kDaySeconds, 0);
    return true;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const {
    return Fields(time);
}

int COleDateTime::Field(WORD SYSTEMTIME::*field) const {
    SYSTEMTIME time{};
    return Fields(time) ? int(time.*field) : -1;
}

int COleDateTime::GetYear() const {
    return Field(&SYSTEMTIME::wYear);
}

int COleDateTime::GetMonth() const {
    return Field(&SYSTEMTIME::wMonth);
}

int COleDateTime::GetDay() const {
    return Field(&SYSTEMTIME::wDay);
}

int COleDateTime::GetHour() const {
    return Field(&SYSTEMTIME::wHour);
}

int COleDateTime::GetMinute() const {
    return Field(&SYSTEMTIME::wMinute);
}

int COleDateTime::GetSecond() const {
    return Field(&SYSTEMTIME::wSecond);
}

int COleDateTime::GetDayOfWeek() const {
    const int day = Field(&SYSTEMTIME::wDayOfWeek);
    // Keeps -1 for a date that is not valid. 1899-12-30, a Saturday, gives 7.
    return day < 0 ? day : day + 1;
}

int COleDateTime::GetDayOfYear() const {
    SYSTEMTIME time{};
    if (!Fields(time))
        return -1;
    return int(DaysFromCivil(time.wYear, time.wMonth, time.wDay) - DaysFromCivil(time.wYear, 1, 1)) + 1;
}

std::wstring COleDateTime::Format(const wchar_t* format) const {
    if (m_status == null)
        return {};
    SYSTEMTIME time{};
    if (!Fields(time))
        return kInvalidText;
    const std::tm fields = BrokenDown(time);
    // wcsftime returns 0 when the text and its terminator do not fit, so a result of more than 255
    // characters comes out empty.
    std::wstring text(256, L'\0');
    text.resize(std::wcsftime(text.data(), text.size(), format, &fields));
    return text;
}

bool COleDateTime::ParseDateTime(std::wstring_view text) {
    struct Pattern {
        const wchar_t* format;
        int firstField; // a time alone starts at the hour
        int fieldCount;
    };
    static constexpr Pattern kPatterns[] = {
        {L"%4d-%2d-%2d %2d:%2d:%2d%n", 0, 6},
        {L"%4d-%2d-%2d %2d:%2d%n", 0, 5},
        {L"%4d-%2d-%2d%n", 0, 3},
        {L"%2d:%2d:%2d%n", 3, 3},
        {L"%2d:%2d%n", 3, 2},
    };
    const std::wstring source(text);
    // A pattern matches when all its fields are read and %n, which stores the characters consumed,
    // reports the whole text. "10:30" fails the date patterns and the time with seconds, then
    // matches the last with 2 fields and 5 characters. "2024-05-06x" yields three fields but stops
    // at 10 of 11 characters, so it is refused.
    for (const Pattern& pattern : kPatterns) {
        int fields[6] = {1899, 12, 30, 0, 0, 0};
        int used = -1;
        int unused = 0;
        int* targets[7];
        // Every call passes seven pointers, whatever the pattern. For "%2d:%2d%n" the first two
        // are hour and minute, the third the consumed count and the other four a spare integer.
        for (int i = 0; i < 7; ++i)
            targets[i] = i < pattern.fieldCount    ? &fields[pattern.firstField + i]
                         : i == pattern.fieldCount ? &used
                                                   : &unused;
        if (std::swscanf(source.c_str(), pattern.format, targets[0], targets[1], targets[2], targets[3],
                         targets[4], targets[5], targets[6]) == pattern.fieldCount &&
            size_t(used) == source.size())
            return SetDateTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]) == 0;
    }
    m_date = 0;
    m_status = invalid;
    return false;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
    COleDateTime result;
    if (m_status != valid || span.GetStatus() != COleDateTimeSpan::valid) {
        // A null date stays null, while a valid date with a span that is not valid gives an
        // invalid one.
        result.m_status = m_status != valid ? m_status : invalid;
        return result;
    }
    // -1.25 plus half a day runs as -0.75 + 0.5 = -0.25 and is stored as -1.75, 1899-12-29 18:00.
    // Adding to the stored number would give -0.75, a day too late.
    result.m_date = DateAt(TimeLineOf(m_date) + span.GetTotalDays());
    result.m_status = IsInRange(result.m_date) ? valid : invalid;
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const {
    return *this + -span;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
    COleDateTimeSpan span(TimeLineOf(m_date) - TimeLineOf(other.m_date));
    if (m_status != valid || other.m_status != valid)
        span.SetStatus(m_status == null || other.m_status == null ? COleDateTimeSpan::null
                                                                  : COleDateTimeSpan::invalid);
    return span;
}

bool COleDateTime::operator==(const COleDateTime& other) const {
    if (m_status == valid && other.m_status == valid)
        return m_date == other.m_date;
    return m_status == other.m_status;
}

bool COleDateTime::operator<(const COleDateTime& other) const {
    // Before the epoch the stored numbers run backwards within a day: -1.75 is later than -1.25.
    return m_status == valid && other.m_status == valid && TimeLineOf(m_date) < TimeLineOf(other.m_date);
}
