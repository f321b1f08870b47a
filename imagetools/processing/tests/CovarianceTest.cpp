/*
 * Checks the covariance, mean and principal components from CNDILAlgorithmCovMat against values
 * worked out independently, then runs the components once more through the CImageTool_PCA
 * descriptor. A vector here is one pixel's samples along the spectral dimension. Reference and
 * ExpectNear serve the covariance tests, while LineOfPixels supplies data whose main axis is known
 * in closed form to the component tests.
 */
#include "imagetools/processing/AlgorithmCovMat.h"
#include "imagetools/processing/ImageToolPrincipalComponents.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolOperationList.h"
#include "imagetools/framework/core/testing/NamedImages.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <cmath>

namespace {

using CovarianceTest = tool_testing::StoreTest;

// The population covariance of the vectors, mean first.
CLMatrix<double> Reference(const std::vector<std::vector<double>>& vectors) {
    const size_t n = vectors[0].size();
    std::vector<double> mean(n, 0.0);
    // The means must be complete before the second pass, which subtracts them. Both passes divide
    // by the number of vectors, not by one less, and the list must not be empty because its first
    // vector gives the size.
    for (const auto& v : vectors)
        for (size_t c = 0; c < n; ++c)
            mean[c] += v[c] / double(vectors.size());
    CLMatrix<double> covariance;
    covariance.Create(int32_t(n), int32_t(n));
    for (const auto& v : vectors)
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                covariance(int32_t(i), int32_t(j)) +=
                    (v[i] - mean[i]) * (v[j] - mean[j]) / double(vectors.size());
    return covariance;
}

// The sizes are asserted first so that no element outside the actual matrix is read. A failed
// assertion leaves only this helper, and the calling test goes on.
void ExpectNear(const CLMatrix<double>& actual, const CLMatrix<double>& expected) {
    ASSERT_EQ(actual.GetRows(), expected.GetRows());
    ASSERT_EQ(actual.GetColumns(), expected.GetColumns());
    for (int32_t i = 0; i < expected.GetRows(); ++i)
        for (int32_t j = 0; j < expected.GetColumns(); ++j)
            EXPECT_NEAR(actual(i, j), expected(i, j), 1e-9) << i << ", " << j;
}

TEST_F(CovarianceTest, MatchesATwoPassReferenceAlongTheSpectralDimension) {
    const struct {
        uint32_t spectralKind;
        uint32_t otherKind;
    } cases[] = {{NDKind::Channel, NDKind::Y}, {NDKind::Lambda, NDKind::Channel}};
    for (const auto& test : cases) {
        // 4 x 3 pixels of 3 samples each; the spectral samples are the slowest.
        const auto image = StoredImage({{NDKind::X, 4}, {test.otherKind, 3}, {test.spectralKind, 3}}, 2, 12);
        // The product of pixel and c gives the three channels the slopes 37, 50 and 63. Without it
        // they would differ by constants, and the covariance matrix would hold one value
        // throughout. The largest value is 895, well within 12 bits.
        const auto value = [](size_t pixel, size_t c) {
            return double((pixel * 37 + c * 101 + pixel * c * 13) % 4000);
        };
        // Sample 17 belongs to pixel 17 % 12 = 5 and spectral position 17 / 12 = 1, and holds 185
        // + 101 + 65 = 351.
        WriteSamples<uint16_t>(*image, [&](size_t i) { return value(i % 12, i / 12); });
        std::vector<std::vector<double>> vectors(12);
        for (size_t p = 0; p < 12; ++p)
            for (size_t c = 0; c < 3; ++c)
                vectors[p].push_back(value(p, c));
        double meanOfSecond = 0;
        for (const auto& v : vectors)
            meanOfSecond += v[1] / 12;
        // The whole block at once, and chunks shorter than the block.
        for (uint32_t chunk : {0u, 5u}) {
            CNDILAlgorithmCovMat algorithm;
            // A length of 5 divides neither the 4 pixels of a line nor the 12 of the plane, so
            // some chunk has to be a short one, and the result must not depend on that.
            algorithm.SetChunkLength(chunk);
            CLMatrix<double> covariance;
            ASSERT_TRUE(algorithm.ComputeCovariance(*image, covariance));
            ExpectNear(covariance, Reference(vectors));
            EXPECT_NEAR(algorithm.GetMean()(1, 0), meanOfSecond, 1e-9);
        }
    }
}

TEST_F(CovarianceTest, IdenticalVectorsGiveZeros) {
    const auto image = StoredImage({{NDKind::X, 5}, {NDKind::Channel, 2}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return i < 5 ? 40 : 90; });
    CNDILAlgorithmCovMat algorithm;
    // Five vectors of (40, 90) in chunks of 2 do not divide evenly, yet joining the chunks must
    // not leave a trace of variance.
    algorithm.SetChunkLength(2);
    CLMatrix<double> covariance;
    ASSERT_TRUE(algorithm.ComputeCovariance(*image, covariance));
    CLMatrix<double> zeros;
    zeros.Create(2, 2);
    ExpectNear(covariance, zeros);
    EXPECT_DOUBLE_EQ(algorithm.GetMean()(1, 0), 90.0);
}

} // namespace

