/*
 * Tests the separation tool, which cuts planes and channels out of an image. A test builds one
 * parameter group per dimension, puts the groups under "Dimensions" together with the source image
 * and lets CheckParameters turn them into a dimension list or into errors labelled with the
 * group's name. Run then copies the selected samples into a new image. The conversions between
 * codes, channel indexes and their text are covered at the end.
 */
#include "imagetools/processing/ImageToolSeparation.h"

#include "imagetools/framework/core/ImageToolOperationList.h"
#include "imagetools/framework/core/testing/NamedImages.h"
#include "imagetools/processing/DOFText.h"
#include "imagetools/processing/core/ImageToolEntryTemplates.h"
#include "imagetools/processing/core/tests/ToolImages.h"

namespace {

using tool_testing::ReadAll;

class ImageToolSeparationTest : public tool_testing::StoreTest {
protected:
    void SetUp() override {
        tool_testing::StoreTest::SetUp();
        // x is fastest, then channel, then z, so a sample's number is x + 4 * channel + 8 * z. The
        // 320 numbers wrap at 256, from z index 32 on; the planes compared below lie before that.
        image = StoredImage({{NDKind::X, 4}, {NDKind::Channel, 2}, {NDKind::Z, 40}}, 1, 8);
        WriteSamples<uint8_t>(*image, [](size_t i) { return i % 256; });
        experiments.images[L"Exp/Image"] = image.get();
    }
    // The image goes before the store does.
    void TearDown() override {
        image.reset();
        tool_testing::StoreTest::TearDown();
    }

    // Start and end count planes from 1, so 40 is the last plane of the image. Values are not
    // checked here, which lets the tests build faulty ranges.
    static CLSubject Range(int start, int end, int step) {
        CLSubject group = CImageTool_Separation::GetDimensionTemplate();
        EXPECT_TRUE(SetStartEndStep(group, start, end, step));
        return group;
    }
    static CLSubject ChannelFlags(const std::vector<bool>& flags) {
        CLSubject group(true);
        // The flags are named by channel index from 0, while IsChannelSelected counts from 1.
        for (size_t i = 0; i < flags.size(); ++i)
            group.AddParamTyped(FormatChannelIndex(int32_t(i)), flags[i]);
        return group;
    }
    static bool Configure(CImageToolOperation& tool,
                          const std::vector<std::pair<CString, CLSubject>>& groups) {
        CLSubject dimensions(true);
        for (const auto& [name, group] : groups)
            dimensions.AddParamTyped(name, group);
        CImageToolOperationParameter parameters = tool.GetParameterSet();
        // Stops at the first step that fails. True means only that the parameters were taken; the
        // ranges are judged later by CheckParameters.
        return parameters.SetValueByName(L"Source_Image", CString(L"Exp/Image")) &&
               parameters.SetValueByName(L"Dimensions", dimensions) && tool.SetParameters(parameters);
    }
    // The first error of the check, empty when it passes.
    SImageToolMessage Check(CImageToolOperation& tool, bool expected) {
        CImageToolResult result;
        EXPECT_EQ(tool.CheckParameters(experiments, result), expected);
        CImageToolMessageList errors;
        tool.GetErrors(errors);
        return errors.empty() ? SImageToolMessage{CString(), CString()} : errors.front();
    }

