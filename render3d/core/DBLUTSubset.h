#pragma once
// An ordered choice of tables of the LUT catalogue, such as a window offers for its channels; made
// empty.

#include "imagemodel/NDLUTDescription.h"

#include <cstdint>
#include <vector>

class CDBLUTSubset {
public:
    int32_t GetCount() const { return int32_t(m_entries.size()); }
    // Null outside the entries.
    const CNDLUTDescription* GetEntry(int32_t index) const {
        return index >= 0 && index < GetCount() ? &m_entries[size_t(index)] : nullptr;
    }
    void Add(const CNDLUTDescription& entry) { m_entries.push_back(entry); }

private:
    std::vector<CNDLUTDescription> m_entries;
};