namespace {

// Two channels along a line: (10 + 2t, 10 + t) for the pixels t = 0 ... 63.
std::unique_ptr<CNDMultiDimImage> LineOfPixels() {
    auto image = StoredImage({{NDKind::X, 16}, {NDKind::Y, 4}, {NDKind::Channel, 2}}, 1, 8);
    // The first 64 samples are channel 0 and reach 136, the rest are channel 1 and reach 73. From
    // pixel to pixel the vector moves by (2, 1), so all the variance lies on that one axis.
    WriteSamples<uint8_t>(*image, [](size_t i) { return i < 64 ? 10 + 2 * i : 10 + i % 64; });
    return image;
}

} // namespace

TEST_F(CovarianceTest, OneComponentFollowsTheLineOfThePixels) {
    const auto image = LineOfPixels();
    CIToolCtrl_ProgressCreater creator;
    CNDILAlgorithmCovMat algorithm;
    algorithm.SetProgress(creator.GetRootProgress());
    std::unique_ptr<CNDMultiDimImage> components;
    CLMatrix<double> transform;
    ASSERT_TRUE(algorithm.ComputePrincipalComponents(*image, components, 1, transform));
    ASSERT_EQ(transform.GetRows(), 1);
    ASSERT_EQ(transform.GetColumns(), 2);
    // The axis (2, 1) / sqrt 5, turned so that the mean projects positive.
    EXPECT_NEAR(transform(0, 0), 2 / std::sqrt(5.0), 1e-9);
    EXPECT_NEAR(transform(0, 1), 1 / std::sqrt(5.0), 1e-9);
    // The component matrix counts rows and columns from 1, the transform from 0, so both name the
    // same element.
    EXPECT_NEAR(algorithm.GetComponentMatrix().Get(1, 2), transform(0, 1), 1e-12);
    EXPECT_NEAR(creator.GetRootProgress()->GetFraction(), 1.0, 1e-9);

    ASSERT_NE(components, nullptr);
    EXPECT_EQ(GetImageChannelCount(components.get()), 1);
    const auto samples = tool_testing::ReadAll<uint8_t>(*components);
    ASSERT_EQ(samples.size(), 64u);
    // Pixel t projects to (30 + 5t) / sqrt 5, which is linear in t. Stretched over a byte, pixel
    // 21 becomes 85 and pixel 63 becomes 255; the tolerance leaves room for rounding.
    for (size_t t = 0; t < samples.size(); ++t)
        EXPECT_NEAR(samples[t], t * 255.0 / 63, 2.0) << t;
}

