#include "store/client/VeskTimeStamp.h"

#include "platform/DateTime.h"
#include "store/base/VeskDebugSystem.h"
#include "store/base/XML_DOMDocument.h"

#include <string>

namespace KetraVessamo {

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
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    SetValue(platform::FileTimeTicks(now));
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
    // Zero fields for a value past the calendar's last year.
    SYSTEMTIME time{};
    const FILETIME fileTime = platform::FileTimeFromTicks(Value());
    FileTimeToSystemTime(&fileTime, &time);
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
