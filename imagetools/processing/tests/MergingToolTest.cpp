/*
 * Merges pairs of small stored images and compares the targets' samples, depths, LUTs and time
 * stamps with hand-made expectations. MergingToolTest keeps the images alive and drives
 * CNDILToolCPMerging directly: parameters point to a dimension list, and a run hands over its
 * targets. MergingDescriptorTest builds on it and works one level higher, with CImageTool_Merging,
 * whose parameters are set by name and checked against images registered under names. There the
 * order is to set the parameters, check them and then run.
 */
#include "imagetools/processing/ImageToolMerging.h"
#include "imagetools/processing/NDILToolCPMerging.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagetools/framework/core/ImageToolOperationList.h"
#include "imagetools/framework/core/testing/NamedImages.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <cmath>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

// The parameters keep a pointer to the list, so the list must outlive them and the runs that use
// them. The resolution is not set here and keeps its default.
CNDILToolCPMerging::SParameters Amplitudes(CITMergeDimList& list, double min1, double max1, double min2,
                                           double max2, EITCalculationOperationTyp operation) {
    CNDILToolCPMerging::SParameters parameters;
    parameters.dimensions = &list;
    parameters.amplitudeMin1 = min1;
    parameters.amplitudeMax1 = max1;
    parameters.amplitudeMin2 = min2;
    parameters.amplitudeMax2 = max2;
    parameters.overlap = operation;
    return parameters;
}

// One entry places both sources on one axis, each by start and length, and gives the number of
// result elements on it.
void AddDimensionEntry(CITMergeDimList& list, const wchar_t* code, double start1, double length1,
                       double start2, double length2, int32_t elements) {
    CImageToolMergeDimensions entry;
    entry.SetEntry(SMergeDimensionEntry{code, start1, length1, start2, length2, elements});
    list.Add(entry);
}

class MergingToolTest : public tool_testing::StoreTest {
protected:
    void TearDown() override {
        // Otherwise the images would live until the fixture is destroyed, which is after the base
        // class has torn down.
        images.clear();
        tool_testing::StoreTest::TearDown();
    }
    // The returned reference stays valid when more images are added, because the vector moves the
    // owning pointers and not the images. Depths above 8 bits take two bytes per sample.
    CNDMultiDimImage& Image(const std::vector<TestAxis>& axes, int32_t bits = 8) {
        images.push_back(StoredImage(axes, bits > 8 ? 2 : 1, bits));
        return *images.back();
    }
    // The run's answer and its targets.
    bool Merge(const std::vector<CNDMultiDimImage*>& sources,
               const CNDILToolCPMerging::SParameters& parameters,
               std::vector<std::unique_ptr<CNDMultiDimImage>>& targets) {
        CNDImageCollection source;
        for (CNDMultiDimImage* image : sources)
            source.Add(image);
        CNDILToolCPMerging tool;
        tool.SetSource(&source);
        tool.SetParameters(parameters);
        const bool done = tool.Run();
        // Targets are collected even after a failed run, so that a test can check that none was
        // made. They are appended to what the caller's vector already holds.
        while (tool.GetTarget()->GetCount() > 0)
            targets.push_back(tool_testing::TakeOnlyTarget(tool));
        return done;
    }
    // Failures are recorded without ending the test, and the answer may be null, so callers check
    // it before use.
    std::unique_ptr<CNDMultiDimImage> MergeOne(CNDMultiDimImage& first, CNDMultiDimImage& second,
                                               const CNDILToolCPMerging::SParameters& parameters) {
        std::vector<std::unique_ptr<CNDMultiDimImage>> targets;
        EXPECT_TRUE(Merge({&first, &second}, parameters, targets));
        EXPECT_EQ(targets.size(), 1u);
        return targets.empty() ? nullptr : std::move(targets.front());
    }

    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
};

