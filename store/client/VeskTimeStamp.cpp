#include "store/client/VeskTimeStamp.h"

#include "store/base/VeskDebugSystem.h"
#include "store/base/XML_DOMDocument.h"

#include <chrono>
#include <string>

namespace KetraVessamo {
namespace {

constexpr uint64_t kTicksPerSecond = 10000000;
constexpr uint64_t kTicksPerDay = 86400 * kTicksPerSecond;
// File-time ticks from 1601-01-01 to 1970-01-01.
constexpr uint64_t kUnixEpochTicks = 116444736000000000ULL;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochDays = 134774;

} // namespace

CVeskTimeStamp::CVeskTimeStamp() {
    InitializeWithCurrentSysTime();
}

CVeskTimeStamp::CVeskTimeStamp(const ULARGE_INTEGER& value)
    : m_Low(value.u.LowPart), m_High(value.u.HighPart) {}

CVeskTimeStamp::CVeskTimeStamp(const CXML_DOMNode& node) {
    if (!node.HasValidNode() || node.GetName() != u"TimeStamp")
        return;
    node.GetAttribute(u"HighInteger", m_High);
    node.GetAttribute(u"LowInteger", m_Low);
}

void CVeskTimeStamp::InitializeWithCurrentSysTime() {
    const auto sinceUnix = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    SetValue(kUnixEpochTicks + uint64_t(sinceUnix.count() / 100));
}

void CVeskTimeStamp::SetValue(uint64_t value) {
    m_Low = DWORD(value);
    m_High = DWORD(value >> 32);
}

CVeskTimeStamp CVeskTimeStamp::operator+(const CVeskTimeStamp& other) const {
    CVeskTimeStamp sum(*this);
    return sum += other;
}

CVeskTimeStamp CVeskTimeStamp::operator-(const CVeskTimeStamp& other) const {
    CVeskTimeStamp difference(*this);
    return difference -= other;
}

CVeskTimeStamp& CVeskTimeStamp::operator+=(const CVeskTimeStamp& other) {
    SetValue(Value() + other.Value());
    return *this;
}

CVeskTimeStamp& CVeskTimeStamp::operator-=(const CVeskTimeStamp& other) {
    SetValue(Value() - other.Value());
    return *this;
}

SYSTEMTIME CVeskTimeStamp::GetAsSysTime() const {
    const uint64_t ticks = Value();
    // Civil date from a day count (proleptic Gregorian calendar), counted from 1970-01-01.
    const int64_t days = int64_t(ticks / kTicksPerDay) - kUnixEpochDays;
    const uint64_t inDay = ticks % kTicksPerDay;
    const int64_t shifted = days + 719468;
    const int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const int64_t dayOfEra = shifted - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    SYSTEMTIME time{};
    time.wYear = WORD(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    time.wMonth = WORD(month);
    time.wDay = WORD(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    time.wDayOfWeek = WORD(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday
    time.wHour = WORD(inDay / (3600 * kTicksPerSecond));
    time.wMinute = WORD(inDay / (60 * kTicksPerSecond) % 60);
    time.wSecond = WORD(inDay / kTicksPerSecond % 60);
    time.wMilliseconds = WORD(inDay / 10000 % 1000);
    return time;
}

CXML_DOMNode CVeskTimeStamp::ToXML() const {
    CXML_DOMDocument document;
    CXML_DOMNode node(document, NODE_ELEMENT, u"TimeStamp");
    node.SetAttribute(u"HighInteger", m_High);
    node.SetAttribute(u"LowInteger", m_Low);
    return node;
}

void CVeskTimeStamp::DebugOutput() const {
    const SYSTEMTIME t = GetAsSysTime();
    const std::string text = "TIMESTAMP: " + std::to_string(t.wDay) + "." + std::to_string(t.wMonth) + "." +
                             std::to_string(t.wYear) + "  " + std::to_string(t.wHour) + ":" +
                             std::to_string(t.wMinute) + ":" + std::to_string(t.wSecond) + "." +
                             std::to_string(t.wMilliseconds) + "\r\n";
    CVeskDebugSystem::Out(CVeskString::FromUtf8(text));
}

} // namespace KetraVessamo