    std::unique_ptr<CNDMultiDimImage> image;
    tool_testing::CNamedImages experiments;
};

TEST_F(ImageToolSeparationTest, DimensionRangesAreCheckedAndLimited) {
    CImageTool_Separation tool;
    // An end beyond the image is no error as long as the start lies inside: 100 is cut to 40.
    ASSERT_TRUE(Configure(tool, {{L"z", Range(1, 100, 2)}}));
    EXPECT_EQ(Check(tool, true).text, CString());
    const CITDimensionList& list = tool.GetDimensionList();
    ASSERT_EQ(list.GetCount(), 1);
    const auto* z = dynamic_cast<const CImageToolDimensionSelection*>(list.GetAt(0));
    ASSERT_NE(z, nullptr);
    CString name;
    int32_t start = 0, end = 0, step = 0;
    z->GetSelection(name, start, end, step);
    EXPECT_EQ(name, CString(L"z"));
    EXPECT_EQ(end, 40);
    EXPECT_EQ(step, 2);

    // The start is checked against 1, the end and the image: 41 lies past the last plane, 0 before
    // the first and 5 after its end. With 1 to 0 it is the end that is reported. "t" is a known
    // code the image lacks, whereas "qq" is no code at all.
    const struct {
        CString name;
        CLSubject group;
        const wchar_t* error;
    } faults[] = {
        {L"z", Range(41, 50, 1), L"No valid intervall selected"},
        {L"z", Range(0, 3, 1), L"Start value is not valid"},
        {L"z", Range(5, 3, 1), L"Start value is not valid"},
        {L"z", Range(1, 0, 1), L"End value is not valid"},
        {L"z", Range(1, 3, 0), L"Step value is not valid"},
        {L"t", Range(1, 3, 1), L"Dimension does not exist"},
        {L"qq", Range(1, 3, 1), L"Parameter is not valid"},
    };
    for (const auto& fault : faults) {
        // A new tool for each fault, so the first error listed can only come from this one.
        CImageTool_Separation faulty;
        ASSERT_TRUE(Configure(faulty, {{fault.name, fault.group}}));
        const SImageToolMessage error = Check(faulty, false);
        EXPECT_EQ(error.label, fault.name) << fault.error;
        EXPECT_EQ(error.text, CString(fault.error));
    }
}

TEST_F(ImageToolSeparationTest, ChannelFlagsSelectByIndex) {
    CImageTool_Separation tool;
    ASSERT_TRUE(Configure(tool, {{L"ch", ChannelFlags({true, false})}}));
    Check(tool, true);
    ASSERT_EQ(tool.GetDimensionList().GetCount(), 1);
    // The flag of index 0 selects channel 1.
    EXPECT_TRUE(tool.GetDimensionList().IsChannelSelected(1));
    EXPECT_FALSE(tool.GetDimensionList().IsChannelSelected(2));

    // No channel: reported, the selection appended all the same, and the other groups still checked.
    CImageTool_Separation none;
    // The second group shows that checking goes on after an error: the list ends up with both
    // selections though the check fails.
    ASSERT_TRUE(Configure(none, {{L"ch", ChannelFlags({false, false})}, {L"z", Range(1, 2, 1)}}));
    const SImageToolMessage error = Check(none, false);
    EXPECT_EQ(error.label, CString(L"ch"));
    EXPECT_EQ(error.text, CString(L"No existing channel selected"));
    EXPECT_EQ(none.GetDimensionList().GetCount(), 2);
}

TEST_F(ImageToolSeparationTest, TheOperationListFindsAndRunsTheTool) {
    const CImageToolOperationList operations(nullptr, L"");
    CImageToolOperation* tool = operations.FindById(CImageTool_Separation::kToolId);
    ASSERT_NE(dynamic_cast<CImageTool_Separation*>(tool), nullptr);
    EXPECT_EQ(CImageToolOperationList::ClassNameOf(42008), CString(L"CImageTool_OrthoSlicing"));
    // Plane 2, channel 2 starts at 8 * 1 + 4 * 1 = 12 and plane 3 at 8 * 2 + 4 * 1 = 20, each with
    // four samples along x. The order of the groups does not change the order of the dimensions in
    // the result.
    ASSERT_TRUE(Configure(*tool, {{L"z", Range(2, 3, 1)}, {L"ch", ChannelFlags({false, true})}}));
    CImageToolResult result;
    ASSERT_TRUE(tool->CheckParameters(experiments, result));
    ASSERT_TRUE(tool->Run(result));
    const CNDMultiDimImage* target = result.GetImage() ? result.GetImage()->AsMultiDimImage() : nullptr;
    ASSERT_NE(target, nullptr);
    // Channel 2 of planes 2 and 3: x 4, z 2, ch 1.
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{12, 13, 14, 15, 20, 21, 22, 23}));
}

TEST(DOFConversions, CodesAndChannelIndexes) {
    EXPECT_EQ(GetDOFKindFromCode(L"z"), uint32_t(NDKind::Z));
    EXPECT_EQ(GetDOFKindFromCode(L"ch"), uint32_t(NDKind::Channel));
    EXPECT_EQ(GetDOFKindFromCode(L"qq"), uint32_t(NDKind::Undefined));
    EXPECT_EQ(GetDOFCodeText(GetDOFKindFromCode(L"t")), CString(L"t"));
    EXPECT_EQ(FormatChannelIndex(12), CString(L"12"));
    int32_t index = -1;
    EXPECT_TRUE(ParseChannelIndex(L"7", index));
    EXPECT_EQ(index, 7);
    // Text that is no number leaves the index untouched, so the 7 parsed before is still there.
    EXPECT_FALSE(ParseChannelIndex(L"x", index));
    EXPECT_EQ(index, 7);
}

} // namespace