TEST_F(MergingToolTest, ImagesOfOneLayoutCombineSampleBySample) {
    const std::vector<TestAxis> layout{{NDKind::X, 16}, {NDKind::Y, 4}, {NDKind::Channel, 2}};
    CNDMultiDimImage& first = Image(layout);
    CNDMultiDimImage& second = Image(layout);
    // The two sequences overtake each other: at index 1 they hold 37 and 96, at index 3 they hold
    // 111 and 22. Taking one source throughout would therefore fail.
    WriteSamples<uint8_t>(first, [](size_t i) { return (i * 37) % 256; });
    WriteSamples<uint8_t>(second, [](size_t i) { return (i * 91 + 5) % 256; });
    CITMergeDimList list;
    // The list is empty, so samples pair up by position. Both amplitude ranges are 0 to 255, the
    // range of the 8-bit target, and the maxima come through unscaled.
    const auto target = MergeOne(first, second, Amplitudes(list, 0, 255, 0, 255, eITCMaximum));
    ASSERT_NE(target, nullptr);
    const std::vector<uint8_t> a = ReadAll<uint8_t>(first), b = ReadAll<uint8_t>(second);
    std::vector<uint8_t> expected(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        expected[i] = std::max(a[i], b[i]);
    EXPECT_EQ(ReadAll<uint8_t>(*target), expected);
    EXPECT_EQ(target->GetBitsPerSample(), 8);

    // Equal amplitudes leave nothing to scale.
    const auto flat = MergeOne(first, second, Amplitudes(list, 0, 0, 0, 0, eITCMaximum));
    ASSERT_NE(flat, nullptr);
    // A range whose minimum equals its maximum still makes a target of full size, filled with 0.
    EXPECT_EQ(ReadAll<uint8_t>(*flat), std::vector<uint8_t>(a.size(), 0));
}

TEST_F(MergingToolTest, ASourcePlacedAfterTheOtherFillsItsOwnHalf) {
    const std::vector<TestAxis> layout{{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 1}};
    CNDMultiDimImage& first = Image(layout);
    CNDMultiDimImage& second = Image(layout);
    WriteAll<uint8_t>(first, {0, 50, 100, 255, 1, 2, 3, 4});
    WriteAll<uint8_t>(second, {10, 20, 30, 40, 200, 210, 220, 230});
    CITMergeDimList list;
    // Source 1 covers x from 0 to 4 and source 2 from 4 to 8, so the eight result columns are
    // covered by one source each.
    AddDimensionEntry(list, L"x", 0, 4, 4, 4, 8);
    // The range 100 to 355 is as wide as the 8-bit sample range, so a sample b of source 2 counts
    // as 100 + b.
    const auto target = MergeOne(first, second, Amplitudes(list, 0, 255, 100, 355, eITCAddition));
    ASSERT_NE(target, nullptr);
    const std::vector<uint8_t> a = ReadAll<uint8_t>(first), b = ReadAll<uint8_t>(second);
    // The uncovered source reads its amplitude minimum; the joint range 0 … 355 spans the 8 bits.
    const auto scaled = [](double value) { return uint8_t(std::trunc(value * 255.0 / 355.0)); };
    std::vector<uint8_t> expected;
    for (size_t y = 0; y < 2; ++y) {
        // Left half: source 2 is absent and adds its minimum of 100. The first sample gives 0 +
        // 100 = 100, and 100 * 255 / 355 = 71.8 is cut to 71.
        for (size_t x = 0; x < 4; ++x)
            expected.push_back(scaled(a[y * 4 + x] + 100.0));
        // Right half: source 1 adds its minimum of 0. The first sample gives 100 + 10 = 110, which
        // scales to 79.01 and becomes 79.
        for (size_t x = 0; x < 4; ++x)
            expected.push_back(scaled(0.0 + 100.0 + b[y * 4 + x]));
    }
    EXPECT_EQ(ReadAll<uint8_t>(*target), expected);
}

TEST_F(MergingToolTest, APlaneMergedWithATimeSeriesLiesInItsFirstFrame) {
    CNDMultiDimImage& plane = Image({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Channel, 1}});
    CNDMultiDimImage& series =
        Image({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::T, 3, Q(0, L"s"), Q(2, L"s")}, {NDKind::Channel, 1}});
    WriteAll<uint8_t>(plane, {200, 1, 200, 1});
    WriteAll<uint8_t>(series, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
    // The maximum does not depend on the order of its operands, so both source orders must give
    // the same samples, whichever image lacks the time axis.
    for (const bool planeFirst : {true, false}) {
        CITMergeDimList list;
        const auto target = planeFirst
                                ? MergeOne(plane, series, Amplitudes(list, 0, 255, 0, 255, eITCMaximum))
                                : MergeOne(series, plane, Amplitudes(list, 0, 255, 0, 255, eITCMaximum));
        ASSERT_NE(target, nullptr) << planeFirst;
        CNDDimensionSingle t;
        ASSERT_TRUE(target->GetDimensionByKind(NDKind::T, t));
        EXPECT_EQ(t.GetSize(), 3u);
        // In the first frame the larger sample wins, as in max(200, 10) = 200 and max(1, 20) = 20.
        // In later frames the plane counts as its minimum of 0, so the series comes through
        // unchanged.
        EXPECT_EQ(ReadAll<uint8_t>(*target),
                  (std::vector<uint8_t>{200, 20, 200, 40, 50, 60, 70, 80, 90, 100, 110, 120}))
            << planeFirst;
    }
}

