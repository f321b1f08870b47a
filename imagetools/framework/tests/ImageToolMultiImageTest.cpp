/*
 * Checks the tools that combine images or reduce a stack: mosaic merging, merging in time,
 * calculation with two images or a constant, and the topography. The sources carry sample values
 * that reveal their origin, such as a stack filled with its own plane count, so the merged samples
 * show which source ended up where. For the merging tools the placement worked out by the check is
 * compared too, as pixel shifts or as start and length along T. AddSeries and TimeEntry serve the
 * time cases by stamping the frames and by reading the placement back.
 */
#include "imagetools/framework/ImageToolMultiImage.h"

#include "imagemodel/NDTimeInfo.h"
#include "imagetools/framework/tests/DescriptorTesting.h"

namespace {

using descriptor_testing::Messages;
using tool_testing::ReadAll;

class ImageToolMultiImageTest : public descriptor_testing::DescriptorTest {
protected:
    // A series of frames a second apart, starting at the minute.
    CNDMultiDimImage& AddSeries(const CString& name, uint32_t frames, WORD minute) {
        CNDMultiDimImage& image =
            AddImage(name, {{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 1}, {NDKind::T, frames}},
                     [](size_t i) { return uint8_t(i); });
        // The frame index goes into the seconds field of SYSTEMTIME, so a series must stay within
        // 60 frames to keep its stamps valid.
        std::vector<SYSTEMTIME> times;
        for (WORD i = 0; i < frames; ++i)
            times.push_back(SYSTEMTIME{2024, 5, 0, 1, 10, minute, i, 0});
        auto info = std::make_unique<CNDTimeInfo>(image.GetDescription()->GetDimensionArray(), times);
        // T is the fourth axis in the list above, hence index 3; the two have to be changed
        // together.
        info->SetTimeDimension(3);
        image.GetDescription()->SetTimeInfo(std::move(info));
        return image;
    }
    // Call this only after the tool has been checked, because the merging block is filled from the
    // images found there. A missing T entry fails the expectation.
    static SMergeDimensionEntry TimeEntry(const CImageTool_Merging_Time& tool) {
        CImageToolMergeDimensions time;
        EXPECT_TRUE(tool.GetMergingBlock().dimensions->FindDimensionEntry(NDKind::T, time));
        SMergeDimensionEntry entry;
        time.GetEntry(entry);
        return entry;
    }
};

TEST_F(ImageToolMultiImageTest, EachMosaicImageFollowsTheOneBeforeAlongItsOutermostAxis) {
    CImageTool_MultiMerging single;
    // One name is too few for a mosaic, and the list is refused before the image A, which was
    // never added, is looked for.
    Set(single, std::pair{L"NameList", std::vector<CString>{L"A"}});
    EXPECT_EQ(Check(single), (std::pair{false, Messages{{L"Name List", L"Not enough images"}}}));

    const uint32_t planes[] = {10, 20, 30};
    std::vector<CString> names;
    for (const uint32_t count : planes) {
        names.push_back(CString(L"Stack") + CString(std::to_wstring(count).c_str()));
        // Every sample holds the stack's own plane count, so a value in the merged image names the
        // stack it came from.
        AddImage(names.back(), {{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Z, count}},
                 [count](size_t) { return uint8_t(count); });
    }
    CImageTool_MultiMerging tool;
    Set(tool, std::pair{L"NameList", names});
    CImageToolResult result;
    CNDMultiDimImage* merged = CheckAndRun(tool, result);
    using Map = CImageTool_MultiMerging::ShiftMap;
    const CNDDegreeOfFreedom z(NDKind::Z);
    // Each shift is the sum of the depths before it: 0, then 10, then 10 + 20 = 30. With the last
    // 30 planes the result is 60 planes deep.
    EXPECT_EQ(tool.GetPixelShiftMaps(), (std::vector<Map>{{{z, 0}}, {{z, 10}}, {{z, 30}}}));
    ASSERT_NE(merged, nullptr);
    CNDDimensionSingle depth;
    ASSERT_TRUE(merged->GetDimensionByKind(NDKind::Z, depth));
    EXPECT_EQ(depth.GetSize(), 60u);
    const std::vector<uint8_t> samples = ReadAll<uint8_t>(*merged);
    // A plane has 4 x 2 = 8 samples, so 8 * 9 is the first sample of plane 9, the last plane of
    // the first stack. Plane 10 opens the second stack and plane 59 closes the third, which checks
    // both sides of the first seam.
    EXPECT_EQ(samples[8 * 9], 10);
    EXPECT_EQ(samples[8 * 10], 20);
    EXPECT_EQ(samples[8 * 59], 30);

    AddImage(L"Missing", {});
    CImageTool_MultiMerging unknown;
    // For an image that isn't found, the error carries the image's own name as label and not that
    // of the parameter.
    Set(unknown, std::pair{L"NameList", std::vector<CString>{names[0], L"Nowhere"}});
    EXPECT_EQ(Check(unknown), (std::pair{false, Messages{{L"Nowhere", L"Image does not exist"}}}));
}

TEST_F(ImageToolMultiImageTest, TheSeriesThatStartsFirstComesFirst) {
    // The three series start at minutes 10, 30 and 5, so Five comes before Eight but after
    // EarlyEight.
    AddSeries(L"Five", 5, 10);
    const CNDMultiDimImage& eight = AddSeries(L"Eight", 8, 30);
    AddSeries(L"EarlyEight", 8, 5);
    CImageTool_Merging_Time later;
    Set(later, std::pair{L"Source_Image1", CString(L"Five")}, std::pair{L"Source_Image2", CString(L"Eight")});
    CImageToolResult result;
    CNDMultiDimImage* merged = CheckAndRun(later, result);
    const SMergeDimensionEntry entry = TimeEntry(later);
    EXPECT_EQ(entry.name, CString(L"t"));
    // Starts and lengths count frames, not time. Eight begins at frame 5, right behind Five,
    // although 20 minutes lie between their first stamps, and 5 + 8 gives 13 elements.
    EXPECT_EQ(std::tuple(entry.Start1, entry.Length1, entry.Start2, entry.Length2, entry.ResultElements),
              std::tuple(0.0, 5.0, 5.0, 8.0, 13));
    EXPECT_EQ(later.GetMergingBlock().overlap, eITCMaximum);
    EXPECT_DOUBLE_EQ(later.GetMergingBlock().amplitudeMax2,
                     eight.GetDescription()->GetSampleDescription().GetMaximum().GetValue());
    ASSERT_NE(merged, nullptr);
    CNDDimensionSingle frames;
    ASSERT_TRUE(merged->GetDimensionByKind(NDKind::T, frames));
    EXPECT_EQ(frames.GetSize(), 13u);

    CImageTool_Merging_Time earlier;
    Set(earlier, std::pair{L"Source_Image1", CString(L"Five")},
        std::pair{L"Source_Image2", CString(L"EarlyEight")});
    EXPECT_TRUE(Check(earlier).first);
    // The numbering still follows the parameters: Start1 belongs to Five, which now begins at 8,
    // behind the 8 frames of EarlyEight.
    const SMergeDimensionEntry swapped = TimeEntry(earlier);
    EXPECT_EQ(std::tuple(swapped.Start1, swapped.Length1, swapped.Start2, swapped.Length2),
              std::tuple(8.0, 5.0, 0.0, 8.0));
}

TEST_F(ImageToolMultiImageTest, TimeMergingNeedsTwoSeriesOfOneTimeLayout) {
    AddSeries(L"Five", 5, 10);
    AddImage(L"Plane", {{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 1}});
    AddImage(L"Unstamped", {{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 1}, {NDKind::T, 3}});
    AddImage(L"AlsoUnstamped", {{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 1}, {NDKind::T, 4}});
    // Two series without stamps fit each other even with 3 and 4 frames, while a stamped and an
    // unstamped one don't. A mismatch is reported once for each input.
    const std::pair<std::pair<const wchar_t*, const wchar_t*>, Messages> cases[] = {
        {{L"Plane", L"Plane"},
         {{L"Source_Image1", L"Image has no Time Dimension"},
          {L"Source_Image2", L"Image has no Time Dimension"}}},
        {{L"Five", L"Unstamped"},
         {{L"Source_Image1", L"Time Stamps not compatible"},
          {L"Source_Image2", L"Time Stamps not compatible"}}},
        {{L"Unstamped", L"AlsoUnstamped"}, {}},
    };
    for (const auto& [names, expected] : cases) {
        CImageTool_Merging_Time tool;
        Set(tool, std::pair{L"Source_Image1", CString(names.first)},
            std::pair{L"Source_Image2", CString(names.second)});
        // An empty list of expected messages stands for a check that passes.
        EXPECT_EQ(Check(tool), (std::pair{expected.empty(), expected})) << CString(names.second).ToUtf8();
    }
}

TEST_F(ImageToolMultiImageTest, BitwiseOperationsClearRescaleAndAbsoluteValue) {
    AddImage(L"A", {{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 1}},
             [](size_t i) { return uint8_t(i); });
    AddImage(L"B", {{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 1}},
             [](size_t) { return uint8_t(100); });
    struct Case {
        int32_t operation;
        int32_t arithmetic;
        Messages errors;
        // One flag covers both rescale and absolute value, since the check keeps or clears them
        // together.
        bool rescaleKept;
    };
    // What counts is the operation: OR and the unknown 10 clear the two switches, whereas addition
    // keeps them even when the arithmetic type 3 is refused.
    const Case cases[] = {
        {eITCOR, 0, {}, false},
        {eITCAddition, 2, {}, true},
        {10, 0, {{L"Operation", L"No Valid Operation"}}, false},
        {eITCAddition, 3, {{L"ArithmethicTyp", L"No Valid Arithmethic Typ"}}, true},
    };
    for (const Case& c : cases) {
        // Puts operation and arithmetic type into one number for the trace, so 10 with 0 reads as
        // 100.
        SCOPED_TRACE(c.operation * 10 + c.arithmetic);
        CImageTool_Calculation tool;
        Set(tool, std::pair{L"Source_Image1", CString(L"A")}, std::pair{L"Source_Image2", CString(L"B")},
            std::pair{L"Operation", EITCalculationOperationTyp(c.operation)},
            std::pair{L"ArithmethicTyp", EITCalculationArithmeticTyp(c.arithmetic)},
            std::pair{L"DoRescale", true}, std::pair{L"AbsoluteValue", true});
        EXPECT_EQ(Check(tool), (std::pair{c.errors.empty(), c.errors}));
        EXPECT_EQ(tool.GetRescale(), c.rescaleKept);
        EXPECT_EQ(tool.GetAbsoluteValue(), c.rescaleKept);
    }
    // With no operation set the tool adds, and without rescaling: A holds 0 to 7 and B holds 100,
    // which gives 100 to 107.
    CImageTool_Calculation sum;
    Set(sum, std::pair{L"Source_Image1", CString(L"A")}, std::pair{L"Source_Image2", CString(L"B")});
    CImageToolResult result;
    CNDMultiDimImage* added = CheckAndRun(sum, result);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*added), (std::vector<uint8_t>{100, 101, 102, 103, 104, 105, 106, 107}));

    CImageTool_ConstCalculation constant;
    Set(constant, std::pair{L"Source_Image", CString(L"A")}, std::pair{L"ConstValue", 5.0},
        std::pair{L"Operation", eITCXOR}, std::pair{L"DoRescale", true});
    CImageToolResult constantResult;
    CNDMultiDimImage* xored = CheckAndRun(constant, constantResult);
    ASSERT_NE(xored, nullptr);
    // The constant is used as the bit pattern 101: 0 ^ 5 = 5, 1 ^ 5 = 4, 2 ^ 5 = 7 and so on to 7
    // ^ 5 = 2. The values aren't stretched, although DoRescale was set.
    EXPECT_EQ(ReadAll<uint8_t>(*xored), (std::vector<uint8_t>{5, 4, 7, 6, 1, 0, 3, 2}));
}

TEST_F(ImageToolMultiImageTest, TheTopographyOfAStackIsItsHeightMap) {
    // The brightest plane of every pixel is plane 2.
    AddImage(L"Stack", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 5}, {NDKind::Channel, 1}},
             [](size_t i) { return uint8_t(i / 16 == 2 ? 250 : 10); });
    CImageTool_Topo tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Stack")}, std::pair{L"Threshold", 0});
    CImageToolResult result;
    CNDMultiDimImage* heights = CheckAndRun(tool, result);
    ASSERT_NE(heights, nullptr);
    // An index of -1 means that the axis is absent: the stack has been reduced to one height for
    // each pixel.
    EXPECT_EQ(CImageAnalyser(heights).GetDimensionIndex(NDKind::Z), -1);
    const std::vector<uint8_t> samples = ReadAll<uint8_t>(*heights);
    ASSERT_EQ(samples.size(), 16u);
    // Every pixel peaks in the same plane, so all 16 heights must agree. The height value itself
    // is left open.
    EXPECT_EQ(std::count(samples.begin(), samples.end(), samples[0]), 16);
}

} // namespace
