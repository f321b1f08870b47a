/*
 * Feeds hand-made blocks of a scan to CScanUpdateRegion and checks its three answers: the range to
 * redraw, the pane to show and the number of frames written whole. A block is a pair of corner
 * coordinates with x and y first. The region remembers earlier calls, so the order of the calls in
 * a test is part of what is tested. Start comes before the blocks, and Drop makes the region
 * forget them.
 */
#include "automation/windows/ScanUpdateRegion.h"

#include <gtest/gtest.h>

namespace {

// Both corners belong to the range: in an image 16 wide, a full line runs from x 0 to x 15.
CNDGenericRange Range(std::initializer_list<int32_t> begin, std::initializer_list<int32_t> end) {
    return CNDGenericRange(CNDGenericCoordinate(begin), CNDGenericCoordinate(end));
}

void ExpectRange(const CNDGenericRange& range, const std::vector<int32_t>& begin,
                 const std::vector<int32_t>& end) {
    EXPECT_EQ(range.Begin().Entries(), begin);
    EXPECT_EQ(range.End().Entries(), end);
}

TEST(ScanUpdateRegionTest, BlocksJoinTheBlockBeforeThemAndAWrapStartsAtLineZero) {
    CScanUpdateRegion region;
    region.Start(false);
    // x, y, channel, time
    const CNDGenericRange first = Range({0, 4, 0, 0}, {15, 7, 1, 0});
    ExpectRange(region.Merge(first), {0, 0, 0, 0}, {15, 7, 1, 0});
    ExpectRange(region.Merge(Range({0, 8, 0, 0}, {15, 11, 1, 0})), {0, 4, 0, 0}, {15, 11, 1, 0});
    // The next frame begins at the top, above the previous block's end line.
    ExpectRange(region.Merge(Range({0, 2, 0, 1}, {15, 3, 1, 1})), {0, 0, 0, 0}, {15, 11, 1, 1});
    // The block handed in stays as the engine gave it.
    ExpectRange(first, {0, 4, 0, 0}, {15, 7, 1, 0});

    // After Drop the next block counts as a first one again: it begins at y 6, time 2, yet the
    // result begins at y 0, time 0.
    region.Drop();
    EXPECT_FALSE(region.HasPrevious());
    ExpectRange(region.Merge(Range({0, 6, 0, 2}, {15, 9, 1, 2})), {0, 0, 0, 0}, {15, 9, 1, 2});
}

// The pane is z * 4 + time, so z 1 and time 2 give 6. A block that ends in a later frame than it
// began leaves its last frame unfinished, and the pane before that is taken: last 7 gives 6. A
// bidirectional scan also alternates odd and even panes, so after an even pane the candidate 6
// gives way to 5, while 5 itself stays.
TEST(ScanUpdateRegionTest, ThePaneOfABlock) {
    // x 16, y 16, channel 2, time 4, z 3: the panes count time within z.
    const std::vector<int32_t> sizes = {16, 16, 2, 4, 3};
    struct SCase {
        const char* what;
        bool bidirectionalY;
        CNDGenericRange range;
        int32_t pane;
        // True when the call must stretch y from 3..5 to the whole frame, 0..15, because the pane
        // shown is not the one the block ended in.
        bool widened;
    };
    const SCase cases[] = {
        {"within one frame", false, Range({0, 3, 0, 2, 1}, {15, 5, 1, 2, 1}), 6, false},
        {"across frames shows the last complete one", false, Range({0, 3, 0, 1, 1}, {15, 5, 1, 3, 1}), 6,
         true},
        {"bidirectional, last 7 after an even pane", true, Range({0, 3, 0, 1, 1}, {15, 5, 1, 3, 1}), 5, true},
        {"bidirectional, last 6 after an even pane", true, Range({0, 3, 0, 0, 1}, {15, 5, 1, 2, 1}), 5, true},
    };
    for (const SCase& item : cases) {
        CScanUpdateRegion region;
        region.Start(item.bidirectionalY);
        // GetUpdatePane changes the range in place, so each case works on a copy.
        CNDGenericRange range = item.range;
        EXPECT_EQ(region.GetUpdatePane(sizes, range), item.pane) << item.what;
        EXPECT_EQ(range.Begin()[1], item.widened ? 0 : 3) << item.what;
        EXPECT_EQ(range.End()[1], item.widened ? 15 : 5) << item.what;
    }
}

TEST(ScanUpdateRegionTest, BidirectionalPanesFollowTheLastPaneShown) {
    CScanUpdateRegion region;
    region.Start(true);
    const std::vector<int32_t> sizes = {8, 8, 1, 10};
    CNDGenericRange odd = Range({0, 0, 0, 4}, {7, 7, 0, 6});
    EXPECT_EQ(region.GetUpdatePane(sizes, odd), 5);
    // After the odd pane 5 an odd candidate (7) gives way to the frame before it.
    CNDGenericRange next = Range({0, 0, 0, 6}, {7, 7, 0, 8});
    EXPECT_EQ(region.GetUpdatePane(sizes, next), 6);
}

// Three sizes leave no time axis to count panes on, and the range stays as it was. Three
// coordinates against four sizes do not fit together and also give pane 0.
TEST(ScanUpdateRegionTest, ImagesBelowFourDimensionsAndMismatchedRangesUsePaneZero) {
    CScanUpdateRegion region;
    region.Start(true);
    CNDGenericRange threeD = Range({0, 0, 2}, {7, 7, 5});
    EXPECT_EQ(region.GetUpdatePane({8, 8, 6}, threeD), 0);
    ExpectRange(threeD, {0, 0, 2}, {7, 7, 5});
    CNDGenericRange shorter = Range({0, 0, 0}, {7, 7, 0});
    EXPECT_EQ(region.GetUpdatePane({8, 8, 1, 4}, shorter), 0);
}

// The frames a running scan has written whole, as the window's measures over the gallery count them.
TEST(ScanUpdateRegionTest, TheFramesTakenAreThoseWrittenWhole) {
    // x 16, y 16, channel 2, time 4, z 3.
    const std::vector<int32_t> sizes = {16, 16, 2, 4, 3};
    struct SCase {
        const char* what;
        std::vector<CNDGenericRange> blocks;
        // A frame counts once a block reaches its last line, and the frames before it count with
        // it: z 1, time 0 written to y 15 gives 1 * 4 + 0 + 1 = 5. Writing a frame anew does not
        // lower the count.
        int32_t taken;
    };
    const SCase cases[] = {
        {"none yet", {}, 0},
        {"the first frame half written", {Range({0, 0, 0, 0, 0}, {15, 7, 1, 0, 0})}, 0},
        {"the first frame whole", {Range({0, 8, 0, 0, 0}, {15, 15, 1, 0, 0})}, 1},
        {"the third frame begun", {Range({0, 0, 0, 2, 0}, {15, 3, 1, 2, 0})}, 2},
        {"the first frame of the second z whole", {Range({0, 8, 0, 0, 1}, {15, 15, 1, 0, 1})}, 5},
        {"the frame written anew",
         {Range({0, 8, 0, 1, 0}, {15, 15, 1, 1, 0}), Range({0, 0, 0, 1, 0}, {15, 3, 1, 1, 0})},
         2},
        {"a block of another image", {Range({0, 8, 0}, {15, 15, 1})}, 0},
    };
    for (const SCase& item : cases) {
        CScanUpdateRegion region;
        // The answer tests false before Start and again after Drop; in between it is a number, 0
        // included.
        EXPECT_FALSE(region.GetFramesTaken()) << item.what;
        region.Start(false);
        for (const CNDGenericRange& block : item.blocks)
            region.CountFramesTaken(sizes, block);
        EXPECT_EQ(region.GetFramesTaken(), item.taken) << item.what;
        region.Drop();
        EXPECT_FALSE(region.GetFramesTaken()) << item.what;
    }
    // An image of a single frame.
    CScanUpdateRegion single;
    single.Start(false);
    single.CountFramesTaken({16, 16, 2}, Range({0, 8, 0}, {15, 15, 1}));
    EXPECT_EQ(single.GetFramesTaken(), 1);
}

} // namespace
