#pragma once
// What the slice converter and renderer tests share: slices of samples a function gives, and colour
// tables whose every entry spells its index: blue the low byte, green the high byte, red 7 to mark a
// table entry.

#include "platform/DibHeader.h"
#include "platform/dc/DC.h"

#include <functional>
#include <vector>

inline std::vector<RGBQUAD> IndexQuads(size_t entries) {
    std::vector<RGBQUAD> table(entries);
    for (size_t i = 0; i < entries; ++i)
        table[i] = RGBQUAD{BYTE(i), BYTE(i >> 8), 7, 0};
    return table;
}

// The colour on a device of entry i.
constexpr COLORREF IndexQuadColour(uint32_t i) {
    return RGB(7, BYTE(i >> 8), BYTE(i));
}

template <typename T>
std::vector<T> Slice(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& sample) {
    std::vector<T> data(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            data[size_t(y) * size_t(width) + size_t(x)] = T(sample(x, y));
    return data;
}

// Neighbouring pixels and rows differ, over all 16 bits.
inline uint32_t Pattern(int32_t x, int32_t y) {
    return uint32_t(x * 37 + y * 101) & 0xFFFF;
}
