#include "imagetools/processing/ChannelCrossTalkAlg.h"

#include <gtest/gtest.h>

namespace {

// A matrix of the rows, counted from 1 as the matrix addresses them.
CChannelCrossTalkManipulationMatrix Matrix(const std::vector<std::vector<double>>& rows) {
    CChannelCrossTalkManipulationMatrix matrix(int32_t(rows[0].size()), int32_t(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            matrix.Set(int32_t(r + 1), int32_t(c + 1), rows[r][c]);
    return matrix;
}

// Measures and then writes output channel k of one line of pixels whose channels lie one line apart.
template <typename T>
std::vector<T> MeasureAndWrite(CChannelCrossTalkAlg& alg, const CChannelCrossTalkManipulationMatrix& matrix,
                               const std::vector<T>& input, int32_t channels, int32_t k,
                               bool allowNegative = false) {
    const int32_t length = int32_t(input.size()) / channels;
    int32_t columns = 0, rows = 0;
    matrix.GetSize(columns, rows);
    std::vector<T> output(static_cast<size_t>(length));
    for (bool measure : {true, false}) {
        EXPECT_TRUE(alg.Setup(matrix, {length, channels}, {length, rows}, length, 1, 1, measure, true,
                              allowNegative));
        EXPECT_TRUE(alg.ProcessLine(output.data(), input.data(), k));
    }
    return output;
}

TEST(ChannelCrossTalkAlgTest, TheMeasuredRangeIsStretchedOverTheOutput) {
    TCChannelCrossTalkTemplate<uint8_t> alg(8);
    // Channel 0 spans 10 to 200; channel 1 is constant.
    const std::vector<uint8_t> input{10, 105, 200, 50, 50, 50};
    const auto identity = Matrix({{1, 0}, {0, 1}});
    EXPECT_EQ(MeasureAndWrite(alg, identity, input, 2, 0), (std::vector<uint8_t>{0, 127, 255}));
    EXPECT_EQ(MeasureAndWrite(alg, identity, input, 2, 1), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(ChannelCrossTalkAlgTest, NegativeSumsShiftDownward) {
    // A sum of -1 stays -1 after the fixed-point shift, so a kept negative result widens the range.
    TCChannelCrossTalkTemplate<uint8_t> alg(8);
    const auto matrix = Matrix({{-1.0 / 4096}});
    const std::vector<uint8_t> input{1, 0};
    EXPECT_EQ(MeasureAndWrite(alg, matrix, input, 1, 0, true), (std::vector<uint8_t>{0, 255}));
    // Without negatives both are 0: a constant output.
    EXPECT_EQ(MeasureAndWrite(alg, matrix, input, 1, 0, false), (std::vector<uint8_t>{0, 0}));
}

TEST(ChannelCrossTalkAlgTest, WideSamplesWithLargeCoefficientsDoNotOverflow) {
    // 65535 x 20 x 4096 is beyond 32 bits; the order of the results survives.
    TCChannelCrossTalkTemplate<uint16_t> alg(16);
    const std::vector<uint16_t> input{0, 30000, 65535};
    EXPECT_EQ(MeasureAndWrite(alg, Matrix({{20}}), input, 1, 0), (std::vector<uint16_t>{0, 30000, 65535}));
}

TEST(ChannelCrossTalkAlgTest, LongInterleavedLinesMatchTheSumPixelByPixel) {
    // 3000 pixels (several tiles) of two interleaved 16-bit channels, output into every second sample;
    // both the 32-bit sums (small coefficients) and the 64-bit ones (large) are taken.
    constexpr int32_t kLength = 3000;
    std::vector<uint16_t> input(2 * kLength);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = uint16_t((i * 7919) % 65536);
    for (const double scale : {1.0, 40.0}) {
        const auto matrix = Matrix({{0.75 * scale, -0.5 * scale}});
        const int64_t first = int64_t(0.75 * scale * 4096), second = int64_t(-0.5 * scale * 4096);
        std::vector<int64_t> expected(kLength);
        int64_t low = 65535, high = 0;
        for (size_t p = 0; p < expected.size(); ++p) {
            expected[p] = std::max<int64_t>((input[2 * p] * first + input[2 * p + 1] * second) >> 12, 0);
            low = std::min(low, expected[p]);
            high = std::max(high, expected[p]);
        }
        TCChannelCrossTalkTemplate<uint16_t> alg(16);
        std::vector<uint16_t> output(2 * kLength, 7);
        for (bool measure : {true, false}) {
            ASSERT_TRUE(alg.Setup(matrix, {1, 2}, {1, 1}, kLength, 2, 2, measure, true, false));
            ASSERT_TRUE(alg.ProcessLine(output.data(), input.data(), 0));
        }
        for (size_t p = 0; p < expected.size(); ++p) {
            ASSERT_EQ(output[2 * p], uint16_t(double(expected[p] - low) * (65535.0 / double(high - low))))
                << scale << ", " << p;
            ASSERT_EQ(output[2 * p + 1], 7) << p;
        }
    }
}

TEST(ChannelCrossTalkAlgTest, ABackgroundShorterThanTheChannelsLeavesTheRestUnshifted) {
    TCChannelCrossTalkTemplate<uint8_t> alg(8);
    const auto sum = Matrix({{1, 1}});
    ASSERT_TRUE(alg.Setup(sum, {3, 2}, {3, 1}, 3, 1, 1, true, false, false));
    // A background for channel 0 only: 3 and 4 fall below it and become 0, 10 becomes 5.
    CLMatrix<double> background;
    background.Create(1, 1);
    background(0, 0) = 5;
    alg.SetBackground(background);
    const std::vector<uint8_t> input{3, 10, 4, 0, 0, 0};
    EXPECT_EQ(MeasureAndWrite(alg, sum, input, 2, 0), (std::vector<uint8_t>{0, 255, 0}));
    alg.FreeBackground();
    EXPECT_EQ(MeasureAndWrite(alg, sum, input, 2, 0), (std::vector<uint8_t>{0, 255, 36}));
}

TEST(ChannelCrossTalkAlgTest, AMatrixThatDoesNotCoverTheChannelsIsRefused) {
    TCChannelCrossTalkTemplate<uint8_t> alg(8);
    const auto small = Matrix({{1, 0}, {0, 1}});
    EXPECT_FALSE(alg.Setup(small, {1, 3}, {1, 2}, 1, 3, 1, true, false, false));
    EXPECT_FALSE(alg.Setup(small, {1, 2}, {1, 3}, 1, 2, 1, true, false, false));
    uint8_t out = 0;
    const uint8_t in[3] = {};
    EXPECT_FALSE(alg.ProcessLine(&out, in, 0));
    const CChannelCrossTalkManipulationMatrix wide(101, 1);
    EXPECT_FALSE(alg.Setup(wide, {1, 101}, {1, 1}, 1, 101, 1, true, false, false));
    EXPECT_TRUE(alg.Setup(small, {1, 2}, {1, 2}, 1, 2, 1, true, false, false));
    EXPECT_FALSE(alg.ProcessLine(&out, in, 2));
}

} // namespace
