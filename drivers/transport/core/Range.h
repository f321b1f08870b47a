#pragma once
// The closed-interval test of device values, whose two limits drivers may give in either order.

#include <algorithm>

// Inclusive, bounds in either order; a NaN lies in no range.
inline bool IsInRange(double value, double bound1, double bound2) {
    return value >= std::min(bound1, bound2) && value <= std::max(bound1, bound2);
}
