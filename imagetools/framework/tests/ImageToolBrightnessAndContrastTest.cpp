/*
 * Checks which brightness and contrast each channel gets: those of its own group in the Channels
 * parameter, or the global ones when that group is missing or malformed. Check sets the parameters
 * and has the tool resolve its source image by name; this fills the channel records that the tests
 * then read, and it must succeed before Run.
 */
#include "imagetools/framework/ImageToolBrightnessAndContrast.h"

#include "imagetools/framework/core/testing/NamedImages.h"
#include "imagetools/processing/core/tests/ToolImages.h"

namespace {

using tool_testing::ReadAll;

class ImageToolBrightnessAndContrastTest : public tool_testing::StoreTest {
protected:
    void TearDown() override {
        // The image is let go before the base class takes down the store it was made in.
        image.reset();
        tool_testing::StoreTest::TearDown();
    }

    void UseImage(const std::vector<TestAxis>& axes) {
        image = StoredImage(axes, 1, 8);
        WriteSamples<uint8_t>(*image, [](size_t) { return 10; });
        // The name maps to a bare pointer, so the fixture keeps the image alive for as long as a
        // tool may use it.
        experiments.images[L"Exp/Image"] = image.get();
    }

    bool Check(CImageTool_BrightnessAndContrast& tool, const CLSubject& channels) {
        CImageToolOperationParameter parameters = tool.GetParameterSet();
        EXPECT_TRUE(parameters.SetValueByName(L"Source_Image", CString(L"Exp/Image")));
        // The global 0.5 differs from the -0.25 used in the groups, so a record shows where its
        // value came from.
        EXPECT_TRUE(parameters.SetValueByName(L"Brightness", 0.5));
        EXPECT_TRUE(parameters.SetValueByName(L"Channels", channels));
        EXPECT_TRUE(tool.SetParameters(parameters));
        CImageToolResult result;
        return tool.CheckParameters(experiments, result);
    }

    tool_testing::CNamedImages experiments;
    std::unique_ptr<CNDMultiDimImage> image;
};

TEST_F(ImageToolBrightnessAndContrastTest, ChannelsWithoutAValidGroupTakeTheGlobalValues) {
    UseImage({{NDKind::X, 2}, {NDKind::Channel, 3}});
    CLSubject channels(true);
    // The group has to exist before it can be filled; SetChannelSettings refuses a channel without
    // one, as the next test shows with channel 5.
    ASSERT_TRUE(CImageTool_BrightnessAndContrast::EnsureChannelGroup(channels, 1));
    ASSERT_TRUE(CImageTool_BrightnessAndContrast::SetChannelSettings(channels, 1, -0.25, 0.0, true));
    CImageTool_BrightnessAndContrast tool;
    ASSERT_TRUE(Check(tool, channels));
    const auto& records = tool.GetChannelRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].brightness, 0.5);
    EXPECT_EQ(records[1].brightness, -0.25);
    EXPECT_EQ(records[2].brightness, 0.5);
    CImageToolResult result;
    ASSERT_TRUE(tool.Run(result));
}

TEST_F(ImageToolBrightnessAndContrastTest, GroupsOfAnotherStructureAreNotUsed) {
    UseImage({{NDKind::X, 2}, {NDKind::Channel, 1}});
    CLSubject wrong(true);
    wrong.AddParamTyped(L"Brightness", -0.25);
    // Contrast is a bool here where a number is expected. The names are right, yet the wrong type
    // alone makes the group invalid, and EnsureChannelGroup reports failure for it.
    wrong.AddParamTyped(L"Contrast", true);
    wrong.AddParamTyped(L"IsLinearModel", true);
    CLSubject channels(true);
    channels.AddParamTyped(CImageTool_BrightnessAndContrast::GetChannelParameterName(0), wrong);
    SBrightnessAndContrast settings;
    EXPECT_FALSE(CImageTool_BrightnessAndContrast::GetChannelSettings(channels, 0, settings));
    EXPECT_FALSE(CImageTool_BrightnessAndContrast::EnsureChannelGroup(channels, 0));
    EXPECT_FALSE(CImageTool_BrightnessAndContrast::SetChannelSettings(channels, 5, 0.0, 0.0, true));
    CImageTool_BrightnessAndContrast tool;
    ASSERT_TRUE(Check(tool, channels));
    EXPECT_EQ(tool.GetChannelRecords().at(0).brightness, 0.5);
}

TEST_F(ImageToolBrightnessAndContrastTest, AnImageWithoutChannelsHasNothingToConvert) {
    UseImage({{NDKind::X, 2}, {NDKind::Y, 2}});
    CImageTool_BrightnessAndContrast tool;
    EXPECT_FALSE(Check(tool, CLSubject(true)));
    CImageToolMessageList errors;
    tool.GetErrors(errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].label, CString(L"Brigthness And Contrast"));
    EXPECT_EQ(errors[0].text, CString(L"No value specified"));
}

} // namespace
