/*
 * Fills colour tables of many sizes with each scheme and compares chosen entries with expected
 * colours. A small table class owns the raw bytes, hands them to the entries object under test and
 * reads colours back through it. Each case is also checked after reversal, and the fourth byte of
 * every entry must come through unchanged. Further tests cover tiny tables, unknown scheme numbers
 * and the reversal of raw bytes.
 */
#include "imagemodel/NDColourSchemes.h"

#include "platform/testing/HermeticTest.h"

#include <tuple>
#include <vector>

namespace {

using Colour = std::tuple<int, int, int>;

// Entries of a table as the LUT images hold them, with the owner's byte 3 preset to show it is kept.
class ColourTable {
public:
    explicit ColourTable(uint32_t count)
        : m_bytes(size_t(count) * 4, 0xAB), m_entries(m_bytes.data(), count) {}

    CNDLUTEntries& Entries() { return m_entries; }
    Colour At(uint32_t index) const {
        BYTE red = 0;
        BYTE green = 0;
        BYTE blue = 0;
        m_entries.GetRGB(index, red, green, blue);
        return {red, green, blue};
    }
    // Starts at byte 3 and steps by 4, so it looks only at the byte of each entry that holds no
    // colour.
    bool OwnersBytesKept() const {
        for (size_t i = 3; i < m_bytes.size(); i += 4)
            if (m_bytes[i] != 0xAB)
                return false;
        return true;
    }

private:
    // Must stay declared before m_entries, because members are initialised in declaration order
    // and m_entries is built on this vector's data.
    std::vector<BYTE> m_bytes;
    CNDLUTEntries m_entries;
};

class ColourSchemesTest : public platform::testing::HermeticTest {};

// One expected colour: the table is filled with count entries and read at index, so index must be
// below count.
struct SSchemeCase {
    int32_t scheme;
    uint32_t count;
    uint32_t index;
    Colour rgb;
};

TEST_F(ColourSchemesTest, EverySchemeFilledAndInverted) {
    using namespace NDColourScheme;
    // Plain ramps follow index * 255 / count, so the last of 256 entries reaches 254 and not 255.
    // PColor5 splits 256 entries into thirds of 85, each rising from black: entry 84 gives 84 * 3
    // * 255 / 256 = 251.02, stored as 251. Glow and PColor7 take their rows at the same index *
    // 255 / count: with 255 entries the index is the row itself, with 4096 entries index 2048
    // falls on 127.5 and mixes two rows.
    const SSchemeCase cases[] = {
        {Gray, 256, 255, {254, 254, 254}}, // 254.004 rounds down
        {Gray, 256, 128, {128, 128, 128}}, // 127.5 rounds up
        {Green, 256, 128, {0, 128, 0}},
        {Red, 256, 255, {254, 0, 0}},
        {Blue, 256, 1, {0, 0, 1}},
        {Yellow, 256, 255, {254, 254, 0}},
        {Yellow, 256, 128, {127, 127, 0}}, // mixed colours truncate
        {Cyan, 256, 128, {0, 127, 127}},
        {Magenta, 256, 255, {254, 0, 254}},
        {PColor5, 256, 84, {251, 0, 0}},
        {PColor5, 256, 85, {0, 0, 0}},
        {PColor5, 256, 169, {0, 251, 0}},
        {PColor5, 256, 170, {0, 0, 0}},
        {PColor5, 256, 255, {0, 0, 254}},
        {PColor5, 257, 256, {0, 0, 255}}, // one step past the ramp stays brightest, not black
        {PColor5, 2, 1, {0, 0, 255}},     // no thirds: all blue
        {PColor2, 360, 0, {255, 0, 0}},
        {PColor2, 360, 120, {0, 255, 1}},
        {PColor2, 360, 240, {2, 0, 255}},
        {PColor6, 32, 1, {127, 0, 0}},    // band of hue 0 at half value
        {PColor6, 32, 3, {127, 46, 0}},   // band of hue 22
        {PColor6, 8, 7, {223, 223, 223}}, // fewer than 16 entries keep the grey ramp
        {PColor3, 8, 0, {0, 0, 0}},
        {PColor3, 8, 1, {0, 229, 1}},
        {PColor3, 8, 6, {228, 229, 0}},
        {PColor3, 15, 13, {114, 114, 0}}, // the last segment runs back toward black
        {PColor3, 8, 7, {255, 255, 255}}, // only the last entry is white
        {PColor3, 1, 0, {0, 0, 0}},
        {RB, 3, 0, {0, 0, 255}},
        {RB, 3, 1, {0, 0, 0}},
        {RB, 3, 2, {255, 0, 0}},
        {RB, 5, 1, {0, 0, 127}},
        {RB, 1, 0, {0, 0, 255}},
        {PColor4, 12, 0, {79, 0, 99}},
        {PColor4, 12, 5, {0, 135, 39}},
        {PColor4, 24, 23, {255, 0, 115}},
        {GeoLandSea, 11, 0, {5, 77, 175}},
        {GeoLandSea, 11, 10, {250, 138, 94}},
        {GeoSea, 4, 3, {146, 246, 240}},
        {GeoLand, 6, 0, {2, 204, 40}},
        {GeoLand, 6, 5, {250, 138, 94}},
        {Glow, 255, 7, {12, 0, 4}},
        {Glow, 255, 80, {160, 28, 20}},
        {Glow, 255, 160, {236, 160, 40}},
        {Glow, 255, 240, {252, 252, 212}},
        {GlowOver, 255, 254, {0, 0, 255}},
        {GlowOver, 255, 0, {0, 0, 0}},
        {GlowUnder, 255, 0, {0, 255, 0}},
        {GlowOverUnder, 4096, 0, {0, 255, 0}},
        {GlowOverUnder, 4096, 4095, {0, 0, 255}},
        {GlowOverUnder, 4096, 2048, {204, 106, 32}}, // halfway between rows 127 and 128
        {PColor7, 255, 1, {120, 0, 120}},
        {PColor7, 255, 32, {0, 80, 148}},
        {PColor7, 255, 128, {144, 144, 60}},
        {PColor7, 256, 255, {151, 127, 231}}, // row 254 with a little of the black row 255
        {PColor1, 2, 0, {0, 0, 0}},
        {PColor1, 2, 1, {64, 153, 165}},
        {PColor1, 4, 3, {182, 154, 236}},
    };
    for (const SSchemeCase& c : cases) {
        // A new table for every case keeps one scheme's colours from hiding entries that the next
        // one fails to write.
        ColourTable table(c.count);
        // A failure here ends the whole test, because the colours compared below would be
        // meaningless.
        ASSERT_TRUE(table.Entries().FillScheme(c.scheme));
        EXPECT_EQ(table.At(c.index), c.rgb)
            << "scheme " << c.scheme << " of " << c.count << " at " << c.index;
        table.Entries().Reverse();
        // Reversal moves entry i to count - 1 - i, so entry 84 of 256 is looked up at 171.
        EXPECT_EQ(table.At(c.count - 1 - c.index), c.rgb) << "inverted scheme " << c.scheme;
        EXPECT_TRUE(table.OwnersBytesKept()) << "scheme " << c.scheme;
    }
}

TEST_F(ColourSchemesTest, EverySchemeStaysInsideItsTableAndUnknownOnesWriteNothing) {
    // Valid scheme numbers run from 0 to Count - 1. The sizes 0, 1 and 2 matter most, since ramps
    // and segments then have no room for their usual divisions; filling an empty table still
    // counts as success.
    for (int32_t scheme = 0; scheme < NDColourScheme::Count; ++scheme)
        for (uint32_t count : {0u, 1u, 2u, 17u, 4096u}) {
            ColourTable table(count);
            EXPECT_TRUE(table.Entries().FillScheme(scheme)) << scheme;
            EXPECT_TRUE(table.OwnersBytesKept()) << scheme;
        }
    ColourTable table(4);
    // Count is the first number past the valid ones and -1 the last before them. Both are refused,
    // and the preset 0xAB bytes show that no colour was written.
    EXPECT_FALSE(table.Entries().FillScheme(NDColourScheme::Count));
    EXPECT_FALSE(table.Entries().FillScheme(-1));
    EXPECT_EQ(table.At(2), Colour(0xAB, 0xAB, 0xAB));
}

TEST_F(ColourSchemesTest, ReversingSwapsWholeEntriesAndKeepsTheMiddleOne) {
    std::vector<BYTE> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Whole four-byte entries change places: the order inside an entry is kept and its fourth byte
    // travels with it. With three entries the middle one, bytes 5 to 8, stays put.
    CNDLUTEntries(bytes.data(), 3).Reverse();
    EXPECT_EQ(bytes, (std::vector<BYTE>{9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}));
}

} // namespace
