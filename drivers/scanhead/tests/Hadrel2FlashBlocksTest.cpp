#include "drivers/scanhead/Hadrel2FlashBlocks.h"

#include "drivers/scanhead/tests/Hadrel2HeadTest.h"

#include <array>

namespace {

using Hadrel2FlashBlocksTest = Hadrel2HeadTest;

TEST_F(Hadrel2FlashBlocksTest, XBlankingHasABlockPerKnownSpeedOnly) {
    const std::array<LONG, 7> words = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(hadrel2::WriteXBlanking(flash, 1400, words));
    EXPECT_FALSE(hadrel2::WriteXBlanking(flash, 1500, words));
    EXPECT_EQ(head.FlashWord(0), 14);
    EXPECT_EQ(head.FlashWord(1), 10);
    EXPECT_EQ(head.FlashWord(10), 0xFFFF);

    std::array<LONG, 7> read{};
    EXPECT_TRUE(hadrel2::ReadXBlanking(flash, 1400, read));
    EXPECT_EQ(read, words);
    std::array<LONG, 7> untouched{9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(hadrel2::ReadXBlanking(flash, 4000, untouched));
    EXPECT_EQ(untouched[0], 9);
}

TEST_F(Hadrel2FlashBlocksTest, WelvarTablesRoundTripAsBlocksOfTheirCrystal) {
    CWelvarCalibrationTable table;
    table[0] = {488, {}, 101.5, 102.25, 40, 41, -0.125};
    table[7] = {633, {}, 75.5, 76.0, 63, 1, 0.5};
    EXPECT_TRUE(hadrel2::WriteWelvarCalibration(flash, 2, table));
    EXPECT_FALSE(hadrel2::WriteWelvarCalibration(flash, 3, table));
    EXPECT_EQ(head.FlashWord(0), 21);
    EXPECT_EQ(head.FlashWord(1), 8 * 9 + 3);
    EXPECT_EQ(head.FlashWord(3), 488);

    CWelvarCalibrationTable read;
    EXPECT_FALSE(hadrel2::ReadWelvarCalibration(flash, 1, read));
    ASSERT_TRUE(hadrel2::ReadWelvarCalibration(flash, 2, read));
    for (size_t line : {size_t(0), size_t(7)}) {
        EXPECT_EQ(read[line].Laserline, table[line].Laserline);
        EXPECT_EQ(read[line].Freq1, table[line].Freq1);
        EXPECT_EQ(read[line].Freq2, table[line].Freq2);
        EXPECT_EQ(read[line].Power1, table[line].Power1);
        EXPECT_EQ(read[line].Power2, table[line].Power2);
        EXPECT_EQ(read[line].Temp, table[line].Temp);
    }
}

} // namespace