TEST_F(MergingToolTest, ParametersRunsAndDepths) {
    EXPECT_NE(dynamic_cast<CNDILToolCPMerging*>(CNDILToolCP::Create(CNDILToolCPMerging::kClassName).get()),
              nullptr);
    CITMergeDimList list;
    CNDILToolCPMerging tool;
    // Both pairs are given in reverse; SetParameters puts the smaller value into the minimum, so 9
    // and 1 are read back as 1 and 9.
    tool.SetParameters(Amplitudes(list, 9, 1, 7, 3, eITCMaximum));
    EXPECT_EQ(tool.GetParameters().amplitudeMin1, 1);
    EXPECT_EQ(tool.GetParameters().amplitudeMax1, 9);
    EXPECT_EQ(tool.GetParameters().amplitudeMin2, 3);
    EXPECT_EQ(tool.GetParameters().amplitudeMax2, 7);

    const std::vector<TestAxis> layout{{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 1}};
    CNDMultiDimImage& first = Image(layout);
    CNDMultiDimImage& second = Image(layout, 16);
    std::vector<std::unique_ptr<CNDMultiDimImage>> targets;
    // Three sources are refused as a whole: the run answers false and leaves no target.
    EXPECT_FALSE(Merge({&first, &second, &first}, Amplitudes(list, 0, 1, 0, 1, eITCMaximum), targets));
    EXPECT_TRUE(targets.empty());

    // 8 and 16 bits merge into 12 bits; 24 and 32 bits have no target depth and make nothing.
    for (auto [resolution, bits] : {std::pair{eITC_12_Bit, 12}, std::pair{eITC_16_Bit, 16},
                                    std::pair{eITC_24_Bit, 0}, std::pair{eITC_32_Bit, 0}}) {
        // The amplitude ranges follow the sources' depths, 255 for 8 bits and 65535 for 16.
        CNDILToolCPMerging::SParameters parameters = Amplitudes(list, 0, 255, 0, 65535, eITCMaximum);
        parameters.resolution = resolution;
        // Merge appends, so targets of the previous pass would spoil the count below.
        targets.clear();
        EXPECT_EQ(Merge({&first, &second}, parameters, targets), bits != 0) << resolution;
        ASSERT_EQ(targets.size(), bits != 0 ? 1u : 0u);
        if (bits != 0) {
            EXPECT_EQ(targets.front()->GetBitsPerSample(), bits);
        }
    }
}

