/*
 * Pins down the arithmetic, memory layout and handle semantics that code written against the
 * Windows types relies on. The tests share no state and can run in any order.
 */
#include "platform/wintypes.h"

#include <cstddef>
#include <gtest/gtest.h>

namespace {

TEST(WinTypesTest, MulDivRoundsHalvesAwayFromZeroAndFailsWithMinusOne) {
    const struct {
        int32_t number, numerator, denominator, result;
    } cases[] = {
        {10, 3, 4, 8},   // 7.5
        {10, 1, 4, 3},   // 2.5
        {10, 1, 3, 3},   // 3.33
        {20, 1, 3, 7},   // 6.67
        {-10, 3, 4, -8}, // -7.5
        {10, -1, 4, -3}, // -2.5
        {10, 3, -4, -8},
        {-10, -3, -4, -8},
        {-10, -3, 4, 8},
        {255, 255, 256, 254},
        {0, 5, 7, 0},
        {65536, 65536, 65536, 65536}, // the product needs 64 bits
        {INT32_MAX, 2, 2, INT32_MAX},
        {INT32_MAX, 2, 1, -1}, // overflow
        {INT32_MIN, 1, 1, -1}, // outside the range MulDiv answers
        {5, 7, 0, -1},         // zero divisor
    };
    // One assertion serves every row, so the streamed operands tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(WinTypesTest, TheFontRecordHasTheWindowsLayout) {
    // 28 bytes of fields, then 32 two-byte characters: 28 + 64 = 92. Four-byte characters would
    // make it 156.
    EXPECT_EQ(sizeof(LOGFONTW), 92u);
    EXPECT_EQ(offsetof(LOGFONTW, lfWeight), 16u);
    EXPECT_EQ(offsetof(LOGFONTW, lfItalic), 20u);
    EXPECT_EQ(offsetof(LOGFONTW, lfPitchAndFamily), 27u);
    EXPECT_EQ(offsetof(LOGFONTW, lfFaceName), 28u);
}

TEST(WinTypesTest, WindowHandlesAreNullUntilGiven) {
    // Deliberately left without an initialiser: the type itself must start out null, which a raw
    // pointer would not.
    HWND none;
    EXPECT_FALSE(none);
    EXPECT_TRUE(HWND{3});
    EXPECT_EQ(HWND{3}, HWND{3});
    EXPECT_NE(HWND{3}, HWND{4});
}

} // namespace
