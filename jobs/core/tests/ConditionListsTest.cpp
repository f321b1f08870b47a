#include "jobs/core/ConditionLists.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using ConditionListsTest = platform::testing::HermeticTest;

SLaserLineSetting Line(LONG wavelength, LONG intensity, LONG welvar = -1) {
    SLaserLineSetting line;
    line.Wavelength = wavelength;
    line.Intensity = intensity;
    line.WelvarValue = welvar;
    line.AotfKind = 10;
    return line;
}

SDetectorCondition Condition(LONG channel, LONG highVoltage, LONG offset) {
    SDetectorCondition condition;
    condition.Channel = channel;
    condition.HighVoltage = highVoltage;
    condition.Offset = offset;
    return condition;
}

TEST_F(ConditionListsTest, ScalingRoundsHalfUpAndTruncatesTowardZero) {
    CLaserLineSettingArray lines{Line(488, 5), Line(514, 4, -1)};
    lines.Scale(2.0);
    EXPECT_EQ(lines[0].Intensity, 3);
    EXPECT_EQ(lines[1].Intensity, 2);
    EXPECT_EQ(lines[1].WelvarValue, 0);
    lines.Scale(0.0);
    EXPECT_EQ(lines[0].Intensity, 3);
}

TEST_F(ConditionListsTest, DifferencesHoldTheChangedEntriesOfMatchingLists) {
    const CDetectorConditionArray a{Condition(1, 300, 10), Condition(2, 50, 5)};
    const CDetectorConditionArray b{Condition(2, 50, 5), Condition(1, 100, 4)};
    CDetectorConditionArray difference{Condition(9, 9, 9)};
    ASSERT_TRUE(difference.CollectDifference(a, b));
    EXPECT_EQ(difference, (CDetectorConditionArray{Condition(1, 200, 6)}));
    EXPECT_TRUE(difference.CollectDifference(a, a));
    EXPECT_TRUE(difference.empty());
    EXPECT_FALSE(difference.CollectDifference(a, CDetectorConditionArray{Condition(1, 0, 0)}));
    EXPECT_TRUE(difference.empty());
    EXPECT_FALSE(
        difference.CollectDifference(a, CDetectorConditionArray{Condition(1, 0, 0), Condition(3, 0, 0)}));

    CLaserLineSettingArray lines{Line(488, 10), Line(561, 7)};
    lines.AddMatching(CLaserLineSettingArray{Line(488, 5), Line(514, 100)});
    EXPECT_EQ(lines[0].Intensity, 15);
    EXPECT_EQ(lines[1].Intensity, 7);
}

TEST_F(ConditionListsTest, CompensationEntriesStayInPositionOrder) {
    CIntensityCompensationArray entries;
    for (const LONG position : {20, 10, 30, 10}) {
        SIntensityCompensationInfo entry;
        entry.ZPosition = position;
        entry.ZUseMode = LONG(entries.size());
        entries.InsertSorted(std::move(entry));
    }
    std::vector<std::pair<LONG, LONG>> order;
    for (const SIntensityCompensationInfo& entry : entries)
        order.emplace_back(entry.ZPosition, entry.ZUseMode);
    EXPECT_EQ(order, (std::vector<std::pair<LONG, LONG>>{{10, 1}, {10, 3}, {20, 0}, {30, 2}}));
    EXPECT_EQ(entries.Find(10), 0);
    EXPECT_EQ(entries.Find(10, 3), 1);
    EXPECT_EQ(entries.Find(15), -1);

    EXPECT_FALSE(entries.RemoveEntry(-1));
    EXPECT_FALSE(entries.RemoveEntry(LONG(entries.size())));
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries.RemoveEntry(0));
    EXPECT_EQ(entries.front().ZUseMode, 3);
}

} // namespace
