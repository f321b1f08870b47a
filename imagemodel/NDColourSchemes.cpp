/*
 * Fills a look-up table of any size with one of the built-in colour schemes. FillScheme picks the
 * scheme and hands the table to a filler: a ramp that scales the index to a level, an
 * interpolation across a list of key colours, or a formula for the hue or the path through the
 * colour space. The glow schemes and PColor7 take 256-row tables as their keys, built at compile
 * time from a few anchor rows. A table without entries is left alone by every filler.
 */
#include "imagemodel/NDColourSchemes.h"

#include "viewer/core/HSVToRGB.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

struct SRGB {
    BYTE red;
    BYTE green;
    BYTE blue;
};

using RowTable = std::array<SRGB, 256>;

struct SAnchorRow {
    int row;
    SRGB rgb;
};

// The glow and pseudo-colour tables run straight between the rows that fix their look, on
// multiples of 4 as the tables always were.
constexpr BYTE Between(BYTE from, BYTE to, int offset, int width) {
    // Rounds the point on the line to the nearest multiple of 4 in whole numbers. From 12 to 160
    // over 73 rows, offset 1 gives the numerator 1024 and (1024 + 146) / 292 = 4, hence 16. An
    // anchor level of 254 or 255 would round to 256 and wrap to 0 as a byte, so levels have to
    // stay at 253 or below.
    const int numerator = from * width + (to - from) * offset;
    return BYTE(4 * ((numerator + 2 * width) / (4 * width)));
}

template <size_t N> constexpr RowTable RowsThrough(const std::array<SAnchorRow, N>& anchors) {
    RowTable rows{};
    // Anchor rows must rise strictly, as the width is a divisor, and run from 0 to 255, or the
    // rows outside them stay black. An anchor shared by two segments is written twice with the
    // same colour.
    for (size_t a = 0; a + 1 < N; ++a) {
        const SAnchorRow& from = anchors[a];
        const SAnchorRow& to = anchors[a + 1];
        const int width = to.row - from.row;
        for (int row = from.row; row <= to.row; ++row) {
            const int offset = row - from.row;
            rows[size_t(row)] = {Between(from.rgb.red, to.rgb.red, offset, width),
                                 Between(from.rgb.green, to.rgb.green, offset, width),
                                 Between(from.rgb.blue, to.rgb.blue, offset, width)};
        }
    }
    return rows;
}

// Black through red and yellow to near white.
constexpr RowTable kGlowRows = RowsThrough(std::array<SAnchorRow, 7>{{
    {0, {0, 0, 0}},
    {2, {4, 0, 0}},
    {7, {12, 0, 4}},
    {80, {160, 28, 20}},
    {160, {236, 160, 40}},
    {240, {252, 252, 212}},
    {255, {252, 252, 252}},
}});

// Anchors one row apart have nothing between them, so the colour jumps from row to row at the
// start and drops to black at row 255.
constexpr RowTable kPColor7Rows = RowsThrough(std::array<SAnchorRow, 12>{{
    {0, {0, 0, 0}},
    {1, {120, 0, 120}},
    {2, {40, 40, 48}},
    {32, {0, 80, 148}},
    {64, {0, 184, 216}},
    {96, {32, 240, 64}},
    {128, {144, 144, 60}},
    {160, {240, 16, 0}},
    {192, {248, 116, 116}},
    {224, {248, 240, 240}},
    {254, {152, 128, 232}},
    {255, {0, 0, 0}},
}});

constexpr std::array<SRGB, 13> kPColor4Keys{{
    {79, 0, 99},
    {93, 35, 179},
    {75, 75, 195},
    {47, 103, 163},
    {0, 123, 123},
    {0, 135, 39},
    {35, 139, 0},
    {127, 139, 0},
    {175, 131, 0},
    {211, 107, 0},
    {247, 51, 0},
    {255, 0, 71},
    {255, 0, 159},
}};

