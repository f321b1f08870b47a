/*
 * Both conversions use one table in the order of the automation enumeration, so an entry may only
 * move together with its enumerator.
 */
#include "imagetools/processing/core/COMDegreeOfFreedom.h"

#include "imagemodel/NDDegreeOfFreedom.h"

#include <array>

namespace {

using NDKind::Pack;
// Indexed by the automation value minus 1; the three user values are U, U1 and U2.
constexpr std::array<uint32_t, 18> kKinds = {
    Pack(L'x'),       Pack(L'y'), Pack(L'z'),       Pack(L't'),       Pack(L'c', L'h'), Pack(L'l', L'a'),
    Pack(L'X'),       Pack(L'Y'), Pack(L'Z'),       Pack(L'U'),       Pack(L'U', L'1'), Pack(L'U', L'2'),
    Pack(L'A', L'0'), Pack(L'I'), Pack(L'I', L'1'), Pack(L'I', L'2'), Pack(L'I', L'3'), Pack(L'f'),
};

} // namespace

// An unknown kind keeps the eITCVoid set at the start; Pack(L't') at index 3 gives 4, eITCTime.
bool ConvertToCOMDegreeOfFreedom(uint32_t kind, EITCOMDegreeOfFreedom& value) {
    value = eITCVoid;
    for (size_t i = 0; i < kKinds.size(); ++i) {
        if (kKinds[i] == kind)
            value = EITCOMDegreeOfFreedom(i + 1);
    }
    return true;
}

bool ConvertCOMDegreeOfFreedom(EITCOMDegreeOfFreedom value, uint32_t& kind) {
    // Tested before the subtraction below, since eITCVoid would index in front of the table.
    if (value < eITCX || value > eITCFrequency)
        return false;
    kind = kKinds[size_t(value) - 1];
    return true;
}
