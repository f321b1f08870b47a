#pragma once
// The time of one recorded frame: an OLE automation date (days since 30 December 1899, whole seconds)
// with its status, and the milliseconds beside it. Stored as a fixed-size UTF-16 text record.

#include "foundation/IODataBlockGenerator.h"
#include "foundation/LTime.h"
#include "platform/wintypes.h"

#include <memory>

class CNDTimeStamp {
public:
    // UTF-16 characters of the stored text record.
    static constexpr int32_t kTextCapacity = 32;

    CNDTimeStamp() = default;
    CNDTimeStamp(const CNDTimeStamp&) = default;
    CNDTimeStamp& operator=(const CNDTimeStamp&) = default;
    virtual ~CNDTimeStamp() = default;

    bool operator==(const CNDTimeStamp&) const = default;

    // The status becomes not valid for a date the OLE date range rejects.
    bool SetFromSystemTime(const SYSTEMTIME& time);
    bool SetDateTime(int year, int month, int day, int hour, int minute, int second);
    double GetDayCount() const { return m_days; }
    bool IsValidDate() const { return m_valid; }
    void SetInvalid() { m_valid = false; }
    uint16_t GetMilliseconds() const { return m_milliseconds; }
    // An invalid stamp becomes the current UTC time with milliseconds 0.
    void Normalize();
    // "2004:03:05,06:07:08:09"
    CString Format();
    // "2004:03:05 06:07:08"
    CString FormatShort();
    bool Parse(const CString& text);
    bool Write(CIODataBlockGenerator& generator);
    // False when the record does not fit the bytes left.
    bool Read(CIODataBlockGenerator& generator);
    bool GetAsSystemTime(SYSTEMTIME& time) const;
    bool GetAsTime(CLTime& time) const;
    bool GetSecondsSince(const CNDTimeStamp& other, double& seconds) const;

private:
    double m_days = 0;
    bool m_valid = true;
    uint16_t m_milliseconds = 0;
};
