#pragma once
// A time value in seconds: above kDurationLimit (ten years) a point in time counted from 1970-01-01
// 00:00:00 UTC, up to it a duration. The Windows file time is kept beside the seconds where a
// calendar time or the clock was converted.
// Durations written as calendar fields count a year as 372 days and a month as 31 days.

#include "platform/wintypes.h"

#include <cstdint>

class CLTime {
public:
    static constexpr double kDurationLimit = 315360000;
    static constexpr double kYearSeconds = 32140800;
    static constexpr double kMonthSeconds = 2678400;
    static constexpr double kDaySeconds = 86400;

    CLTime() = default;
    // Negative and non-finite seconds are not taken (0 stays).
    explicit CLTime(double seconds);
    // A valid calendar date (UTC) is a point in time; anything else is read as a duration.
    explicit CLTime(const SYSTEMTIME& time, double microseconds = 0);
    CLTime(const CLTime&) = default;
    CLTime& operator=(const CLTime&) = default;
    virtual ~CLTime() = default;

    void SetToNow();
    // The seconds of the calendar time (or duration); the file time stays.
    bool SetFromSystemTime(const SYSTEMTIME& time);
    double GetSeconds() const { return m_seconds; }
    // False, and no change, for negative or non-finite seconds.
    bool SetSeconds(double seconds);
    void AddSeconds(const CLTime& other) { m_seconds += other.m_seconds; }
    bool IsPointInTime() const { return m_seconds > kDurationLimit; }
    FILETIME GetFileTime() const { return m_fileTime; }

    // The arithmetic keeps the left operand's file time.
    CLTime operator+(const CLTime& other) const { return WithSeconds(m_seconds + other.m_seconds); }
    CLTime operator-(const CLTime& other) const { return WithSeconds(m_seconds - other.m_seconds); }
    CLTime operator*(int32_t factor) const { return WithSeconds(m_seconds * factor); }
    CLTime operator/(int32_t divisor) const { return WithSeconds(m_seconds / divisor); }
    // This time's seconds divided by the other's, truncated; 0 when the quotient is no 64-bit number.
    int64_t GetRatio(const CLTime& other) const;
    bool operator>=(const CLTime& other) const { return m_seconds >= other.m_seconds; }
    bool operator>(const CLTime& other) const { return m_seconds > other.m_seconds; }
    bool operator==(const CLTime& other) const { return m_seconds == other.m_seconds; }

    // A point in time as its UTC calendar time, a duration as duration fields (no day of the week);
    // the microseconds below the millisecond go to their own output. False, with the fields 0, for
    // negative seconds and for points beyond the calendar's range.
    virtual bool ToSystemTime(SYSTEMTIME& time) const;
    virtual bool ToSystemTime(SYSTEMTIME& time, double& microseconds) const;

private:
    CLTime WithSeconds(double seconds) const;

    double m_seconds = 0;
    FILETIME m_fileTime{};
};
