#pragma once
// The values or the names of one table row: an ordered list of text columns.

#include "store/base/VeskString.h"
#include "store/client/VessamoClientExport.h"

#include <vector>

namespace KetraVessamo {

class VESSAMO_CLIENT_API CVeskStringVector {
public:
    explicit CVeskStringVector(int count = 0) { Reset(count); }

    int GetNumberOfColumns() const { return int(m_Columns.size()); }
    // False for an index outside the columns.
    bool GetColumn(int index, CVeskString& value) const;
    bool SetColumn(int index, const CVeskString& value);
    // Empties the vector and adds count empty columns.
    void Reset(int count);

private:
    std::vector<CVeskString> m_Columns;
};

} // namespace KetraVessamo
