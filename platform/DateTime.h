#pragma once
// The Windows time values and their conversions: SYSTEMTIME (calendar fields), FILETIME (100-ns ticks
// since 1601-01-01 00:00 UTC) and COleDateTime (the OLE automation date: days since 1899-12-30 00:00
// with the time of day as the fraction, which before that epoch counts away from 0: -1.25 is
// 1899-12-29 06:00). Local time is that of the zone TZ names, at the date converted.

#include "platform/wintypes.h"

#include <cstdint>
#include <string>
#include <string_view>

using DATE = double;

// The Windows calls, with their results; SYSTEMTIME fields out of range are refused (FALSE).
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* fileTime);
void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);

namespace platform {

constexpr int64_t kFileTimeTicksPerSecond = 10000000;
constexpr int64_t kFileTimeTicksPerMillisecond = 10000;
// File-time ticks at 1970-01-01 00:00 UTC.
constexpr int64_t kUnixEpochFileTimeTicks = 116444736000000000;
// The last year a SYSTEMTIME of a FILETIME can hold.
constexpr int kLastFileTimeYear = 30827;

uint64_t FileTimeTicks(const FILETIME& time);
FILETIME FileTimeFromTicks(uint64_t ticks);
// Unix time in whole seconds; the ticks below a second are dropped towards the past.
FILETIME FileTimeFromUnixTime(int64_t seconds);
int64_t UnixTimeFromFileTime(const FILETIME& time);

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);
void CivilFromDays(int64_t days, int64_t& year, int64_t& month, int64_t& day);
bool IsLeapYear(int64_t year);
int DaysInMonth(int64_t year, int month);
// 0 for Sunday, as SYSTEMTIME counts.
WORD DayOfWeek(int64_t daysFrom1970);

// A UTC calendar time as the local time of that moment, and back; false for fields out of range. A
// local time that a change of daylight saving makes occur twice or never is read as mktime reads it.
bool UtcToLocalTime(const SYSTEMTIME& utc, SYSTEMTIME& local);
bool LocalTimeToUtc(const SYSTEMTIME& local, SYSTEMTIME& utc);

} // namespace platform

// A span between two OLE dates, in days.
class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days) : m_span(days) {}
    COleDateTimeSpan(int32_t days, int hours, int minutes, int seconds);

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    double GetTotalDays() const { return m_span; }
    double GetTotalHours() const { return m_span * 24; }
    double GetTotalMinutes() const { return m_span * 24 * 60; }
    double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-() const;
    bool operator==(const COleDateTimeSpan& other) const;
    bool operator<(const COleDateTimeSpan& other) const;

private:
    double m_span = 0;
    DateTimeSpanStatus m_status = valid;
};

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };
    // The range of the OLE date: 100-01-01 to 9999-12-31 23:59:59.
    static constexpr DATE kMinDate = -657434;
    static constexpr DATE kMaxDate = 2958465.99998843;

    // The local time now.
    static COleDateTime GetCurrentTime();

    COleDateTime() = default;
    // A date outside the range, or no number, is invalid.
    COleDateTime(DATE date);
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    // The milliseconds are rounded to the date's resolution of a second.
    explicit COleDateTime(const SYSTEMTIME& time);
    // The UTC file time as the local time of that moment, as the class library converts it.
    explicit COleDateTime(const FILETIME& time);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    explicit operator DATE() const { return m_date; }

    // 0 when set, 1 (and the status invalid) for fields out of range.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

    // False when the date is not valid; the milliseconds are 0.
    bool GetAsSystemTime(SYSTEMTIME& time) const;
    // The fields, -1 when the date is not valid. The day of the week counts from 1 for Sunday, the day
    // of the year from 1 for 1 January.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;
    int GetDayOfYear() const;

    // The fields through wcsftime's conversions (names of the process's LC_TIME); empty for a null date,
    // "Invalid DateTime" for an invalid one.
    std::wstring Format(const wchar_t* format = L"%Y-%m-%d %H:%M:%S") const;
    // "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]" or "HH:MM[:SS]" (a time alone is on 1899-12-30); anything
    // else makes the date invalid and gives false.
    bool ParseDateTime(std::wstring_view text);

    // The arithmetic runs on the time line, where the fraction of a date before the epoch counts back.
    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& other) const;
    // Two valid dates compare by their place on the time line; otherwise only equal statuses are equal
    // and nothing is less.
    bool operator==(const COleDateTime& other) const;
    bool operator<(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator>(const COleDateTime& other) const { return other < *this; }
    bool operator<=(const COleDateTime& other) const { return *this < other || *this == other; }
    bool operator>=(const COleDateTime& other) const { return other < *this || *this == other; }

private:
    // Whole seconds from the epoch on the time line; false when the date is not valid.
    bool Seconds(int64_t& seconds) const;
    void SetSeconds(int64_t seconds);
    bool Fields(SYSTEMTIME& time) const;
    int Field(WORD SYSTEMTIME::*field) const;

    DATE m_date = 0;
    DateTimeStatus m_status = valid;
};
