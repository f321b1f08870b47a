#pragma once
// Small rules that the camera drivers share: how a range operation fills its outputs, and how many
// bytes an image of a format fills.

#include "platform/wintypes.h"

#include <cstddef>

template <class T> void SetLimits(T& lowest, T& highest, T low, T high) {
    lowest = low;
    highest = high;
}

// width x height x channels (3 for colour) x bytes per channel; samples of more than 8 bits take two
// bytes. 0 for an empty or negative size.
inline size_t CameraImageBytes(LONG width, LONG height, bool colour, LONG bits) {
    if (width <= 0 || height <= 0 || bits <= 0)
        return 0;
    return size_t(width) * size_t(height) * (colour ? 3 : 1) * size_t((bits + 7) / 8);
}
