/*
 * Checks the threshold tool from its parameters to its output samples. The helpers build a
 * Channels subject with one group per channel, write it into a tool with the name of the source
 * image, and read back the first error of a failing check. The tests cover the ranges the check
 * reads, the message for each faulty input, the static functions for channel groups, and a
 * complete run through the operation list.
 */
#include "imagetools/framework/ImageToolThreshold.h"

#include "imagetools/framework/core/ImageToolOperationList.h"
#include "imagetools/framework/core/testing/NamedImages.h"
#include "imagetools/processing/core/tests/ToolImages.h"

namespace {

using tool_testing::ReadAll;

class ImageToolThresholdTest : public tool_testing::StoreTest {
protected:
    void SetUp() override {
        tool_testing::StoreTest::SetUp();
        // One row of 256 samples holding 0 to 255, so every 8-bit value occurs once and a sample's
        // index is also its value.
        image = StoredImage({{NDKind::X, 256}, {NDKind::Channel, 1}}, 1, 8);
        WriteSamples<uint8_t>(*image, [](size_t i) { return i; });
        // The map gets a plain pointer and the fixture keeps the ownership, so the image has to
        // live as long as a tool may look it up.
        experiments.images[L"Exp/Image"] = image.get();
    }
    // The image goes before the store does.
    void TearDown() override {
        image.reset();
        tool_testing::StoreTest::TearDown();
    }

    // The channels subject with groups of the template for the given channels.
    static CLSubject Channels(const std::vector<std::pair<double, double>>& domains) {
        CLSubject channels(true);
        for (size_t i = 0; i < domains.size(); ++i) {
            // The group has to be added before its domain is set, because SetChannelDomain refuses
            // a channel without a group.
            channels.AddParamTyped(CImageTool_Threshold::FormatChannelParameterName(int32_t(i)),
                                   CImageTool_Threshold::GetChannelTemplate());
            EXPECT_TRUE(CImageTool_Threshold::SetChannelDomain(channels, int32_t(i), domains[i].first,
                                                               domains[i].second));
        }
        return channels;
    }
    // Takes the base class, so that it also serves the tool found by the operation list. The
    // values go into a parameter set that reaches the tool only with SetParameters, and the chain
    // stops at the first step that fails.
    static bool Configure(CImageToolOperation& tool, const CString& source, const CLSubject& channels) {
        CImageToolOperationParameter parameters = tool.GetParameterSet();
        return parameters.SetValueByName(L"Source_Image", source) &&
               parameters.SetValueByName(L"Channels", channels) && tool.SetParameters(parameters);
    }
    // The first error of a check that must fail.
    SImageToolMessage FailedCheck(CImageTool_Threshold& tool) {
        CImageToolResult result;
        EXPECT_FALSE(tool.CheckParameters(experiments, result));
        CImageToolMessageList errors;
        tool.GetErrors(errors);
        // An empty list yields an empty message, so the caller's comparison fails instead of
        // front() being called on an empty list.
        return errors.empty() ? SImageToolMessage{CString(), CString()} : errors.front();
    }

    std::unique_ptr<CNDMultiDimImage> image;
    tool_testing::CNamedImages experiments;
};

TEST_F(ImageToolThresholdTest, TheCheckReadsOneRangePerChannelGroup) {
    CImageTool_Threshold tool;
    // The two groups differ in both bounds, so swapped channels or swapped bounds would show. The
    // image has a single channel, yet the check accepts both groups.
    ASSERT_TRUE(Configure(tool, L"Exp/Image", Channels({{0.2, 0.8}, {0.1, 1.0}})));
    CImageToolResult result;
    ASSERT_TRUE(tool.CheckParameters(experiments, result));
    const SThresholdRangeList& ranges = tool.GetThresholdRanges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].channel, 1u);
    EXPECT_DOUBLE_EQ(ranges[0].lower, 0.2);
    EXPECT_DOUBLE_EQ(ranges[0].upper, 0.8);
    EXPECT_DOUBLE_EQ(ranges[1].lower, 0.1);
    EXPECT_DOUBLE_EQ(ranges[1].upper, 1.0);
}

