#pragma once
// Names the look-up table that one detection channel is shown with.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <algorithm>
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
    // Always true.
    bool Set(LONG number, const CString& name) {
        m_number = number;
        m_name = name;
        return true;
    }

    // The names compared exactly, case included.
    bool operator==(const CLutIdentifier& other) const {
        return m_number == other.m_number && m_name == other.m_name;
    }

private:
    LONG m_number = 0;
    CString m_name;
};

// Equal when both hold equal identifiers at every index, the lengths included.
class CLutIdentifierArray : public std::vector<CLutIdentifier> {
public:
    using std::vector<CLutIdentifier>::vector;
    // Ascending numbers; identifiers of equal numbers keep their order.
    void SortByNumber() {
        std::stable_sort(begin(), end(), [](const CLutIdentifier& a, const CLutIdentifier& b) {
            return a.GetNumber() < b.GetNumber();
        });
    }
};
