/*
 * Checks the pieces that merging is built from without running a merge: the choice of an operator,
 * the copying of time stamps, the table of result channels and the step tables. A
 * CMergingDimStepInfo is filled from a source and a result geometry and tells for a result index
 * whether the source covers it and at which offset. A CMergingDimStepInfoList joins one such table
 * per dimension and, after Reset, is walked position by position with Next or line by line with
 * NextLine. Both walks have to yield the same offsets and validity.
 */
#include "imagetools/processing/MergingDimSteps.h"
#include "imagetools/processing/NDILToolCPMerging.h"

#include "imagemodel/NDTimeInfo.h"
#include "imagemodel/tests/TestValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

TEST(MergingSupportTest, AnOperatorIsMadeForSourcesOfUpToSixteenBits) {
    struct Case {
        uint32_t first, second;
        bool made;
    };
    // The limit applies to both sources separately: 17 bits in either place give no operator,
    // while 8 and 16 work in both orders.
    for (const Case& c : {Case{8, 16, true}, Case{16, 8, true}, Case{17, 8, false}, Case{8, 17, false}})
        EXPECT_EQ(CNDILToolCPMerging::CreateArithmeticOperator(c.first, c.second, 16, eITCMaximum) != nullptr,
                  c.made)
            << c.first << " " << c.second;
    // The result depth has its own limit, so 33 bits are refused even for two 8-bit sources.
    EXPECT_EQ(CNDILToolCPMerging::CreateArithmeticOperator(8, 8, 33, eITCMaximum), nullptr);
}

TEST(MergingSupportTest, TimeStampsAreCopiedInOrderAndAMissingOneStopsTheCopy) {
    CNDDimensionArray dimensions;
    dimensions.Add(Dimension(NDKind::X, 4), 0);
    dimensions.Add(Dimension(NDKind::T, 3), 0);
    std::vector<SYSTEMTIME> times(3, SYSTEMTIME{});
    // The stamps differ in their minute, 0 to 2, so a copy in the wrong order would show.
    for (WORD i = 0; i < 3; ++i)
        times[i] = SYSTEMTIME{2024, 5, 0, 1, 10, WORD(i), 0, 0};
    CNDTimeInfo source(&dimensions, times);
    // The time axis is the second dimension added above, hence index 1.
    source.SetTimeDimension(1);

    CNDTimeInfo destination;
    // The append succeeds before the destination has dimensions. The stamps are kept, and the
    // count rises from 0 to 3 once the dimension array is set, without a second append.
    ASSERT_TRUE(CNDILToolCPMerging::AppendTimeStamps(destination, source));
    EXPECT_EQ(destination.GetTimeStampCount(), 0) << "a time info without dimensions counts no stamps";
    destination.SetDimensionArray(&dimensions);
    ASSERT_EQ(destination.GetTimeStampCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(*destination.GetTimeStamp(i), *source.GetTimeStamp(i));

    // Without stamps nothing is appended, and that is no failure.
    CNDTimeInfo none;
    none.SetDimensionArray(&dimensions);
    EXPECT_TRUE(CNDILToolCPMerging::AppendTimeStamps(destination, none));
    EXPECT_EQ(destination.GetTimeStampCount(), 3);

    // Stamps without a time axis, or an index without its stamp, cannot be copied.
    CNDTimeInfo noAxis(source);
    // Only the axis index is taken away; the three stamps are still there. The refused call adds
    // nothing, as the count of 6 further down shows: 3 from the first copy and 3 from the gap
    // case.
    noAxis.SetTimeDimension(-1);
    EXPECT_FALSE(CNDILToolCPMerging::AppendTimeStamps(destination, noAxis));
    CNDTimeInfo gap(source);
    // The copy already holds three stamps, so the null entry gets index 3 and the valid stamp
    // behind it index 4. Copying stops at index 3; what was appended before is not rolled back,
    // and the last stamp is not reached.
    gap.AddTimeStamp(nullptr);
    gap.AddTimeStamp(std::make_unique<CNDTimeStamp>());
    EXPECT_FALSE(CNDILToolCPMerging::AppendTimeStamps(destination, gap));
    EXPECT_EQ(destination.GetTimeStampCount(), 6) << "the stamps before the gap stay";
}

TEST(MergingSupportTest, TheChannelTableTellsTheSourceOfEveryResultChannel) {
    CNDILToolCPMerging::CMergeChannelInfo channels;
    channels.Allocate(5);
    // A start of 0 lands on result channel 1, the lowest one.
    channels.Fill(0, 2, 1);
    // The 9 reaches past the five allocated channels and is cut off there, so source 2 fills
    // channels 3 to 5 and its own channels count from 1 again.
    channels.Fill(3, 9, 2);
    CNDILToolCPMerging::CMergeChannelInfo::SEntry entry;
    std::vector<std::pair<int32_t, int32_t>> sources;
    // Result channels are numbered from 1, and GetSource ends the loop by answering false for
    // channel 6.
    for (int32_t c = 1; channels.GetSource(c, entry); ++c)
        sources.emplace_back(entry.source, entry.channel);
    EXPECT_EQ(sources, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}}));
    EXPECT_FALSE(channels.GetSource(0, entry));
    channels.Clear();
    EXPECT_EQ(channels.GetCount(), 0);
}

