/*
 * Runs the channel cross-talk tool on small synthetic images, once with a matrix supplied by hand
 * and once with a matrix the tool works out itself. The fixture registers images under a name, and
 * each tool finds its input through that name in the Source_Image parameter. For the lambda scan,
 * the expected matrix is built by calling the component analysis and the identification directly,
 * then compared with the matrix the tool leaves in its parameters.
 */
#include "imagetools/framework/ImageToolSpectral.h"

#include "imagetools/framework/CrossTalkIdentification.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/tests/DescriptorTesting.h"
#include "imagetools/processing/AlgorithmCovMat.h"

#include <cmath>

namespace {

using descriptor_testing::Messages;

// The height must stay 16 rows times the three stains, or StainAt leaves rows without a stain or
// cuts a band off.
constexpr uint32_t kWidth = 64, kHeight = 48, kWavelengths = 6;
// Row l is each stain's emission at wavelength l.
constexpr double kSpectra[kWavelengths][3] = {{0.60, 0.10, 0.02}, {0.30, 0.25, 0.05}, {0.07, 0.40, 0.10},
                                              {0.02, 0.20, 0.25}, {0.01, 0.04, 0.38}, {0.00, 0.01, 0.20}};

// Stain k fills rows 16k to 16k + 15 with an intensity rising from 0 to 255 along x.
double StainAt(uint32_t x, uint32_t y, uint32_t stain) {
    // The divisor is kWidth - 1, so the ramp ends exactly at 255: x = 63 gives 63 * 255 / 63 =
    // 255.
    return y / 16 == stain ? std::round(x * 255.0 / (kWidth - 1)) : 0.0;
}

class ImageToolSpectralTest : public descriptor_testing::DescriptorTest {
protected:
    static CChannelCrossTalkManipulationMatrix Identity(int32_t size) {
        CChannelCrossTalkManipulationMatrix matrix(size, size);
        matrix.SetIdentity();
        return matrix;
    }
    CNDMultiDimImage& AddLambdaScan() {
        return AddImage(L"Lambda",
                        {{NDKind::X, kWidth}, {NDKind::Y, kHeight}, {NDKind::Lambda, kWavelengths}},
                        [](size_t i) {
                            // X runs fastest, then y, then wavelength. One plane holds 64 * 48 =
                            // 3072 samples, so i = 3072 is x = 0, y = 0 at wavelength 1.
                            const uint32_t x = uint32_t(i % kWidth), y = uint32_t(i / kWidth % kHeight),
                                           l = uint32_t(i / (kWidth * kHeight));
                            double value = 0;
                            // The bands do not overlap, so at most one term is non-zero. The
                            // largest sample is 0.60 * 255 = 153, which fits 8 bits.
                            for (uint32_t k = 0; k < 3; ++k)
                                value += kSpectra[l][k] * StainAt(x, y, k);
                            return uint8_t(std::lround(value));
                        });
    }
};

TEST_F(ImageToolSpectralTest, AMatrixGivenByHandNeedsAColumnPerChannel) {
    AddImage(L"Three", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 3}},
             [](size_t i) { return uint8_t(i); });
    AddImage(L"Four", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 4}});
    // The identity has three columns: it suits the three channels of the first image and is
    // refused for the four of the second.
    const std::pair<const wchar_t*, Messages> cases[] = {
        {L"Three", {}}, {L"Four", {{L"Source Image", L"Image can't processed with the current matrix"}}}};
    for (const auto& [name, expected] : cases) {
        CImageTool_ChannelCrossTalkManipulation tool;
        Set(tool, std::pair{L"Source_Image", CString(name)},
            std::pair{L"TracingMethod", e_ITCManualMatrixInput}, std::pair{L"Matrix", Identity(3)});
        EXPECT_EQ(Check(tool), (std::pair{expected.empty(), expected})) << CString(name).ToUtf8();
    }
    // Manual input without a matrix must fail in the check, before anything runs.
    CImageTool_ChannelCrossTalkManipulation unset;
    Set(unset, std::pair{L"Source_Image", CString(L"Three")},
        std::pair{L"TracingMethod", e_ITCManualMatrixInput});
    EXPECT_EQ(Check(unset), (std::pair{false, Messages{{L"Matrix", L"No valid matrix"}}}));

    CImageTool_ChannelCrossTalkManipulation manual;
    Set(manual, std::pair{L"Source_Image", CString(L"Three")},
        std::pair{L"TracingMethod", e_ITCManualMatrixInput}, std::pair{L"Matrix", Identity(3)});
    CImageToolResult result;
    CNDMultiDimImage* unmixed = CheckAndRun(manual, result);
    ASSERT_NE(unmixed, nullptr);
    // The channel count is unchanged by a square matrix: 4 * 4 * 3 = 48 samples.
    EXPECT_EQ(tool_testing::ReadAll<uint8_t>(*unmixed).size(), 48u);
}

TEST_F(ImageToolSpectralTest, ALambdaScanPublishesTheIdentifiedMatrixTimesItsPrincipalComponents) {
    CNDMultiDimImage& scan = AddLambdaScan();
    CNDILAlgorithmCovMat algorithm;
    std::unique_ptr<CNDMultiDimImage> components;
    CLMatrix<double> transform, identified;
    ASSERT_TRUE(algorithm.ComputePrincipalComponents(scan, components, 3, transform));
    ASSERT_TRUE(IdentifyCrossTalkMatrix(components.get(), 0, 3, nullptr, identified));
    // The transform takes 6 wavelengths to 3 components and the identified matrix takes 3
    // components to 3 stains, so the product is 3 x 6 and applies straight to the scan.
    const CLMatrix<double> expected = identified * transform;
    components.reset();

    CImageTool_ChannelCrossTalkManipulation tool;
    Set(tool, std::pair{L"Source_Image", CString(L"Lambda")}, std::pair{L"StainNumber", 3});
    CImageToolResult result;
    CNDMultiDimImage* unmixed = CheckAndRun(tool, result);
    ASSERT_NE(unmixed, nullptr);
    CChannelCrossTalkManipulationMatrix published;
    ASSERT_TRUE(tool.GetParameters().GetValueByName(L"Matrix", published));
    int32_t columns = 0, rows = 0;
    // GetSize fills the columns first, while the comparison below puts the rows first.
    published.GetSize(columns, rows);
    ASSERT_EQ(std::pair(rows, columns), std::pair(3, int32_t(kWavelengths)));
    // The published matrix counts rows and columns from 1, the expected one from 0.
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column)
            EXPECT_NEAR(published.Get(row + 1, column + 1), expected(row, column), 1e-9) << row << column;
    // One channel per stain, the wavelengths gone.
    const CImageAnalyser shape(unmixed);
    uint32_t stride = 0, channels = 0;
    EXPECT_TRUE(shape.GetDimensionStrideAndSize(NDKind::Channel, stride, channels));
    EXPECT_EQ(channels, 3u);
    EXPECT_EQ(shape.GetDimensionIndex(NDKind::Lambda), -1);
}

} // namespace
