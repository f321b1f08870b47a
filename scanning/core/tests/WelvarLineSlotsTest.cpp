/*
 * Checks the occupancy flags of the laser line slots, the entries that own the line settings, and
 * the defaults and comparison of stage records. The slot tests pass one notification list through
 * successive calls, so each expectation covers what has piled up since the list was last cleared.
 */
#include "scanning/core/WelvarLineSlots.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using WelvarLineSlotsTest = platform::testing::HermeticTest;

// Only the last field varies: 1 when no slot is free any more, 0 when a release ends that state.
SNotify Exhausted(bool all) {
    return SNotify{4, 0, 0, 0, BYTE(all ? 1 : 0)};
}

TEST_F(WelvarLineSlotsTest, WithoutSlotsNothingCanBeTakenAndAllCountAsOccupied) {
    CWelvarSlotFlags flags(0);
    CNotifyList notifications;
    // Starts at 7 so that the -1 expected below can only have been written by the failed take.
    LONG index = 7;
    EXPECT_FALSE(flags.TakeFreeSlot(index, notifications));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(notifications, (CNotifyList{Exhausted(true)}));
    EXPECT_TRUE(flags.AllOccupied());
}

TEST_F(WelvarLineSlotsTest, TakingTheLastSlotAndEveryTakeBeyondNotify) {
    CWelvarSlotFlags flags(4);
    CNotifyList notifications;
    LONG index = -1;
    for (LONG expected : {0, 1, 2}) {
        EXPECT_TRUE(flags.TakeFreeSlot(index, notifications));
        EXPECT_EQ(index, expected);
    }
    EXPECT_TRUE(notifications.empty());
    // The fourth take succeeds and still notifies, because it leaves no slot free; the failing
    // fifth adds the second, equal notification.
    EXPECT_TRUE(flags.TakeFreeSlot(index, notifications));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(flags.TakeFreeSlot(index, notifications));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(notifications, (CNotifyList{Exhausted(true), Exhausted(true)}));
}

TEST_F(WelvarLineSlotsTest, OnlyAReleaseWhileAllAreOccupiedNotifies) {
    CWelvarSlotFlags flags(2);
    CNotifyList notifications;
    LONG index = -1;
    flags.TakeFreeSlot(index, notifications);
    flags.TakeFreeSlot(index, notifications);
    notifications.clear();

    // An index outside the slots frees nothing but still ends the exhausted state's notification.
    flags.ReleaseSlot(-1, notifications);
    EXPECT_TRUE(flags.AllOccupied());
    EXPECT_EQ(notifications, (CNotifyList{Exhausted(false)}));
    // All slots still count as occupied here, so this release notifies; the release of slot 0
    // after it finds slot 1 already free and adds nothing.
    flags.ReleaseSlot(1, notifications);
    EXPECT_FALSE(flags.AllOccupied());
    flags.ReleaseSlot(0, notifications);
    EXPECT_EQ(notifications, (CNotifyList{Exhausted(false), Exhausted(false)}));

    flags.TakeFreeSlot(index, notifications);
    CWelvarSlotFlags copy(5);
    // The copy takes over the size as well: its five slots become the two of the source, of which
    // the take above filled slot 0.
    copy.Assign(flags);
    EXPECT_EQ(copy.GetFlags(), (std::vector<bool>{true, false}));
    notifications.clear();
    flags.TakeFreeSlot(index, notifications);
    // The take before this filled slot 1 and notified; freeing all slots adds no notification of
    // its own, so one remains.
    flags.FreeAll();
    EXPECT_EQ(flags.GetFlags(), (std::vector<bool>{false, false}));
    EXPECT_EQ(notifications, (CNotifyList{Exhausted(true)}));
}

TEST_F(WelvarLineSlotsTest, AnEntryCopiesItsLinesIntoANewArrayAndReleasesThemOnce) {
    CLaserLineSlotEntry entry(70);
    EXPECT_TRUE(IsChaserKind(entry));
    EXPECT_FALSE(IsChaserKind(CLaserLineSlotEntry(10)));
    ASSERT_NE(entry.GetLaserLines(), nullptr);
    EXPECT_TRUE(entry.GetLaserLines()->empty());
    EXPECT_FALSE(entry.m_bState);
    entry.GetLaserLines()->push_back(SLaserLineSetting{488, 1, 200, 10, -1, -1, 0, 0, 70});
    entry.m_bChanged = true;

    CLaserLineSlotEntry copy(entry);
    // Equal content in a separate array is what lets the copy keep its line after the original has
    // released its own.
    EXPECT_NE(copy.GetLaserLines(), entry.GetLaserLines());
    EXPECT_EQ(*copy.GetLaserLines(), *entry.GetLaserLines());
    EXPECT_TRUE(copy.m_bChanged);
    EXPECT_EQ(copy.GetAotfKind(), 70);

    entry.ReleaseSettings();
    EXPECT_EQ(entry.GetLaserLines(), nullptr);
    entry.ReleaseSettings();
    EXPECT_EQ(copy.GetLaserLines()->size(), 1u);
}

TEST_F(WelvarLineSlotsTest, AStageRecordStartsAtItsDefaultsAndComparesItsPoints) {
    const CStageRecord record;
    EXPECT_FALSE(record.Present);
    EXPECT_FALSE(record.UseZ);
    EXPECT_EQ(record.ReferenceZ, 0);
    EXPECT_EQ(record.AxisSpeed, 0.001);
    EXPECT_TRUE(record.JoystickActive);
    EXPECT_FALSE(record.Changed);
    EXPECT_TRUE(record.Points.empty());

    CStageRecord other = record;
    EXPECT_EQ(other, record);
    SStagePoint point;
    point.PosX = 5;
    other.Points.push_back(point);
    EXPECT_NE(other, record);
    CStageRecord same = other;
    EXPECT_EQ(same, other);
    same.Points[0].ExtraValues.push_back(1);
    EXPECT_NE(same, other);
    same = other;
    // Lies 1e-10 above the default of 0.001, so the speeds must be compared without a tolerance
    // that wide.
    same.AxisSpeed = 0.0010000001;
    EXPECT_NE(same, other);
    EXPECT_THROW(other.Points.GetAt(1), std::invalid_argument);
    EXPECT_EQ(other.Points.GetAt(0).PosX, 5);
}

} // namespace
