#pragma once
// Names a LUT for a channel: the channel's number and the LUT's full name.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

class CLutIdentifier {
public:
    CLutIdentifier() = default;
    CLutIdentifier(LONG number, const CString& name) : m_number(number), m_name(name) {}

    void Set(LONG number, const CString& name) {
        m_number = number;
        m_name = name;
    }
    LONG GetNumber() const { return m_number; }
    const CString& GetName() const { return m_name; }
    bool operator==(const CLutIdentifier&) const = default;

private:
    LONG m_number = 0;
    CString m_name;
};

using CLutIdentifierArray = std::vector<CLutIdentifier>;
