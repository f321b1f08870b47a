// Logical integers and real values through a calibration pair (factor in the low word, divider in the
// high word), as ZdrGetCal and LmpGetCal give it.

#include "libs/standlib/Pelmora.h"

#include <cmath>
#include <limits>

namespace {

int32_t Factor(uint64_t pair) {
    return int32_t(uint32_t(pair));
}

int32_t Divider(uint64_t pair) {
    return int32_t(uint32_t(pair >> 32));
}

} // namespace

double LcvToDouble(int32_t value, uint64_t pair) {
    // A pair without factor converts nothing.
    return Factor(pair) == 0 ? 0.0 : double(value) * Divider(pair) / Factor(pair);
}

int32_t LcvFromDouble(double value, uint64_t pair) {
    if (Divider(pair) == 0)
        return 0;
    const double scaled = std::round(value * Factor(pair) / Divider(pair));
    // Out of range (or not a number) it goes to the nearest integer there is.
    if (!(scaled >= std::numeric_limits<int32_t>::min()))
        return std::isnan(scaled) ? 0 : std::numeric_limits<int32_t>::min();
    return scaled > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : int32_t(scaled);
}
