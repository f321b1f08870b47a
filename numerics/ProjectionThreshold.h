#pragma once
// The rule both projection families share for a threshold brought to the samples' type: one beyond the
// type's range means the range's end, so that no threshold wraps into a small one.

#include <algorithm>
#include <limits>

template <typename T> T ThresholdOfSamples(double threshold) {
    return T(std::clamp(threshold, 0.0, double(std::numeric_limits<T>::max())));
}
