#pragma once
// The inclusive test of an integer against two limits given in either order.

#include <algorithm>

inline bool IsBetween(int value, int bound1, int bound2) {
    return value >= std::min(bound1, bound2) && value <= std::max(bound1, bound2);
}
