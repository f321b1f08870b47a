/*
 * Gives the stage driver its error texts, port names and position conversion, as functions without
 * state.
 */
#include "drivers/peripherals/LStepDriverSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lstep {

// The prefix carries its own preposition, so the one ending fits them all: 4006 gives "No
// connection to Stage". Codes without a case, such as 4014, keep the general text.
CString LibraryErrorText(int32_t code) {
    const wchar_t* prefix = L"General Error on ";
    switch (code) {
    case 4001:
    case 4002:
        prefix = L"internal Error on ";
        break;
    case 4003:
        prefix = L"undefined Error on ";
        break;
    case 4004:
    case 4005:
    case 4008:
        prefix = L"Communication Error on ";
        break;
    case 4006:
        prefix = L"No connection to ";
        break;
    case 4007:
        prefix = L"Timeout detected on ";
        break;
    case 4009:
        prefix = L"Command aborted on ";
        break;
    case 4010:
        prefix = L"Command not supported by ";
        break;
    case 4011:
        prefix = L"Joystick control switch is set on MAN. Can\u00B4t execute command on ";
        break;
    case 4012:
        prefix = L"Joystick is on, Can\u00B4t execute moving commands on ";
        break;
    case 4013:
        prefix = L"Regler timeout on ";
        break;
    case 4015:
        prefix = L"Endswitch is reached on ";
        break;
    default:
        break;
    }
    return CString(prefix) + L"Stage";
}

CString PortText(LONG port) {
    if (port <= 0)
        return L"none";
    CString text;
    text.Format(L"COM%d", port);
    return text;
}

// Converting a double outside the range of LONG is undefined in C++, so the limits are applied
// before the cast. They cannot catch a NaN, which is why that is sorted out first. -2.7 gives -2,
// and 1e30 gives the highest LONG.
LONG TruncateToLong(double value) {
    if (!std::isfinite(value))
        return 0;
    constexpr double kLowest = std::numeric_limits<LONG>::min();
    constexpr double kHighest = std::numeric_limits<LONG>::max();
    return LONG(std::clamp(std::trunc(value), kLowest, kHighest));
}

} // namespace lstep