// One tool goes through all the cases, so each check has to report its own error first and not one
// left by the case before.
TEST_F(ImageToolThresholdTest, FaultyParametersAreNamed) {
    CImageTool_Threshold tool;
    // A Channels subject without groups counts as no threshold at all, with a label different from
    // that of a broken group.
    ASSERT_TRUE(Configure(tool, L"Exp/Image", CLSubject(true)));
    SImageToolMessage error = FailedCheck(tool);
    EXPECT_EQ(error.label, CString(L"Threshold"));
    EXPECT_EQ(error.text, CString(L"No Threshold specified"));

    CLSubject lacking(true);
    CLSubject group(true);
    // The group has a DomainMin but no upper bound, which makes the whole Channels parameter
    // invalid.
    group.AddParamTyped(L"DomainMin", 0.1);
    lacking.AddParamTyped(CImageTool_Threshold::FormatChannelParameterName(0), group);
    ASSERT_TRUE(Configure(tool, L"Exp/Image", lacking));
    error = FailedCheck(tool);
    EXPECT_EQ(error.label, CString(L"Channels"));
    EXPECT_EQ(error.text, CString(L"Parameter is not valid"));

    // The ranges are valid here and in the next case, so the error can only come from the image.
    ASSERT_TRUE(Configure(tool, L"Exp/Missing", Channels({{0.5, 1.0}})));
    EXPECT_EQ(FailedCheck(tool).text, CString(L"Image does not exist"));

    // Three components in 24 bits make this an RGB image. It has to stay alive until the last
    // check, since the map holds only its pointer.
    const auto colour = StoredImage({{NDKind::X, 4}}, 3, 24, NDSampleKind::Rgb);
    experiments.images[L"Exp/Colour"] = colour.get();
    ASSERT_TRUE(Configure(tool, L"Exp/Colour", Channels({{0.5, 1.0}})));
    error = FailedCheck(tool);
    EXPECT_EQ(error.label, CString(L"Source_Image"));
    EXPECT_EQ(error.text, CString(L"Image is not of Datatype RAW"));
}

TEST_F(ImageToolThresholdTest, ChannelGroupsAreStoredOnlyWhereTheyExist) {
    CLSubject channels = Channels({{0.3, 0.7}});
    // Setting a channel without a group must fail and must not create the group, hence the count
    // of 1 afterwards.
    EXPECT_FALSE(CImageTool_Threshold::SetChannelDomain(channels, 1, 0.2, 0.4));
    EXPECT_EQ(channels.GetParamCount(), 1);
    double minimum = 0, maximum = 0;
    ASSERT_TRUE(CImageTool_Threshold::GetChannelDomain(channels, 0, minimum, maximum));
    EXPECT_DOUBLE_EQ(minimum, 0.3);
    EXPECT_DOUBLE_EQ(maximum, 0.7);
    EXPECT_FALSE(CImageTool_Threshold::GetChannelDomain(channels, 1, minimum, maximum));

    CLSubject parameters(true);
    parameters.AddParamTyped(L"Channels", channels);
    SThresholdRangeList ranges;
    CImageToolMessageList messages;
    EXPECT_TRUE(CImageTool_Threshold::ReadThresholdRanges(ranges, parameters, messages));
    ASSERT_EQ(ranges.size(), 1u);
    // A subject without Channels gives the same text as an empty one. The single message in the
    // list also shows that the successful read before it added none.
    EXPECT_FALSE(CImageTool_Threshold::ReadThresholdRanges(ranges, CLSubject(true), messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().text, CString(L"No Threshold specified"));
}

TEST_F(ImageToolThresholdTest, TheOperationListFindsAndRunsTheTool) {
    const CImageToolOperationList operations(nullptr, L"");
    CImageToolOperation* tool = operations.FindById(CImageTool_Threshold::kToolId);
    // The cast gives null both for an id that is not found and for a tool of another class.
    ASSERT_NE(dynamic_cast<CImageTool_Threshold*>(tool), nullptr);
    EXPECT_EQ(CImageToolOperationList::ClassNameOf(42016), CString(L"CImageTool_Threshold"));
    ASSERT_TRUE(Configure(*tool, L"Exp/Image", Channels({{0.5, 1.0}})));
    CImageToolResult result;
    ASSERT_TRUE(tool->CheckParameters(experiments, result));
    ASSERT_TRUE(tool->Run(result));
    // The result is the thresholded image itself, as the image window takes it.
    CNDMultiDimImage* thresholded = result.GetImage() ? result.GetImage()->AsMultiDimImage() : nullptr;
    ASSERT_NE(thresholded, nullptr);
    const std::vector<uint8_t> samples = ReadAll<uint8_t>(*thresholded);
    ASSERT_EQ(samples.size(), 256u);
    // Sample i holds the value i, so the lower bound of 0.5 separates 127 from 128. Values inside
    // the range become 255 and the others 0.
    EXPECT_EQ(samples[127], 0);
    EXPECT_EQ(samples[128], 255);
}

} // namespace
