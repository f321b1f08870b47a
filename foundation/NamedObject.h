#pragma once
// Base of what the user sees with a name and a number (regions of interest, point sets): without a
// name of its own it shows its kind's base name and its number, and setting that default name stores
// no name, so that the name keeps following the number.

#include "platform/classlib/Archive.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class CNamedObject {
public:
    CNamedObject() = default;
    virtual ~CNamedObject() = default;

    virtual CString GetDefaultBaseName() const { return L"Unknown"; }

    LONG GetNumber() const { return m_number; }
    void SetNumber(LONG number) { m_number = number; }
    // The base name, a blank and the number ("Unknown 3").
    CString GetDefaultName() const;
    CString GetName() const { return m_name.IsEmpty() ? GetDefaultName() : m_name; }
    // The default name, in any case, empties the name.
    void SetName(const CString& name);
    bool CopyTo(CNamedObject& other) const;

    // Version 1, the name, the number. A stored version other than 1 raises the archive's badSchema
    // (nothing after it could be read in step).
    void Serialize(CArchive& archive);

private:
    CString m_name;
    LONG m_number = 0;
};
