#pragma once
// The closed-interval test of device values, whose two limits drivers may give in either order, and
// the linear map between a device range and a physical one.

#include <algorithm>
#include <cmath>

// Inclusive, bounds in either order; a NaN lies in no range.
inline bool IsInRange(double value, double bound1, double bound2) {
    return value >= std::min(bound1, bound2) && value <= std::max(bound1, bound2);
}

// The value's distance from the first end of its range, scaled onto the other range and counted from
// that range's first end: device units onto physical ones and back, whichever way each range counts.
// The caller rules out a source range of zero width.
inline double MapAcrossRanges(double value, double fromFirst, double fromSecond, double toFirst,
                              double toSecond) {
    return std::abs(value - fromFirst) * std::abs(toSecond - toFirst) / std::abs(fromSecond - fromFirst) +
           toFirst;
}
