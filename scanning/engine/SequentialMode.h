#pragma once
// A switching mode of a sequential scan as the operator is offered it, and the list of them.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

struct CSequentialMode {
    CString name;
    LONG value = 0;
};

class CSequentialModeArray : public std::vector<CSequentialMode> {
public:
    // The index of the first mode of the value; -1 when there is none.
    int32_t FindValue(LONG value) const;
    // The first mode of the value; false when there is none.
    bool RemoveValue(LONG value);
    // std::invalid_argument for a range outside the list.
    void RemoveAt(int32_t index, int32_t count = 1);
};
