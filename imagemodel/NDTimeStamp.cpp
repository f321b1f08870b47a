/*
 * Converts a frame's time between system time, the OLE date and a text record of fixed size.
 * SetFromSystemTime and Parse set date and milliseconds and then call Normalize, which replaces a
 * rejected date by the current UTC time. Formatting and writing normalize too, so they can change
 * the stamp they are called on.
 */
#include "imagemodel/NDTimeStamp.h"

#include "platform/DateTime.h"

#include <cmath>
#include <cwchar>

bool CNDTimeStamp::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    const COleDateTime date(year, month, day, hour, minute, second);
    m_valid = date.GetStatus() == COleDateTime::valid;
    // A rejected date leaves the old day count in place, so m_days means something only while
    // m_valid is set.
    if (m_valid)
        m_days = DATE(date);
    return m_valid;
}

bool CNDTimeStamp::SetFromSystemTime(const SYSTEMTIME& time) {
    SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
    // Set before Normalize, which puts them back to 0 when the date was rejected.
    m_milliseconds = time.wMilliseconds;
    Normalize();
    return true;
}

void CNDTimeStamp::Normalize() {
    if (m_valid)
        return;
    SYSTEMTIME now{};
    GetSystemTime(&now);
    now.wMilliseconds = 0;
    m_days = DATE(COleDateTime(now));
    m_valid = true;
    m_milliseconds = 0;
}

bool CNDTimeStamp::GetAsSystemTime(SYSTEMTIME& time) const {
    if (!m_valid || !COleDateTime(m_days).GetAsSystemTime(time))
        return false;
    time.wMilliseconds = m_milliseconds;
    return true;
}

CString CNDTimeStamp::Format() {
    Normalize();
    SYSTEMTIME time{};
    GetAsSystemTime(time);
    CString text;
    text.Format(L"%4u:%02u:%02u,%02u:%02u:%02u:%02u", unsigned(time.wYear), unsigned(time.wMonth),
                unsigned(time.wDay), unsigned(time.wHour), unsigned(time.wMinute), unsigned(time.wSecond),
                unsigned(time.wMilliseconds));
    return text;
}

CString CNDTimeStamp::FormatShort() {
    Normalize();
    SYSTEMTIME time{};
    GetAsSystemTime(time);
    CString text;
    text.Format(L"%4u:%02u:%02u %02u:%02u:%02u", unsigned(time.wYear), unsigned(time.wMonth),
                unsigned(time.wDay), unsigned(time.wHour), unsigned(time.wMinute), unsigned(time.wSecond));
    return text;
}

bool CNDTimeStamp::Parse(const CString& text) {
    if (text.IsEmpty())
        return false;
    // Fields missing from the text stay 0: "2004:03:05" gives midnight with 0 milliseconds.
    unsigned short fields[7] = {};
    std::swscanf(text.GetString(), L"%hu:%hu:%hu,%hu:%hu:%hu:%hu", &fields[0], &fields[1], &fields[2],
                 &fields[3], &fields[4], &fields[5], &fields[6]);
    SetDateTime(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
    m_milliseconds = fields[6];
    Normalize();
    return true;
}

bool CNDTimeStamp::Write(CIODataBlockGenerator& generator) {
    std::u16string units = Format().ToUtf16();
    // A text that is too long is dropped as a whole, not cut, and the record is filled with zeros.
    if (units.size() > size_t(kTextCapacity))
        units.clear();
    units.resize(size_t(kTextCapacity), u'\0');
    for (const char16_t unit : units)
        if (!generator.WriteValue(uint16_t(unit)))
            return false;
    return true;
}

bool CNDTimeStamp::Read(CIODataBlockGenerator& generator) {
    CString text;
    if (!generator.ReadUtf16(text, kTextCapacity))
        return false;
    // Parse's result is not passed on: an empty text counts as read and leaves the stamp as it
    // was.
    Parse(text);
    return true;
}

bool CNDTimeStamp::GetAsTime(CLTime& time) const {
    SYSTEMTIME system{};
    if (!GetAsSystemTime(system))
        return false;
    time = CLTime(system);
    return true;
}

bool CNDTimeStamp::GetSecondsSince(const CNDTimeStamp& other, double& seconds) const {
    // Both dates hold whole seconds.
    const double difference =
        std::round((COleDateTime(m_days) - COleDateTime(other.m_days)).GetTotalSeconds());
    // For 10 s 50 ms against 8 s 900 ms this gives 2 + (50 - 900) * 0.001 = 1.15 seconds.
    seconds = difference + (double(m_milliseconds) - double(other.m_milliseconds)) * 0.001;
    return true;
}
