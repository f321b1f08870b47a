/*
 * Checks how the linear filter tool validates its type, kernel size and directions, and that a
 * checked tool filters a flat image without changing its inner pixels. UseImage stores one image
 * under a fixed name, and the fixture's Check then fills the tool's parameters, runs the
 * validation against that store and returns the verdict with the errors. Run comes after Check on
 * the same tool, since it takes only a result and relies on the image and directions settled
 * before.
 */
#include "imagetools/framework/ImageToolLinearFiltering.h"

#include "imagetools/framework/core/testing/NamedImages.h"
#include "imagetools/processing/core/tests/ToolImages.h"

namespace {

using tool_testing::ReadAll;

class ImageToolLinearFilteringTest : public tool_testing::StoreTest {
protected:
    // Members live until the fixture's destructor, which runs after TearDown, so the image has to
    // be released by hand before the base class takes down its own part.
    void TearDown() override {
        image.reset();
        tool_testing::StoreTest::TearDown();
    }

    // A second call destroys the former image and points the same name at the new one, so a tool
    // checked against the former image must not be run afterwards.
    void UseImage(uint32_t width, uint32_t height) {
        image = StoredImage({{NDKind::X, width}, {NDKind::Y, height}}, 1, 8);
        WriteSamples<uint8_t>(*image, [](size_t) { return 100; });
        experiments.images[L"Exp/Image"] = image.get();
    }

    // The check's answer and its errors.
    std::pair<bool, CImageToolMessageList> Check(CImageTool_LinearFiltering& tool, int32_t type,
                                                 int32_t kernel, const std::vector<uint32_t>& directions) {
        // Each setter is itself an expectation, so a mistyped parameter name fails here instead of
        // leaving a default value in force unnoticed.
        CImageToolOperationParameter parameters = tool.GetParameterSet();
        EXPECT_TRUE(parameters.SetValueByName(L"Source_Image", CString(L"Exp/Image")));
        // The cast lets a test pass a number that is no valid filter type, such as 3.
        EXPECT_TRUE(parameters.SetValueByName(L"FilterTyp", EITLinearFilteringFilterTyp(type)));
        EXPECT_TRUE(parameters.SetValueByName(L"KernelSize", kernel));
        EXPECT_TRUE(parameters.SetValueByName(L"FilterDimDOFs", directions));
        EXPECT_TRUE(tool.SetParameters(parameters));
        CImageToolResult result;
        const bool valid = tool.CheckParameters(experiments, result);
        CImageToolMessageList errors;
        tool.GetErrors(errors);
        return {valid, errors};
    }

    // Holds plain pointers only; the image they lead to is owned by the member below.
    tool_testing::CNamedImages experiments;
    std::unique_ptr<CNDMultiDimImage> image;
};

TEST_F(ImageToolLinearFilteringTest, DirectionsTheImageLacksAreDropped) {
    UseImage(5, 5);
    CImageTool_LinearFiltering tool;
    const auto [valid, errors] = Check(tool, eITCSmoothFilter, 3, {NDKind::X, NDKind::Y, NDKind::Z});
    EXPECT_TRUE(valid);
    EXPECT_TRUE(errors.empty());
    // The check writes the reduced list back into the tool: Z is gone without an error, since X
    // and Y remain to filter along.
    EXPECT_EQ(tool.GetFilterDirections(), (std::vector<uint32_t>{NDKind::X, NDKind::Y}));
    CImageToolResult result;
    ASSERT_TRUE(tool.Run(result));
    // The result is the filtered image itself, as the image window takes it; away from the border a
    // flat image stays flat.
    CNDMultiDimImage* filtered = result.GetImage() ? result.GetImage()->AsMultiDimImage() : nullptr;
    ASSERT_NE(filtered, nullptr);
    const std::vector<uint8_t> samples = ReadAll<uint8_t>(*filtered);
    ASSERT_EQ(samples.size(), 25u);
    // Rows and columns 1 to 3 are the pixels whose 3 x 3 window lies wholly inside the 5 x 5
    // image; the border values are left open.
    for (size_t y = 1; y < 4; ++y)
        for (size_t x = 1; x < 4; ++x)
            EXPECT_EQ(samples[y * 5 + x], 100) << x << ", " << y;
}

TEST_F(ImageToolLinearFilteringTest, DirectionsNotLongerThanTheKernelAreErrors) {
    UseImage(8, 5);
    CImageTool_LinearFiltering tool;
    // X with 8 pixels is longer than the kernel of 5, but Y with 5 only equals it, so exactly one
    // error is due.
    const auto [valid, errors] = Check(tool, eITCSmoothFilter, 5, {NDKind::X, NDKind::Y});
    EXPECT_FALSE(valid);
    ASSERT_EQ(errors.size(), 1u);
    // The message says what would pass: a direction longer than the kernel, or a kernel shorter than it.
    CString expected;
    expected.Format(L"Size of %s-Dimension (5) is too small for the kernel of 5: it needs a size of at least 6, "
                    L"or a kernel smaller than 5",
                    CNDDegreeOfFreedom::GetName(NDKind::Y).GetString());
    EXPECT_EQ(errors[0].label, CString(L"Filter Directions"));
    EXPECT_EQ(errors[0].text, expected);
    // One more row is enough: 6 is greater than 5, which is the limit the message names.
    UseImage(8, 6);
    CImageTool_LinearFiltering passing;
    EXPECT_TRUE(Check(passing, eITCSmoothFilter, 5, {NDKind::X, NDKind::Y}).first);
}

TEST_F(ImageToolLinearFilteringTest, TypeAndKernelFaultsAreReportedTogether) {
    UseImage(8, 8);
    CImageTool_LinearFiltering tool;
    // Type 3 and kernel 0 are both wrong, and the first fault must not end the check before the
    // second is found. The type is reported first.
    const auto [valid, errors] = Check(tool, 3, 0, {NDKind::X});
    EXPECT_FALSE(valid);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, CString(L"No Valid Filtertyp"));
    EXPECT_EQ(errors[1].text, CString(L"Parameter must be greater than 0"));
    // An empty list of directions is refused, unlike a list from which only some directions are
    // dropped.
    CImageTool_LinearFiltering undirected;
    const auto [checked, messages] = Check(undirected, eITCSmoothFilter, 3, {});
    EXPECT_FALSE(checked);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CString(L"No Filter Direction set"));
}

} // namespace
