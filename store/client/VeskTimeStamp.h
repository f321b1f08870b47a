#pragma once
// One point in time as a 64-bit file time (100-ns units since 1601, UTC), kept as two 32-bit words.

#include "platform/wintypes.h"
#include "store/base/XML_DOMNode.h"
#include "store/client/VessamoClientExport.h"

namespace KetraVessamo {

class VESSAMO_CLIENT_API CVeskTimeStamp {
public:
    // The current system time.
    CVeskTimeStamp();
    explicit CVeskTimeStamp(const ULARGE_INTEGER& value);
    CVeskTimeStamp(const CVeskTimeStamp&) = default;
    // From a "TimeStamp" node; a node of another name gives 0.
    explicit CVeskTimeStamp(const CXML_DOMNode& node);
    CVeskTimeStamp& operator=(const CVeskTimeStamp&) = default;

    bool operator==(const CVeskTimeStamp& other) const { return Value() == other.Value(); }
    bool operator<(const CVeskTimeStamp& other) const { return Value() < other.Value(); }
    bool operator<=(const CVeskTimeStamp& other) const { return Value() <= other.Value(); }
    bool operator>(const CVeskTimeStamp& other) const { return Value() > other.Value(); }
    bool operator>=(const CVeskTimeStamp& other) const { return Value() >= other.Value(); }
    CVeskTimeStamp operator+(const CVeskTimeStamp& other) const;
    CVeskTimeStamp operator-(const CVeskTimeStamp& other) const;
    CVeskTimeStamp& operator+=(const CVeskTimeStamp& other);
    CVeskTimeStamp& operator-=(const CVeskTimeStamp& other);

    DWORD GetLowWord() const { return m_Low; }
    DWORD GetHighWord() const { return m_High; }
    // UTC calendar time.
    SYSTEMTIME GetAsSysTime() const;
    CXML_DOMNode ToXML() const;
    void DebugOutput() const;

private:
    void InitializeWithCurrentSysTime();
    uint64_t Value() const { return (uint64_t(m_High) << 32) | m_Low; }
    void SetValue(uint64_t value);

    DWORD m_Low = 0;
    DWORD m_High = 0;
};

} // namespace KetraVessamo
