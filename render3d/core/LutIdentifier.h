#pragma once
// Names the look-up table that one detection channel is shown with.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

class CLutIdentifier {
public:
    CLutIdentifier() = default;
    CLutIdentifier(LONG number, const CString& name) : m_number(number), m_name(name) {}
    virtual ~CLutIdentifier() = default;
    CLutIdentifier(const CLutIdentifier&) = default;
    CLutIdentifier& operator=(const CLutIdentifier&) = default;

    // The detection channel the table belongs to.
    LONG GetNumber() const { return m_number; }
    void SetNumber(LONG number) { m_number = number; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }

    bool operator==(const CLutIdentifier& other) const {
        return m_number == other.m_number && m_name == other.m_name;
    }

private:
    LONG m_number = 0;
    CString m_name;
};

using CLutIdentifierArray = std::vector<CLutIdentifier>;
