#include "imagetools/processing/AlgorithmCovMat.h"

#include "imagetools/processing/core/tests/ToolImages.h"

namespace {

using CovarianceTest = tool_testing::StoreTest;

// The population covariance of the vectors, mean first.
CLMatrix<double> Reference(const std::vector<std::vector<double>>& vectors) {
    const size_t n = vectors[0].size();
    std::vector<double> mean(n, 0.0);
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
        const auto value = [](size_t pixel, size_t c) {
            return double((pixel * 37 + c * 101 + pixel * c * 13) % 4000);
        };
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
    algorithm.SetChunkLength(2);
    CLMatrix<double> covariance;
    ASSERT_TRUE(algorithm.ComputeCovariance(*image, covariance));
    CLMatrix<double> zeros;
    zeros.Create(2, 2);
    ExpectNear(covariance, zeros);
    EXPECT_DOUBLE_EQ(algorithm.GetMean()(1, 0), 90.0);
}

} // namespace
