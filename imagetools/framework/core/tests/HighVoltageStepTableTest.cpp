/*
 * Checks the step a table picks for a deviation, including windows and ranges too small to divide.
 */
#include "imagetools/framework/core/HighVoltageStepTable.h"

#include <gtest/gtest.h>

namespace {

TEST(HighVoltageStepTableTest, TheDeviationsFractionOfTheWindowPicksTheDivisorOfTheRange) {
    // A window of 0 to 1000 and a range of 30000 device units.
    const CHighVoltageStepTable table(30000, 0, 1000);
    // Deviation 750 is three quarters of the window and gives 30000 / 5 = 6000; 749 falls short
    // and gives 30000 / 10 = 3000.
    const std::pair<uint32_t, int32_t> cases[] = {
        {1000, 6000}, {750, 6000}, {749, 3000}, {740, 3000}, {500, 3000}, {300, 1500}, {200, 300},
        {100, 100},   {80, 60},    {50, 30},    {25, 20},    {24, 1},     {0, 1},
    };
    for (const auto& [deviation, step] : cases)
        EXPECT_EQ(table.GetStep(deviation), step) << deviation;
    // The deviation counts as unsigned.
    EXPECT_EQ(table.GetStep(0xFFFFFFFFu), 6000);
}

TEST(HighVoltageStepTableTest, AnEmptyWindowOrASmallRangeStepsByOne) {
    EXPECT_EQ(CHighVoltageStepTable(30000, 500, 500).GetStep(400), 1);
    EXPECT_EQ(CHighVoltageStepTable(30000, 600, 500).GetStep(400), 1);
    // In whole numbers 4 / 5 is 0, yet the step stays at 1.
    EXPECT_EQ(CHighVoltageStepTable(4, 0, 1000).GetStep(1000), 1);
    EXPECT_EQ(CHighVoltageStepTable(0, 0, 1000).GetStep(1000), 1);
}

} // namespace
