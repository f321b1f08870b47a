#pragma once
// The state record of a z positioner: its integer positions (largest, smallest, two thresholds,
// current, a spare), four flags, the same positions as lengths, the length unit and the kind of
// positioner. A galvo fills it itself; a z-wide drive's driver fills it.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <array>

struct SZPositionerInfo {
    std::array<LONG, 6> positions{};
    std::array<BYTE, 4> flags{};
    std::array<double, 6> lengths{};
    CString unit;
    LONG kind = 0;
};