// The stride comes last here so that it can default to 1, whereas SMergeDimStep has it first.
// Result geometries in these tests leave it out.
SMergeDimStep Step(uint32_t count, double origin, double length, uint32_t stride = 1) {
    return SMergeDimStep{stride, count, origin, length};
}

// The (valid, offset) of every result index; offsets of positions outside the source are left out.
std::vector<std::pair<bool, int32_t>> Table(const CMergingDimStepInfo& info) {
    // The offset is not read where the index is invalid; -1 takes its place so that whole tables
    // can be compared.
    std::vector<std::pair<bool, int32_t>> table;
    for (int32_t k = 0; k < info.GetCount(); ++k)
        table.emplace_back(info.IsValidAt(k), info.IsValidAt(k) ? info.GetOffsetAt(k) : -1);
    return table;
}

TEST(MergingDimStepsTest, EveryResultIndexMapsToTheNearestSourceElement) {
    using Table_t = std::vector<std::pair<bool, int32_t>>;
    // The factor multiplies the source stride: stride 4 with factor 2 gives the offsets 0, 8 and
    // 16 of the first case.
    struct Case {
        const char* what;
        SMergeDimStep source, result;
        int32_t factor;
        Table_t table;
    };
    // The values agree with comparing element centres. At twice the spacing, result index 1 has
    // its centre at 1.5, which is 1.5 / 2 - 0.5 = 0.25 in source elements and rounds to 0; index 2
    // gives 0.75 and rounds to 1. In the half-way case index 0 has its centre at 1.0, which gives
    // exactly 0.5 and goes to 1.
    const Case cases[] = {
        {"equal geometry", Step(3, 0, 3, 4), Step(3, 0, 3), 2, {{true, 0}, {true, 8}, {true, 16}}},
        {"source two elements later",
         Step(2, 2, 2),
         Step(4, 0, 4),
         1,
         {{false, -1}, {false, -1}, {true, 0}, {true, 1}}},
        {"twice the spacing",
         Step(3, 0, 6),
         Step(6, 0, 6),
         1,
         {{true, 0}, {true, 0}, {true, 1}, {true, 1}, {true, 2}, {true, 2}}},
        {"half way maps away from zero", Step(4, 0, 4), Step(2, 0.5, 2), 1, {{true, 1}, {true, 2}}},
        {"no source elements", Step(0, 0, 4), Step(3, 0, 3), 1, {{false, -1}, {false, -1}, {false, -1}}},
        {"no result elements", Step(3, 0, 3), Step(0, 0, 3), 1, {}},
    };
    for (const Case& c : cases) {
        CMergingDimStepInfo info;
        // Init succeeds for empty geometries too. No source elements show up as invalid entries,
        // no result elements as an empty table.
        ASSERT_TRUE(info.Init(c.source, c.result, c.factor)) << c.what;
        EXPECT_EQ(Table(info), c.table) << c.what;
        uint32_t offset = 7;
        // A freshly filled table stands at its first result index, so the answer equals that
        // entry's validity. With an empty table it is false.
        EXPECT_EQ(info.GetCurrentOffset(offset), !c.table.empty() && c.table[0].first) << c.what;
    }

    // Channels of both images on one axis: image 2's first after image 1's two, clamped to its end.
    struct ChannelCase {
        // Channel starts count from 1, and 0 behaves like 1. Start 3 puts image 2 at result index
        // 2; start 9 would leave a hole and is pulled back to 3, directly behind image 1's two
        // channels.
        int32_t start1, start2;
        Table_t second;
    };
    const ChannelCase channelCases[] = {
        {0, 0, {{true, 0}, {true, 1}, {false, -1}, {false, -1}}},
        {1, 3, {{false, -1}, {false, -1}, {true, 0}, {true, 1}}},
        {1, 9, {{false, -1}, {false, -1}, {true, 0}, {true, 1}}},
    };
    for (const ChannelCase& c : channelCases) {
        CImageToolMergeChannels entry;
        entry.SetEntry(SMergeChannelEntry{c.start1, c.start2});
        CMergeDimStepList steps;
        steps.AddChannelDimension(entry, Dimension(NDKind::Channel, 2), Dimension(NDKind::Channel, 2),
                                  Dimension(NDKind::Channel, 4));
        ASSERT_EQ(steps.size(), 1u);
        CMergingDimStepInfo first, second;
        first.Init(steps[0].image1, steps[0].result, 1);
        second.Init(steps[0].image2, steps[0].result, 1);
        // Image 1 keeps its place in the three cases, so a change of start2 must move image 2
        // alone.
        EXPECT_EQ(Table(first), (Table_t{{true, 0}, {true, 1}, {false, -1}, {false, -1}})) << c.start2;
        EXPECT_EQ(Table(second), c.second) << c.start2;
    }

    // A dimension entry places both images on the hull of their ranges.
    CImageToolMergeDimensions entry;
    SMergeDimensionEntry place;
    // Image 1 covers 0 to 4 and image 2 covers 2 to 6, so the hull runs from 0 to 6. Six result
    // elements give a spacing of 1, and image 2 begins at result index 2.
    place.Start1 = 0;
    place.Length1 = 4;
    place.Start2 = 2;
    place.Length2 = 4;
    entry.SetEntry(place);
    CMergeDimStepList steps;
    steps.AddDimension(entry, Dimension(NDKind::X, 4), Dimension(NDKind::X, 4), Dimension(NDKind::X, 6));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].result.origin, 0.0);
    EXPECT_EQ(steps[0].result.length, 6.0);
    CMergingDimStepInfo second;
    second.Init(steps[0].image2, steps[0].result, 1);
    EXPECT_EQ(Table(second), (Table_t{{false, -1}, {false, -1}, {true, 0}, {true, 1}, {true, 2}, {true, 3}}));
}

