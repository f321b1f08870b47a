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
