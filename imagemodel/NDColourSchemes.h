#pragma once
// The built-in colour schemes of the look-up tables, written into a table of four-byte entries
// (byte 0 blue, byte 1 green, byte 2 red; byte 3 belongs to the table's owner and is never written).

#include "platform/wintypes.h"

#include <cstddef>
#include <cstdint>

// Identifiers of the built-in schemes, as the LUT descriptions name them.
namespace NDColourScheme {
enum : int32_t {
    Green = 0,
    Red = 1,
    Blue = 2,
    Gray = 3,
    PColor2 = 4,
    PColor3 = 5,
    Glow = 6,
    GlowOver = 7,
    GlowUnder = 8,
    GlowOverUnder = 9,
    PColor5 = 10,
    RB = 11,
    PColor6 = 12,
    PColor4 = 13,
    PColor1 = 14,
    Cyan = 15,
    Magenta = 16,
    Yellow = 17,
    GeoSea = 18,
    GeoLand = 19,
    GeoLandSea = 20,
    PColor7 = 21,
    Count = 22,
};
} // namespace NDColourScheme

// a * b / c rounded to the nearest with halves up (the rounding of the tables' ramps); c must not be 0.
constexpr uint64_t NDMulDiv(uint64_t a, uint64_t b, uint64_t c) {
    return (2 * a * b + c) / (2 * c);
}

// A view of count entries that the caller's memory holds.
class CNDLUTEntries {
public:
    CNDLUTEntries(BYTE* entries, uint32_t count) : m_entries(entries), m_count(count) {}

    uint32_t GetCount() const { return m_count; }
    void SetRGB(uint32_t index, BYTE red, BYTE green, BYTE blue);
    void GetRGB(uint32_t index, BYTE& red, BYTE& green, BYTE& blue) const;
    // Bytes 0 to 2 of the other table's entry.
    void CopyRGB(uint32_t index, const CNDLUTEntries& from, uint32_t fromIndex);
    // Whole entries swapped end for end.
    void Reverse();
    // Every entry from the scheme of that identifier; false, writing nothing, for an identifier that
    // names no built-in scheme.
    bool FillScheme(int32_t id);

private:
    BYTE* Entry(uint32_t index) const { return m_entries + size_t(index) * 4; }

    BYTE* m_entries;
    uint32_t m_count;
};