TEST(MergingDimStepsTest, TheListStepsEveryPositionLikeAnOdometer) {
    CMergingDimStepInfoList list;
    // Two elements per dimension with strides 1, 2 and 4 give the eight positions the distinct
    // offsets 0 to 7, so a wrong order or a missed carry changes the list.
    const uint32_t strides[] = {1, 2, 4};
    for (uint32_t stride : strides) {
        CMergingDimStepInfo info;
        info.Init(Step(2, 0, 2, stride), Step(2, 0, 2), 1);
        list.push_back(info);
    }
    // Reset follows the last push_back, so the walk starts with the three dimensions in place.
    list.Reset();
    EXPECT_EQ(list.GetTotalCount(), 8u);
    std::vector<uint32_t> offsets;
    uint32_t offset = 0;
    // The first position is read before Next is called; a loop that called Next first would skip
    // it.
    do {
        EXPECT_TRUE(list.GetCurrentOffset(offset));
        offsets.push_back(offset);
    } while (list.Next());
    // After the carry through two elements the first element's offset is the sum of all three.
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));

    // A position outside one dimension is outside for the whole list.
    CMergingDimStepInfoList shifted;
    CMergingDimStepInfo x, y;
    x.Init(Step(2, 0, 2), Step(2, 0, 2), 1);
    // The single source element lies at 1, so y index 0 is outside. As x runs fastest, the first
    // two positions are invalid and the last two valid.
    y.Init(Step(1, 1, 1, 2), Step(2, 0, 2), 1);
    shifted.push_back(x);
    shifted.push_back(y);
    shifted.Reset();
    std::vector<bool> valid;
    do
        valid.push_back(shifted.GetCurrentOffset(offset));
    while (shifted.Next());
    EXPECT_EQ(valid, (std::vector<bool>{false, false, true, true}));

    CMergingDimStepInfoList empty;
    empty.Reset();
    EXPECT_EQ(empty.GetTotalCount(), 0u);
    EXPECT_FALSE(empty.Next());
    // Preset to 9 to show that the call writes the offset. An empty list answers true with offset
    // 0 although its total count is 0, so validity alone does not tell that there is something to
    // visit.
    offset = 9;
    EXPECT_TRUE(empty.GetCurrentOffset(offset));
    EXPECT_EQ(offset, 0u);
}