// Sea (the first five keys) and land (the last seven).
constexpr std::array<SRGB, 12> kGeoKeys{{
    {5, 77, 175},
    {1, 168, 255},
    {50, 254, 242},
    {146, 246, 240},
    {118, 248, 201},
    {2, 204, 40},
    {27, 255, 32},
    {182, 254, 42},
    {243, 247, 133},
    {249, 206, 103},
    {250, 138, 94},
    {121, 54, 9},
}};

constexpr std::array<SRGB, 3> kRedBlackBlueKeys{{{0, 0, 255}, {0, 0, 0}, {255, 0, 0}}};

constexpr SRGB kPureGreen{0, 255, 0};
constexpr SRGB kPureBlue{0, 0, 255};

BYTE TruncatedByte(double value) {
    return BYTE(std::clamp(std::trunc(value), 0.0, 255.0));
}

// A level past the end of a ramp stays at its brightest instead of wrapping round to black.
BYTE RampLevel(uint64_t step, uint64_t count) {
    return BYTE(std::min<uint64_t>(NDMulDiv(step, 255, count), 255));
}

SRGB FromHSV(double hue, double saturation, double value) {
    SRGB rgb{};
    HSVToRGB(rgb.red, rgb.green, rgb.blue, hue, saturation, value, 359, 100, 255);
    return rgb;
}

void Set(CNDLUTEntries& entries, uint32_t index, const SRGB& rgb) {
    entries.SetRGB(index, rgb.red, rgb.green, rgb.blue);
}

// Entry i lies at t = i / divisor * scale between the keys, t's integer part the key below, its
// fraction the weight of the key after it; that next key's index is taken modulo `modulus`.
void FillInterpolated(CNDLUTEntries& entries, std::span<const SRGB> keys, uint64_t divisor, double scale,
                      size_t modulus) {
    for (uint32_t i = 0; i < entries.GetCount(); ++i) {
        // A single entry has nothing to interpolate over and takes the first key.
        const double t = divisor == 0 ? 0.0 : double(i) / double(divisor) * scale;
        // At the last key t is a whole number, so the key after it, wrapped round by the modulus,
        // gets weight 0. With the three keys of RB and five entries, divisor 4 and scale 2 put
        // entry 1 at t = 0.5, half blue and half black, which gives blue 127; entry 4 lies at t =
        // 2 and is pure red.
        const size_t k = std::min(size_t(t), keys.size() - 1);
        const double f = t - double(k);
        const SRGB& below = keys[k];
        const SRGB& above = keys[(k + 1) % modulus];
        Set(entries, i,
            {TruncatedByte(below.red * (1 - f) + above.red * f),
             TruncatedByte(below.green * (1 - f) + above.green * f),
             TruncatedByte(below.blue * (1 - f) + above.blue * f)});
    }
}

void FillAcrossKeys(CNDLUTEntries& entries, std::span<const SRGB> keys) {
    // Dividing by the count, not the count less one, keeps the last entry just short of the last
    // key: with 256 entries over 256 rows, entry 128 lies at 127.5 and entry 255 near 254.
    FillInterpolated(entries, keys, entries.GetCount(), double(keys.size() - 1), keys.size());
}

// Mixed colours have always risen by truncating division.
BYTE TruncatedLevel(uint64_t step, uint64_t count) {
    // For step 128 of 256 this gives 127, where RampLevel rounds 127.5 up to 128.
    return BYTE(255 * step / count);
}

// The channels that `mask` marks with 255 rise from 0 to nearly 255, the others stay 0.
void FillRamp(CNDLUTEntries& entries, SRGB mask, BYTE (*levelOf)(uint64_t, uint64_t) = RampLevel) {
    const uint32_t n = entries.GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        const BYTE level = levelOf(i, n);
        Set(entries, i, {BYTE(level & mask.red), BYTE(level & mask.green), BYTE(level & mask.blue)});
    }
}

