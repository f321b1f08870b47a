#pragma once
// Colour tables for the slice converters whose every entry spells its index: blue the low byte, green
// the high byte, red 7 to mark a table entry.

#include "platform/DibHeader.h"
#include "platform/dc/DC.h"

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