TEST(MergingDimStepsTest, ALineWalkVisitsThePositionsOfThePositionWalk) {
    // Three dimensions, the second shifted so that its first result index lies outside the source.
    const auto makeList = [] {
        CMergingDimStepInfoList list;
        CMergingDimStepInfo x, y, z;
        // x starts outside the source as well: its four result indices are one invalid entry
        // followed by the offsets 0, 2 and 4. Hence validBegin is 1 and validEnd 4 in the lines
        // below.
        x.Init(Step(3, 1, 3), Step(4, 0, 4), 2);
        y.Init(Step(2, 1, 2, 3), Step(3, 0, 3), 2);
        z.Init(Step(2, 0, 2, 6), Step(2, 0, 2), 2);
        for (const CMergingDimStepInfo* info : {&x, &y, &z})
            list.push_back(*info);
        list.Reset();
        return list;
    };
    using Position = std::pair<uint32_t, bool>;
    std::vector<Position> byPosition, byLine;
    CMergingDimStepInfoList positions = makeList();
    do {
        uint32_t offset = 0;
        const bool valid = positions.GetCurrentOffset(offset);
        byPosition.emplace_back(offset, valid);
    } while (positions.Next());
    CMergingDimStepInfoList lines = makeList();
    do {
        // A line spans the first dimension. Its valid range describes that dimension alone, while
        // baseOffset and baseValid carry the sum and the validity of the others. A position counts
        // as valid when both parts agree.
        SMergeStepLine line;
        ASSERT_TRUE(lines.GetCurrentLine(line));
        ASSERT_EQ(line.count, 4);
        EXPECT_EQ(line.validBegin, 1);
        EXPECT_EQ(line.validEnd, 4);
        for (int32_t i = 0; i < line.count; ++i)
            byLine.emplace_back(uint32_t(line.entries[i].offset) + line.baseOffset,
                                i >= line.validBegin && i < line.validEnd && line.baseValid);
    } while (lines.NextLine());
    EXPECT_EQ(byPosition.size(), 24u);
    // The pairs hold offset and flag, so the walks must also agree on the offsets of positions
    // outside the source.
    EXPECT_EQ(byLine, byPosition);
    // Of the 4 * 3 * 2 = 24 positions, 3 * 2 * 2 = 12 lie inside the source.
    EXPECT_EQ(std::count_if(byPosition.begin(), byPosition.end(), [](const Position& p) { return p.second; }),
              12);

    CMergingDimStepInfoList empty;
    empty.Reset();
    SMergeStepLine line;
    // Unlike GetCurrentOffset, which answers true for an empty list, the line query refuses it.
    EXPECT_FALSE(empty.GetCurrentLine(line));
    EXPECT_FALSE(empty.NextLine());
}

} // namespace