// Red, green and blue ramps one after the other; the blue one takes what the thirds leave over.
void FillPColor5(CNDLUTEntries& entries) {
    const uint32_t n = entries.GetCount();
    const uint32_t third = n / 3;
    for (uint32_t i = 0; i < n; ++i) {
        // With fewer than three entries all belong to the blue ramp. With five, a third is one
        // entry and blue takes entries 2 to 4 at levels 0, 153 and 306, the last held at 255 by
        // RampLevel.
        const uint32_t part = third == 0 ? 2 : std::min(i / third, 2u);
        const BYTE level = RampLevel(3 * uint64_t(i - part * third), n);
        Set(entries, i,
            {part == 0 ? level : BYTE(0), part == 1 ? level : BYTE(0), part == 2 ? level : BYTE(0)});
    }
}

void FillPColor2(CNDLUTEntries& entries) {
    const uint32_t n = entries.GetCount();
    // The division is in whole numbers and i is less than n, so the hue stays at 359 or below; 256
    // entries end at 358.
    for (uint32_t i = 0; i < n; ++i)
        Set(entries, i, FromHSV(double(360 * uint64_t(i) / n), 100, 100));
}

// Bands of one hue each, dark to bright, over a grey ramp that stays only when there are no bands.
void FillPColor6(CNDLUTEntries& entries) {
    FillRamp(entries, {255, 255, 255});
    const uint32_t n = entries.GetCount();
    const uint32_t width = n >> 4;
    if (width == 0)
        return;
    // 256 entries give 16 bands of 16, the second at hue 22, each rising from value 0 to 93. With
    // 100 entries the width is 6, and the check against n ends a 17th band after four entries.
    for (uint32_t start = 0; start < n; start += width) {
        const double hue = double(360 * uint64_t(start) / n);
        for (uint32_t j = 0; j < width && start + j < n; ++j)
            Set(entries, start + j, FromHSV(hue, 100, double(100 * j / width)));
    }
}

void FillPColor3(CNDLUTEntries& entries) {
    const std::array<SRGB, 8> keys{FromHSV(0, 0, 0),      FromHSV(120, 100, 90), FromHSV(180, 100, 90),
                                   FromHSV(240, 100, 90), FromHSV(300, 100, 90), FromHSV(0, 100, 90),
                                   FromHSV(60, 100, 90),  FromHSV(0, 0, 100)};
    // The last segment runs back toward black; only the very last entry is white.
    FillInterpolated(entries, keys, entries.GetCount() - 1, 7.0, 7);
}

void FillPColor1(CNDLUTEntries& entries) {
    const uint32_t n = entries.GetCount();
    const double root3 = std::sqrt(3.0);
    const double scale = 255 / (2 * root3);
    for (uint32_t i = 0; i < n; ++i) {
        // The colours wind round the grey diagonal. The angle runs from 20 to just under 40
        // radians, a little over three turns, and the sine and cosine terms cancel in the sum of
        // the three channels, whose mean before truncation is therefore 255 * x. The swing is at
        // most 255 * x * (1 - x), so no channel leaves the byte range.
        const double x = double(i) / double(n);
        const double lightness = x * root3;
        const double amplitude = std::sqrt(1.5) * x * (1 - x);
        const double angle = 20 * (x + 1);
        const double s = amplitude * std::sin(angle);
        const double c = amplitude * std::cos(angle);
        Set(entries, i,
            {TruncatedByte(scale * (2 * lightness + (1 + root3) * s + (1 - root3) * c)),
             TruncatedByte(scale * (2 * lightness + (1 - root3) * s + (1 + root3) * c)),
             TruncatedByte(scale * (2 * lightness - 2 * s - 2 * c))});
    }
}

void FillGlow(CNDLUTEntries& entries, bool markUnder, bool markOver) {
    // The marks go on after the fill, which would otherwise overwrite them. In a table of one
    // entry with both marks, blue is written last and stays.
    FillAcrossKeys(entries, kGlowRows);
    const uint32_t n = entries.GetCount();
    if (n == 0)
        return;
    if (markUnder)
        Set(entries, 0, kPureGreen);
    if (markOver)
        Set(entries, n - 1, kPureBlue);
}

} // namespace