TEST_F(MergingToolTest, OverlaidChannelsTakeTheFirstSourcesLUTsWhereBothHaveOne) {
    CNDMultiDimImage& first = Image({{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 1}});
    CNDMultiDimImage& second = Image({{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 2}});
    for (auto [image, names] : {std::pair{&first, std::vector<const wchar_t*>{L"Red"}},
                                std::pair{&second, std::vector<const wchar_t*>{L"Green", L"Blue"}}}) {
        auto luts = std::make_unique<CNDLUTAttachment>();
        for (const wchar_t* name : names)
            luts->Add(CNDLUTDescription::FromName(name));
        image->GetDescription()->SetLUTAttachment(std::move(luts));
    }
    WriteAll<uint8_t>(first, {5, 60});
    WriteAll<uint8_t>(second, {50, 6, 70, 80});
    CITMergeDimList list;
    CImageToolMergeChannels channels;
    // Both sources start at channel 1: result channel 1 is covered by both, channel 2 by the
    // second channel of source 2.
    channels.SetEntry(SMergeChannelEntry{1, 1});
    list.Add(channels);
    const auto target = MergeOne(first, second, Amplitudes(list, 0, 255, 0, 255, eITCMaximum));
    ASSERT_NE(target, nullptr);
    // Channel 2 only source 2 covers.
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{50, 60, 70, 80}));
    const CNDLUTAttachment* luts = target->GetDescription()->GetLUTAttachment();
    ASSERT_NE(luts, nullptr);
    ASSERT_EQ(luts->GetSize(), 2);
    // Both sources bring a LUT for channel 1, Red and Green, and the first source's is taken.
    // Channel 2 has no counterpart in source 1 and keeps Blue.
    EXPECT_EQ(luts->ElementAt(0).GetName(), CNDLUTDescription::FromName(L"Red").GetName());
    EXPECT_EQ(luts->ElementAt(1).GetName(), CNDLUTDescription::FromName(L"Blue").GetName());
}

TEST_F(MergingToolTest, FramesMergedInTimeKeepTheirStampsInStartOrder) {
    // Makes a series whose stamps share the given minute and count up in seconds, so a stamp shows
    // both its series and its frame.
    const auto series = [&](uint32_t frames, WORD minute) -> CNDMultiDimImage& {
        CNDMultiDimImage& image =
            Image({{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 1}, {NDKind::T, frames}});
        std::vector<SYSTEMTIME> times;
        for (WORD i = 0; i < frames; ++i)
            times.push_back(SYSTEMTIME{2024, 5, 0, 1, 10, minute, i, 0});
        auto info = std::make_unique<CNDTimeInfo>(image.GetDescription()->GetDimensionArray(), times);
        // The axes are X, Y, Channel and T, which puts time at index 3.
        info->SetTimeDimension(3);
        image.GetDescription()->SetTimeInfo(std::move(info));
        return image;
    };
    CNDMultiDimImage& later = series(5, 30);
    CNDMultiDimImage& earlier = series(8, 10);
    CITMergeDimList list;
    // The first source starts at frame 8 with 5 frames and the second at 0 with 8, giving 13
    // without gap or overlap.
    AddDimensionEntry(list, L"t", 8, 5, 0, 8, 13);
    // The later series is passed first, so stamps joined in source order would come out wrong; the
    // starts on the time axis decide.
    const auto target = MergeOne(later, earlier, Amplitudes(list, 0, 255, 0, 255, eITCMaximum));
    ASSERT_NE(target, nullptr);
    const CNDTimeInfo& times = *target->GetDescription()->GetTimeInfo();
    ASSERT_EQ(times.GetTimeStampCount(), 13);
    // These names follow time, not the order of the sources: first is the earlier series, which
    // was the merge's second source.
    const CNDTimeInfo& first = *earlier.GetDescription()->GetTimeInfo();
    const CNDTimeInfo& second = *later.GetDescription()->GetTimeInfo();
    // Result frames 0 to 7 match the earlier series and frame 8 matches frame 0 of the later one.
    for (int32_t i = 0; i < 13; ++i)
        EXPECT_EQ(*times.GetTimeStamp(i), i < 8 ? *first.GetTimeStamp(i) : *second.GetTimeStamp(i - 8)) << i;
}

