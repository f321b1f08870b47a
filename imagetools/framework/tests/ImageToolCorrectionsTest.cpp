/*
 * Puts six correction tools through small images and compares the verdict, the error messages and,
 * where it matters, the settings or samples that come out. The cases share one path: AddImage
 * stores an image under a name, Set hands that name and other parameters to a tool, and Check
 * returns the verdict with the errors, while CheckAndRun also yields the result image. Getters
 * such as GetGamma are read after the check, because the check settles the values they return.
 */
#include "imagetools/framework/ImageToolCorrections.h"

#include "imagetools/framework/tests/DescriptorTesting.h"

namespace {

using descriptor_testing::Messages;
using tool_testing::ReadAll;

class ImageToolCorrectionsTest : public descriptor_testing::DescriptorTest {};

// A slice passes only if both axes are powers of two: 512 x 256 is 2^9 by 2^8, and 1 x 1 counts as
// 2^0. 512 x 300 fails on Y and 3 x 4 fails on X, so testing a single axis would let one of them
// through.
TEST_F(ImageToolCorrectionsTest, WaveletSlicesMustBePowersOfTwoAlongBothAxes) {
    const std::pair<std::pair<uint32_t, uint32_t>, bool> cases[] = {
        {{512, 256}, true}, {{512, 300}, false}, {{1, 1}, true}, {{3, 4}, false}};
    for (const auto& [size, expected] : cases) {
        SCOPED_TRACE(size.second);
        // Each turn stores its image under the same name, and the expected verdicts hold only if
        // the tool finds the latest one.
        AddImage(L"Slice", {{NDKind::X, size.first}, {NDKind::Y, size.second}});
        CImageTool_Wavelet_Denoising tool;
        Set(tool, std::pair{L"Source_Image", CString(L"Slice")});
        const auto [valid, errors] = Check(tool);
        EXPECT_EQ(valid, expected);
        EXPECT_EQ(errors, (expected ? Messages{}
                                    : Messages{{L"Source_Image",
                                                L"The slice dimensions need to have a size of 2^n ."}}));
    }
    // With T in place of Y there is no slice to measure, so the message is about the dimensions,
    // although both sizes are 8 and thus powers of two.
    AddImage(L"Series", {{NDKind::X, 8}, {NDKind::T, 8}});
    CImageTool_Wavelet_Denoising timed;
    Set(timed, std::pair{L"Source_Image", CString(L"Series")});
    EXPECT_EQ(Check(timed).second, (Messages{{L"Source_Image", L"Image has no valid dimensions."}}));
    // Zero needs its own answer, because the common bit test n & (n - 1) == 0 holds for 0 as well.
    EXPECT_FALSE(CImageTool_Wavelet_Denoising::IsPowerOfTwo(0));
}

TEST_F(ImageToolCorrectionsTest, GammaGoesToEveryChannelUnlessAChannelHasItsOwn) {
    AddImage(L"Three", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 3}},
             [](size_t i) { return uint8_t(i); });
    CImageTool_GammaCorrection tool;
    // A negative gamma is no error: the check passes and puts 1.0 in its place, both for the
    // common value and for each of the three channels.
    Set(tool, std::pair{L"Source_Image", CString(L"Three")}, std::pair{L"Gamma", -2.0});
    EXPECT_TRUE(Check(tool).first);
    EXPECT_EQ(tool.GetChannelGammas(), (std::deque<double>{1.0, 1.0, 1.0}));
    EXPECT_DOUBLE_EQ(tool.GetGamma(), 1.0);

    // The number in Channel_1 counts from zero, so 2.0 lands in the second entry while channels 0
    // and 2 fall back to the common 0.5.
    CLSubject channels(true);
    channels.AddParamTyped(L"Channel_1", 2.0);
    Set(tool, std::pair{L"Gamma", 0.5}, std::pair{L"Channels", channels});
    CImageToolResult result;
    CNDMultiDimImage* corrected = CheckAndRun(tool, result);
    EXPECT_EQ(tool.GetChannelGammas(), (std::deque<double>{0.5, 2.0, 0.5}));
    ASSERT_NE(corrected, nullptr);
    // 4 x 4 pixels in 3 channels of one byte give 48 samples.
    EXPECT_EQ(ReadAll<uint8_t>(*corrected).size(), 48u);

    AddImage(L"Grey", {{NDKind::X, 4}, {NDKind::Y, 4}});
    CImageTool_GammaCorrection grey;
    Set(grey, std::pair{L"Source_Image", CString(L"Grey")});
    EXPECT_EQ(Check(grey), (std::pair{false, Messages{{L"Gamma", L"No gamma value specified"}}}));
}

