#pragma once
// One discrete scan speed of a scan-head controller: its speed code, its value in the controller's
// speed unit, its display name and the EScanSpeed codes under which automation clients address it.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

struct CDiscreteSpeed {
    LONG id = 0;
    double value = 0.0;
    CString name;
    LONG scanSpeedCode = 0;
    LONG secondScanSpeedCode = 0;

    bool operator==(const CDiscreteSpeed&) const = default;
};

using CDiscreteSpeedArray = std::vector<CDiscreteSpeed>;

// The index of the first entry with that speed code; -1 when none has it.
inline LONG FindSpeed(const CDiscreteSpeedArray& speeds, LONG id) {
    for (size_t index = 0; index < speeds.size(); ++index)
        if (speeds[index].id == id)
            return LONG(index);
    return -1;
}

// The index of the first entry addressed by that EScanSpeed value, through either of its codes; -1
// when none is.
inline LONG FindScanSpeedCode(const CDiscreteSpeedArray& speeds, LONG code) {
    for (size_t index = 0; index < speeds.size(); ++index)
        if (speeds[index].scanSpeedCode == code || speeds[index].secondScanSpeedCode == code)
            return LONG(index);
    return -1;
}