void CNDLUTEntries::SetRGB(uint32_t index, BYTE red, BYTE green, BYTE blue) {
    // The index is not checked against the count, here or in the two methods below; it must be
    // less than GetCount().
    BYTE* entry = Entry(index);
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
}

void CNDLUTEntries::GetRGB(uint32_t index, BYTE& red, BYTE& green, BYTE& blue) const {
    const BYTE* entry = Entry(index);
    blue = entry[0];
    green = entry[1];
    red = entry[2];
}

void CNDLUTEntries::CopyRGB(uint32_t index, const CNDLUTEntries& from, uint32_t fromIndex) {
    std::copy_n(from.Entry(fromIndex), 3, Entry(index));
}

void CNDLUTEntries::Reverse() {
    // All four bytes move, so the owner's byte 3 travels with its colour. The middle entry of an
    // odd count stays put.
    for (uint32_t i = 0; i < m_count / 2; ++i)
        std::swap_ranges(Entry(i), Entry(i) + 4, Entry(m_count - 1 - i));
}

bool CNDLUTEntries::FillScheme(int32_t id) {
    // Sea and land are cut from one list as five and seven keys; only the combined scheme
    // interpolates between the fifth and the sixth.
    const std::span<const SRGB> geo(kGeoKeys);
    switch (id) {
    case NDColourScheme::Green:
        FillRamp(*this, {0, 255, 0});
        return true;
    case NDColourScheme::Red:
        FillRamp(*this, {255, 0, 0});
        return true;
    case NDColourScheme::Blue:
        FillRamp(*this, {0, 0, 255});
        return true;
    case NDColourScheme::Gray:
        FillRamp(*this, {255, 255, 255});
        return true;
    case NDColourScheme::Yellow:
        FillRamp(*this, {255, 255, 0}, TruncatedLevel);
        return true;
    case NDColourScheme::Cyan:
        FillRamp(*this, {0, 255, 255}, TruncatedLevel);
        return true;
    case NDColourScheme::Magenta:
        FillRamp(*this, {255, 0, 255}, TruncatedLevel);
        return true;
    case NDColourScheme::PColor5:
        FillPColor5(*this);
        return true;
    case NDColourScheme::PColor2:
        FillPColor2(*this);
        return true;
    case NDColourScheme::PColor6:
        FillPColor6(*this);
        return true;
    case NDColourScheme::PColor3:
        FillPColor3(*this);
        return true;
    case NDColourScheme::RB:
        // A divisor of the count less one lets the last entry reach pure red. For an empty table
        // it wraps to a large number, which has no effect because the filling loop does not run.
        FillInterpolated(*this, kRedBlackBlueKeys, GetCount() - 1, 2.0, kRedBlackBlueKeys.size());
        return true;
    case NDColourScheme::PColor4:
        FillAcrossKeys(*this, kPColor4Keys);
        return true;
    case NDColourScheme::GeoLandSea:
        FillAcrossKeys(*this, geo);
        return true;
    case NDColourScheme::GeoSea:
        FillAcrossKeys(*this, geo.first(5));
        return true;
    case NDColourScheme::GeoLand:
        FillAcrossKeys(*this, geo.last(7));
        return true;
    case NDColourScheme::Glow:
        FillGlow(*this, false, false);
        return true;
    case NDColourScheme::GlowOver:
        FillGlow(*this, false, true);
        return true;
    case NDColourScheme::GlowUnder:
        FillGlow(*this, true, false);
        return true;
    case NDColourScheme::GlowOverUnder:
        FillGlow(*this, true, true);
        return true;
    case NDColourScheme::PColor7:
        FillAcrossKeys(*this, kPColor7Rows);
        return true;
    case NDColourScheme::PColor1:
        FillPColor1(*this);
        return true;
    default:
        return false;
    }
}