TEST_F(ImageToolCorrectionsTest, TheLevellingThresholdBecomesAFractionOfTheTwelveBitRange) {
    AddImage(L"Map", {{NDKind::X, 4}, {NDKind::Y, 4}});
    // Thresholds outside 0 to 4095 are clamped, not refused: 8190 gives 1.0 and -10 gives 0.0.
    const std::pair<int32_t, double> cases[] = {{4095, 1.0}, {8190, 1.0}, {-10, 0.0}, {0, 0.0}};
    for (const auto& [threshold, fraction] : cases) {
        CImageTool_AmplitudeFitting tool;
        Set(tool, std::pair{L"Source_Image", CString(L"Map")}, std::pair{L"Threshold", threshold});
        EXPECT_TRUE(Check(tool).first);
        EXPECT_NEAR(tool.GetRelativeThreshold(), fraction, 1e-12) << threshold;
    }
    // The middle value pins the divisor: 2048 / 4095 is about 0.50012, while dividing by 4096
    // would give 0.5 and miss the tolerance of 1e-12.
    CImageTool_AmplitudeFitting half;
    Set(half, std::pair{L"Source_Image", CString(L"Map")}, std::pair{L"Threshold", 2048});
    EXPECT_TRUE(Check(half).first);
    EXPECT_NEAR(half.GetRelativeThreshold(), 2048.0 / 4095.0, 1e-12);
}

TEST_F(ImageToolCorrectionsTest, OnlyTheNamedConverterOptionsAndBaselineTypesPass) {
    AddImage(L"Plane", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 1}});
    // The values -1 and 3 lie on either side of the accepted ones; the cast below lets them reach
    // the check as enum values.
    for (const int32_t option : {0, 2, 3, -1}) {
        CImageTool_BitConverter tool;
        Set(tool, std::pair{L"Source_Image", CString(L"Plane")},
            std::pair{L"ConverterOption", EITBitConverterOptionTyp(option)});
        const bool expected = option == 0 || option == 2;
        EXPECT_EQ(
            Check(tool),
            (std::pair{expected, expected ? Messages{}
                                          : Messages{{L"ConverterOption", L"Parameter has no valid value"}}}))
            << option;
    }
    for (const int32_t type : {0, 1, 2, 3, -1}) {
        CImageTool_BaseLineCor tool;
        Set(tool, std::pair{L"Source_Image", CString(L"Plane")}, std::pair{L"OperationTyp", type});
        const bool expected = type >= 0 && type <= 2;
        EXPECT_EQ(
            Check(tool),
            (std::pair{expected,
                       expected ? Messages{} : Messages{{L"OperationTyp", L"Parameter has no valid value"}}}))
            << type;
    }
}

// Subtracting its own minimum makes each channel start at 0. One minimum of 12 for the whole image
// would leave channel 1 starting at 28.
TEST_F(ImageToolCorrectionsTest, TheBaselineOfEachChannelIsItsMinimum) {
    // Channel 0 runs from 12, channel 1 from 40.
    AddImage(L"Two", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}},
             [](size_t i) { return uint8_t(i < 64 ? 12 + i : 40 + (i - 64)); });
    CImageTool_BaseLineCor tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Two")});
    CImageToolResult result;
    CNDMultiDimImage* corrected = CheckAndRun(tool, result);
    ASSERT_NE(corrected, nullptr);
    const std::vector<uint8_t> samples = ReadAll<uint8_t>(*corrected);
    ASSERT_EQ(samples.size(), 128u);
    // Channel is the outermost axis, so channel 1 begins at sample 64. Sample 64 + i was 40 + i
    // and must come back as i.
    for (size_t i = 0; i < 64; ++i) {
        ASSERT_EQ(samples[i], i) << i;
        ASSERT_EQ(samples[64 + i], i) << i;
    }
}

TEST_F(ImageToolCorrectionsTest, ThePhaseCorrectionNeedsAPlane) {
    AddImage(L"Line", {{NDKind::X, 16}});
    CImageTool_PhaseCorrection line;
    Set(line, std::pair{L"Source_Image", CString(L"Line")});
    EXPECT_EQ(Check(line), (std::pair{false, Messages{{L"Source_Image", L"No Valid Image"}}}));

    AddImage(L"Plane", {{NDKind::X, 16}, {NDKind::Y, 4}, {NDKind::Channel, 1}},
             [](size_t i) { return uint8_t(i); });
    CImageTool_PhaseCorrection plane;
    Set(plane, std::pair{L"Source_Image", CString(L"Plane")}, std::pair{L"Displacement", 2});
    CImageToolResult result;
    EXPECT_NE(CheckAndRun(plane, result), nullptr);
}

} // namespace