TEST_F(CovarianceTest, AllComponentsRotateTheMeanOntoTheDiagonal) {
    const auto image = LineOfPixels();
    for (int32_t k : {2, 5}) {
        CNDILAlgorithmCovMat algorithm;
        std::unique_ptr<CNDMultiDimImage> components;
        CLMatrix<double> transform;
        ASSERT_TRUE(algorithm.ComputePrincipalComponents(*image, components, k, transform));
        // k is cut to the two channels; the rows are orthonormal.
        ASSERT_EQ(transform.GetRows(), 2);
        const CLMatrix<double> mean = algorithm.GetMean();
        double projected[2] = {};
        for (int32_t i = 0; i < 2; ++i) {
            for (int32_t j = 0; j < 2; ++j) {
                double product = 0;
                for (int32_t c = 0; c < 2; ++c)
                    product += transform(i, c) * transform(j, c);
                EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-9);
            }
            for (int32_t c = 0; c < 2; ++c)
                projected[i] += transform(i, c) * mean(c, 0);
        }
        EXPECT_GT(projected[0], 0.0);
        // The mean is (73, 41.5), of length about 83.97. Orthonormal rows keep that length, so two
        // equal projections are each 83.97 / sqrt 2, about 59.38.
        EXPECT_NEAR(projected[0], projected[1], 1e-9);
        ASSERT_NE(components, nullptr);
        EXPECT_EQ(GetImageChannelCount(components.get()), 2);
    }
}

TEST_F(CovarianceTest, AnImageWithoutVectorsHasNoComponents) {
    // With X and Y alone there is no spectral dimension to take vectors from.
    const auto plane = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8);
    CNDILAlgorithmCovMat algorithm;
    std::unique_ptr<CNDMultiDimImage> components;
    CLMatrix<double> transform;
    EXPECT_FALSE(algorithm.ComputePrincipalComponents(*plane, components, 1, transform));
    EXPECT_EQ(components, nullptr);
}

TEST_F(CovarianceTest, TheDescriptorRunsTheComponentsWithItsProgress) {
    const auto image = LineOfPixels();
    tool_testing::CNamedImages experiments;
    experiments.images[L"Exp/Image"] = image.get();
    const CImageToolOperationList operations(nullptr, L"");
    // The list keeps the tool, so the pointer holds only while operations lives. The cast gives
    // null both for an unknown id and for a tool of another type.
    auto* tool = dynamic_cast<CImageTool_PCA*>(operations.FindById(CImageTool_PCA::kToolId));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetName(), CString(L"PrincipleComponentAnalysis"));
    // The set is edited as a copy and takes effect through SetParameters. CheckParameters then
    // looks the image up by its name, and has to come before Run.
    CImageToolOperationParameter parameters = tool->GetParameterSet();
    ASSERT_TRUE(parameters.SetValueByName(L"Source_Image", CString(L"Exp/Image")));
    ASSERT_TRUE(parameters.SetValueByName(L"NumberOfPrincipleComponents", 2));
    ASSERT_TRUE(tool->SetParameters(parameters));
    CIToolCtrl_ProgressCreater creator;
    tool->SetProgressContext(creator.GetRootProgress());
    CImageToolResult result;
    ASSERT_TRUE(tool->CheckParameters(experiments, result));
    ASSERT_TRUE(tool->Run(result));
    EXPECT_TRUE(result.IsComplete());
    const CNDMultiDimImage* components = result.GetImage() ? result.GetImage()->AsMultiDimImage() : nullptr;
    ASSERT_NE(components, nullptr);
    EXPECT_EQ(GetImageChannelCount(components), 2);
    EXPECT_EQ(tool->GetTransform().GetRows(), 2);
    EXPECT_NEAR(creator.GetRootProgress()->GetFraction(), 1.0, 1e-9);

    // Without a known source image there is nothing to run.
    ASSERT_TRUE(parameters.SetValueByName(L"Source_Image", CString(L"Exp/Other")));
    ASSERT_TRUE(tool->SetParameters(parameters));
    EXPECT_FALSE(tool->CheckParameters(experiments, result));
}
