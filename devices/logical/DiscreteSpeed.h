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
