/*
 * Turns pixels or lines into ns or µs and back in double precision, then rounds and caps the
 * result at 4294967295.
 */
#include "libs/framegrabber/camera/UnitConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::camera {
namespace {

uint32_t Rounded(double value, Rounding rounding) {
    // The cast below drops the fraction, so Nearest adds 0.5 first: 7.6 becomes 8.1 and then 8.
    const double rounded = rounding == Rounding::Nearest ? value + 0.5
                           : rounding == Rounding::Up    ? std::ceil(value)
                                                         : value;
    return uint32_t(std::min(rounded, double(std::numeric_limits<uint32_t>::max())));
}

} // namespace

uint32_t CountToTime(uint32_t count, uint32_t rate, Rounding rounding) {
    return Rounded(double(count) * 1000.0 / (rate / 1000.0), rounding);
}

uint32_t TimeToCount(uint32_t time, uint32_t rate, Rounding rounding) {
    return Rounded(double(time) * (rate / 1000.0) / 1000.0, rounding);
}

} // namespace platform::camera
