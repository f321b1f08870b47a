#include "viewer/core/MirellRectTracker.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Without a window client and screen coordinates are the same.
class MirellRectTrackerTest : public ::testing::Test {
protected:
    void SetUp() override { tracker.SetDockingInfo(&info); }

    void SetCandidates(std::initializer_list<CRectInfo> candidates) {
        info.RemoveAllRectInfos();
        for (const CRectInfo& candidate : candidates)
            info.AddRectInfo(candidate);
    }

    CDockingRectInfo info;
    CMirellRectTracker tracker;
};

TEST(DockingRectInfoTest, StartsHorizontalWithoutCandidatesAndCopiesWhatItIsGiven) {
    CDockingRectInfo info;
    EXPECT_EQ(info.GetOrientation(), 1);
    EXPECT_FALSE(info.IsWholeRectHitTest());
    EXPECT_EQ(info.GetRectInfoCount(), 0);
    // Without candidates: an empty slot with the flag 1, whatever the index.
    EXPECT_EQ(info.GetRectInfo(0).rect, (RECT{0, 0, 0, 0}));
    EXPECT_EQ(info.GetRectInfo(7).flag, 1);

    info.AddRectInfo({{1, 2, 3, 4}, 0});
    info.AddRectInfo({{5, 6, 7, 8}, 1});
    ASSERT_EQ(info.GetRectInfoCount(), 2);
    EXPECT_EQ(info.GetRectInfo(1).rect, (RECT{5, 6, 7, 8}));
    EXPECT_EQ(info.GetRectInfo(1).flag, 1);
    EXPECT_THROW(info.GetRectInfo(2), std::invalid_argument);
    EXPECT_THROW(info.GetRectInfo(-1), std::invalid_argument);

    // Emptied, the list stays: an index is out of range now.
    info.RemoveAllRectInfos();
    EXPECT_EQ(info.GetRectInfoCount(), 0);
    EXPECT_THROW(info.GetRectInfo(0), std::invalid_argument);
}

TEST_F(MirellRectTrackerTest, ADockedBarMustComeWellInsideASlotAFloatingOneAnywhereInIt) {
    SetCandidates({{{0, 0, 100, 40}, 0}, {{0, 100, 40, 300}, 0}});
    EXPECT_EQ(tracker.HitTest({50, 20}).rect, (RECT{0, 0, 100, 40}));
    EXPECT_EQ(tracker.GetTargetIndex(), 0);
    EXPECT_EQ(tracker.HitTest({20, 120}).rect, (RECT{0, 0, 0, 0}));
    EXPECT_EQ(tracker.GetTargetIndex(), -1);
    EXPECT_EQ(tracker.HitTest({20, 200}).rect, (RECT{0, 100, 40, 300}));
    EXPECT_EQ(tracker.GetTargetIndex(), 1);

    info.SetWholeRectHitTest(true);
    EXPECT_EQ(tracker.HitTest({20, 120}).rect, (RECT{0, 100, 40, 300}));
    EXPECT_EQ(tracker.GetTargetIndex(), 1);
}

TEST_F(MirellRectTrackerTest, WhereSlotsOverlapTheViewersDockingAreaWins) {
    const RECT area{98, 98, 302, 202};
    SetCandidates({{{100, 100, 300, 200}, 0}, {{0, 0, 400, 300}, 0}});
    tracker.SetDockingAreas([area] { return std::optional(std::pair{area, RECT{0, 0, 0, 0}}); });
    EXPECT_EQ(tracker.HitTest({200, 150}).rect, (RECT{100, 100, 300, 200}));
    EXPECT_EQ(tracker.GetTargetIndex(), 0);

    // Without the areas the last hit wins.
    tracker.SetDockingAreas({});
    tracker.HitTest({200, 150});
    EXPECT_EQ(tracker.GetTargetIndex(), 1);
}

TEST_F(MirellRectTrackerTest, TheOutlineSnapsToTheSlotOrKeepsTheBarsOwnSize) {
    SetCandidates({{{0, 0, 400, 40}, 0}});
    info.SetFrameRect({0, 0, 80, 30});
    info.SetBarRect({0, 0, 200, 40});
    // The cursor holds the bar 10, 5 inside its corner; that corner over the slot's middle snaps.
    CMirellRectTracker::SOutline snapped = tracker.ComputeOutline({190, 15, 250, 45}, {200, 20});
    EXPECT_EQ(snapped.rect, (RECT{0, 0, 400, 40}));
    EXPECT_EQ(snapped.color, CMirellRectTracker::kSnappedColor);
    EXPECT_EQ(tracker.GetTargetRect(), (RECT{0, 0, 400, 40}));

    // Far from the slot a floating bar shows its second size, white.
    info.SetWholeRectHitTest(true);
    const CMirellRectTracker::SOutline away = tracker.ComputeOutline({500, 500, 560, 530}, {0, 0});
    EXPECT_EQ(away.rect, (RECT{500, 500, 580, 530}));
    EXPECT_EQ(away.color, CMirellRectTracker::kFloatingColor);
    EXPECT_EQ(tracker.GetTargetRect(), (RECT{0, 0, 0, 0}));
    EXPECT_TRUE(tracker.GetFloatingFlag());

    // The grab offset of the first drawing is kept: the corner plus (10, 5) decides the slot.
    const CMirellRectTracker::SOutline again = tracker.ComputeOutline({100, 10, 160, 40}, {0, 0});
    EXPECT_EQ(again.color, CMirellRectTracker::kSnappedColor);
    // On side 1 the first size turns: 40 x 200 at the corner plus the grab offset.
    EXPECT_EQ(again.rect, (RECT{110, 15, 150, 215}));
    // A new bar starts over.
    tracker.SetDockingInfo(&info);
    EXPECT_EQ(tracker.ComputeOutline({100, 100, 160, 130}, {100, 100}).color,
              CMirellRectTracker::kFloatingColor);
}

} // namespace