class MergingDescriptorTest : public MergingToolTest {
protected:
    // The base set-up runs first because Image stores its data through the base fixture. A and B
    // have 16 and 17 channels, which together exceed the limit of 32 by one; Plane differs from A
    // by having no channel axis.
    void SetUp() override {
        MergingToolTest::SetUp();
        experiments.images[L"Exp/A"] = &Image({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 16}});
        experiments.images[L"Exp/B"] = &Image({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 17}});
        experiments.images[L"Exp/Plane"] = &Image({{NDKind::X, 4}, {NDKind::Y, 2}});
    }
    static CLSubject Range(double start1, double length1, double start2, double length2, int elements) {
        CLSubject group = CImageTool_Merging::GetDimensionTemplate();
        // The values go into a group taken from the tool's own template, so a test supplies
        // numbers and no field names.
        CImageTool_Merging::SetDimensionValues(group, start1, length1, start2, length2, elements);
        return group;
    }
    // Configures the tool and answers its check; the errors and warnings as "label: text".
    bool Check(CImageToolOperation& tool, const CString& first, const CString& second,
               const std::vector<std::pair<CString, CLSubject>>& groups, int resolution = 0) {
        CLSubject dimensions(true);
        for (const auto& [name, group] : groups)
            dimensions.AddParamTyped(name, group);
        CImageToolOperationParameter parameters = tool.GetParameterSet();
        // The chain stops at the first value that is not accepted, and the tool gets the changed
        // set from the last call in it.
        EXPECT_TRUE(parameters.SetValueByName(L"Source_Image1", first) &&
                    parameters.SetValueByName(L"Source_Image2", second) &&
                    parameters.SetValueByName(L"ResolutionOption", EITBitConverterOptionTyp(resolution)) &&
                    parameters.SetValueByName(L"Dimensions", dimensions) && tool.SetParameters(parameters));
        CImageToolResult result;
        const bool valid = tool.CheckParameters(experiments, result);
        // Emptied per call, so that a test using one tool for several checks sees the messages of
        // the latest one.
        errors.clear();
        warnings.clear();
        CImageToolMessageList list;
        tool.GetErrors(list);
        for (const SImageToolMessage& message : list)
            errors.push_back(message.label + L": " + message.text);
        // The list is used a second time and is emptied first, so that no error can be left among
        // the warnings.
        list.clear();
        tool.GetWarnings(list);
        for (const SImageToolMessage& message : list)
            warnings.push_back(message.label + L": " + message.text);
        return valid;
    }

    tool_testing::CNamedImages experiments;
    std::vector<CString> errors, warnings;
};

TEST_F(MergingDescriptorTest, DefaultsAndTheOperationListsTool) {
    // The tool is reached through a raw pointer from this list, so the list is kept for the whole
    // test.
    const CImageToolOperationList operations(nullptr, L"");
    CImageToolOperation* tool = operations.FindById(CImageTool_Merging::kToolId);
    ASSERT_NE(dynamic_cast<CImageTool_Merging*>(tool), nullptr);
    const CImageToolOperationParameter parameters = tool->GetParameterSet();
    // These variables start with values other than the expected defaults, so a read that left them
    // unwritten would fail the comparison.
    EITCalculationOperationTyp overlap = eITCAddition;
    EITBitConverterOptionTyp resolution = eITC_32_Bit;
    double amplitude = 1;
    ASSERT_TRUE(parameters.GetValueByName(L"OverlapOption", overlap));
    ASSERT_TRUE(parameters.GetValueByName(L"ResolutionOption", resolution));
    EXPECT_EQ(overlap, eITCMaximum);
    EXPECT_EQ(resolution, eITC__8_Bit);
    for (const wchar_t* name : {L"AmplitudeMin1", L"AmplitudeMax1", L"AmplitudeMin2", L"AmplitudeMax2"}) {
        ASSERT_TRUE(parameters.GetValueByName(name, amplitude));
        EXPECT_EQ(amplitude, 0.0) << name;
    }

    // x and y only: the channels complete the list, and the tool runs.
    ASSERT_TRUE(
        Check(*tool, L"Exp/A", L"Exp/A", {{L"x", Range(0, 4, 0, 4, 4)}, {L"y", Range(0, 2, 0, 2, 2)}}));
    EXPECT_TRUE(errors.empty());
    // Two groups were passed, for x and y; the third entry is the one for the channels.
    EXPECT_EQ(dynamic_cast<CImageTool_Merging*>(tool)->GetDimensionList().GetCount(), 3);
    CImageToolResult result;
    // Run is given no images, so it depends on the check that came before it.
    ASSERT_TRUE(tool->Run(result));
    ASSERT_NE(result.GetImage(), nullptr);
}

