#pragma once
// The pre-amplifier modes a detector offers: each a mode number and the name it is shown and stored
// under (instrument parameter settings keep the name).

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

struct CPreampMode {
    LONG mode = 0;
    CString name;
};

class CPreampArray {
public:
    LONG GetSize() const { return LONG(m_modes.size()); }
    // Outside [0, size): std::invalid_argument.
    const CPreampMode& GetAt(LONG index) const;
    void Add(const CPreampMode& mode) { m_modes.push_back(mode); }
    void RemoveAll() { m_modes.clear(); }

    // The index of the first entry with the mode, or -1.
    LONG FindByMode(LONG mode) const;
    // The index of the first entry with exactly that name (case-sensitive), or -1.
    LONG FindByName(const CString& name) const;

private:
    std::vector<CPreampMode> m_modes;
};