TEST_F(MergingDescriptorTest, TheCheckRefusesWhatCannotBeMerged) {
    CImageTool_Merging tool;
    // Images that differ only in a time axis merge.
    experiments.images[L"Exp/Series"] =
        &Image({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::T, 5}, {NDKind::Channel, 16}});
    // Without groups the tool has to complete the dimensions itself. The time axis may be missing
    // in either source, so both orders are checked.
    EXPECT_TRUE(Check(tool, L"Exp/A", L"Exp/Series", {}));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Check(tool, L"Exp/Series", L"Exp/A", {}));
    EXPECT_TRUE(errors.empty());

    // Without a channel axis both sources are refused, and the check reports them separately
    // instead of stopping at the first.
    EXPECT_FALSE(Check(tool, L"Exp/Plane", L"Exp/Plane", {}));
    EXPECT_EQ(errors, (std::vector<CString>{L"Source_Image1: Dimension Parameter are not valid",
                                            L"Source_Image2: Dimension Parameter are not valid"}));

    // Identical ranges of no length pass; differing ones need both lengths.
    EXPECT_TRUE(Check(tool, L"Exp/A", L"Exp/A", {{L"x", Range(0, 0, 0, 0, 4)}}));
    // The starts 0 and 1 differ, so the lengths matter, and the message names the source whose
    // length is 0.
    EXPECT_FALSE(Check(tool, L"Exp/A", L"Exp/A", {{L"x", Range(0, 4, 1, 0, 4)}}));
    EXPECT_EQ(errors, std::vector<CString>{L"x: Dimension of source image 2 has no valid length"});

    // 16 and 17 channels from 1 and 17 make 33; from 1 and 1, 17.
    EXPECT_FALSE(Check(tool, L"Exp/A", L"Exp/B", {{L"ch", Range(1, 0, 17, 0, 0)}}));
    // Source 2 would take channels 17 to 17 + 17 - 1 = 33, one above the limit.
    EXPECT_EQ(errors, std::vector<CString>{L"Result channel number: Must between 1 and 32"});
    // Overlaid from channel 1, the larger source decides: 17 channels are enough for both.
    EXPECT_TRUE(Check(tool, L"Exp/A", L"Exp/B", {{L"ch", Range(1, 0, 1, 0, 0)}}));

    EXPECT_FALSE(Check(tool, L"Exp/A", L"Exp/A", {}, eITC_24_Bit));
    EXPECT_EQ(errors, std::vector<CString>{L"ResolutionOption: Parameter has no valid value"});
    EXPECT_FALSE(Check(tool, L"Exp/A", L"Exp/A", {}, eITC_32_Bit));
    // A name that is not among the registered images makes the check answer false.
    EXPECT_FALSE(Check(tool, L"Exp/Missing", L"Exp/A", {}));
}

// The sizes come from the requested element counts, not from the 4 x 2 sources. The tool is
// checked and not run, so no image of that size is made.
TEST_F(MergingDescriptorTest, AVeryLargeResultIsOnlyAWarning) {
    CImageTool_Merging tool;
    // 16 channels from both at 1: 6400 x 1024 x 16 = 104857600 elements.
    EXPECT_TRUE(
        Check(tool, L"Exp/A", L"Exp/A", {{L"x", Range(0, 4, 0, 4, 6400)}, {L"y", Range(0, 2, 0, 2, 1024)}}));
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(
        Check(tool, L"Exp/A", L"Exp/A", {{L"x", Range(0, 4, 0, 4, 6400)}, {L"y", Range(0, 2, 0, 2, 1025)}}));
    // One more row gives 6400 * 1025 * 16 = 104960000 elements, which passes the limit. The check
    // still answers true, so the warning alone does not prevent a run.
    EXPECT_EQ(warnings, std::vector<CString>{L"Memory: The result image is very large !"});
}

} // namespace
