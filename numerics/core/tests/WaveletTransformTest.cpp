/*
 * Checks a separable periodic wavelet transform over one or more axes with Haar, four-tap and
 * biorthogonal filters. The forward direction is compared with hand-worked numbers, with separate
 * one-dimensional passes and with a directly written convolution; the inverse must then bring the
 * input back. The last size in the list is the contiguous axis. Refused shapes must leave the
 * output buffer as it was.
 */
#include "numerics/core/WaveletTransform.h"

#include "platform/testing/HermeticTest.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

class WaveletTransformTest : public platform::testing::HermeticTest {};

// The roots stand before the tables that use them because constants in one source file are
// initialised in order of declaration.
const double kRoot2 = std::sqrt(2.0);
const double kHaar[] = {1 / kRoot2, 1 / kRoot2};
const double kRoot3 = std::sqrt(3.0);
// The orthogonal four-tap filter of two vanishing moments.
const double kFourTap[] = {(1 + kRoot3) / (4 * kRoot2), (3 + kRoot3) / (4 * kRoot2),
                           (3 - kRoot3) / (4 * kRoot2), (1 - kRoot3) / (4 * kRoot2)};
// The biorthogonal 5/3 pair, padded to even lengths.
const double kAnalysis53[] = {-kRoot2 / 8, kRoot2 / 4, 3 * kRoot2 / 4, kRoot2 / 4, -kRoot2 / 8, 0};
// The leading zero pads three taps to four, so the taps sit one place later; the filter's offsets
// have to suit this padding.
const double kSynthesis53[] = {0, 1 / (2 * kRoot2), 1 / kRoot2, 1 / (2 * kRoot2)};

// An orthogonal filter uses one table for both analysis and synthesis. The biorthogonal filter
// needs two tables and a non-zero offset to line them up.
const SWaveletFilter kHaarFilter{kHaar, 2, kHaar, 2, 0, 0, 0, 0};
const SWaveletFilter kFourTapFilter{kFourTap, 4, kFourTap, 4, 0, 0, 0, 0};
const SWaveletFilter kBiorthogonalFilter{kAnalysis53, 6, kSynthesis53, 4, 0, 0, 0, 2};

// The fixed seed makes each run see the same samples.
std::vector<float> RandomSamples(size_t count, uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-1, 1);
    std::vector<float> samples(count);
    for (float& sample : samples)
        sample = value(generator);
    return samples;
}

// Transforms in place: the same buffer is passed as input and output.
bool Transform(std::vector<float>& data, std::vector<int32_t> sizes, int32_t direction,
               const SWaveletFilter& filter) {
    return TransformWaveletND(data.data(), sizes.data(), int32_t(sizes.size()), direction, kWaveletSeparable,
                              filter, data.data());
}

TEST_F(WaveletTransformTest, HaarPairOnTwoSamples) {
    const std::vector<float> input = {3, 7};
    std::vector<float> output(2);
    const int32_t size = 2;
    ASSERT_TRUE(TransformWaveletND(input.data(), &size, 1, kWaveletForward, kWaveletSeparable, kHaarFilter,
                                   output.data()));
    // The low output is (3 + 7)/√2 and the high one (7 - 3)/√2, so the high part is the second
    // sample less the first.
    EXPECT_FLOAT_EQ(output[0], float(10 / kRoot2));
    EXPECT_FLOAT_EQ(output[1], float(4 / kRoot2));
    ASSERT_TRUE(Transform(output, {2}, kWaveletInverse, kHaarFilter));
    EXPECT_FLOAT_EQ(output[0], 3);
    EXPECT_FLOAT_EQ(output[1], 7);
}

TEST_F(WaveletTransformTest, ContiguousAxisGoesFirst) {
    const std::vector<float> input = RandomSamples(32, 1);
    std::vector<float> expected = input;
    // Builds the expected result by hand: each contiguous row of 8 is transformed to its last
    // level, then each column of 4 on the row results.
    for (int32_t row = 0; row < 4; ++row) {
        std::vector<float> line(expected.begin() + row * 8, expected.begin() + row * 8 + 8);
        ASSERT_TRUE(Transform(line, {8}, kWaveletForward, kFourTapFilter));
        std::copy(line.begin(), line.end(), expected.begin() + row * 8);
    }
    for (int32_t column = 0; column < 8; ++column) {
        std::vector<float> line = {expected[size_t(column)], expected[size_t(8 + column)],
                                   expected[size_t(16 + column)], expected[size_t(24 + column)]};
        ASSERT_TRUE(Transform(line, {4}, kWaveletForward, kFourTapFilter));
        for (int32_t row = 0; row < 4; ++row)
            expected[size_t(row * 8 + column)] = line[size_t(row)];
    }
    std::vector<float> output = input;
    ASSERT_TRUE(Transform(output, {4, 8}, kWaveletForward, kFourTapFilter));
    // Compared exactly, not within a tolerance: swapping the axes would give the same result in
    // theory but round differently in float.
    EXPECT_EQ(output, expected);
    // An axis of size 1 is left alone.
    std::vector<float> padded = input;
    ASSERT_TRUE(Transform(padded, {1, 4, 1, 8}, kWaveletForward, kFourTapFilter));
    EXPECT_EQ(padded, expected);
}

TEST_F(WaveletTransformTest, FirstLevelIsAPeriodicConvolution) {
    for (const SWaveletFilter* filter : {&kFourTapFilter, &kBiorthogonalFilter}) {
        const int32_t n = 16;
        const std::vector<float> input = RandomSamples(n, 2);
        std::vector<float> output = input;
        ASSERT_TRUE(Transform(output, {n}, kWaveletForward, *filter));
        // Later levels touch only the low half: the high half is the first level's.
        for (int32_t i = 0; i < n / 2; ++i) {
            double high = 0;
            const int32_t taps = filter->lowSynthesisCount;
            for (int32_t k = 0; k < taps; ++k) {
                // The second modulo step wraps negative indexes, because % keeps the sign in C++:
                // with n = 16, an index of -2 becomes 14.
                const int32_t index = ((2 * i + k - filter->analysisHighOffset) % n + n) % n;
                // The high-pass taps are the synthesis low-pass taps reversed with alternating
                // signs, starting with minus. For Haar taps this would give (x1 - x0)/√2.
                high += (k % 2 == 0 ? -1 : 1) * filter->lowSynthesis[taps - 1 - k] * input[size_t(index)];
            }
            EXPECT_NEAR(output[size_t(n / 2 + i)], high, 1e-6) << i;
        }
    }
}

TEST_F(WaveletTransformTest, InverseRestoresTheInput) {
    for (const SWaveletFilter* filter : {&kHaarFilter, &kFourTapFilter, &kBiorthogonalFilter}) {
        const std::vector<float> input = RandomSamples(16 * 8 * 32, 3);
        std::vector<float> data = input;
        ASSERT_TRUE(Transform(data, {16, 8, 32}, kWaveletForward, *filter));
        // Without this check, a transform that did nothing in either direction would pass the
        // round trip.
        EXPECT_NE(data, input);
        ASSERT_TRUE(Transform(data, {16, 8, 32}, kWaveletInverse, *filter));
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR(data[i], input[i], 1e-5) << i;
    }
}

TEST_F(WaveletTransformTest, BadShapesLeaveTheOutputUntouched) {
    const std::vector<float> input(64, 1.0f);
    const std::vector<int32_t> many(33, 1);
    const std::vector<int32_t> sixes = {4, 6};
    const std::vector<int32_t> zero = {0};
    const std::vector<int32_t> fine = {8};
    // The cases are no dimensions, 33 dimensions, a size of 6 that isn't a power of two, a size of
    // 0 and an unknown strategy. The output's fill of -5 shows any stray write.
    const struct {
        const int32_t* sizes;
        int32_t dimensions;
        int32_t strategy;
    } cases[] = {{fine.data(), 0, kWaveletSeparable},
                 {many.data(), 33, kWaveletSeparable},
                 {sixes.data(), 2, kWaveletSeparable},
                 {zero.data(), 1, kWaveletSeparable},
                 {fine.data(), 1, 0}};
    for (const auto& c : cases) {
        std::vector<float> output(64, -5.0f);
        EXPECT_FALSE(TransformWaveletND(input.data(), c.sizes, c.dimensions, kWaveletForward, c.strategy,
                                        kHaarFilter, output.data()));
        EXPECT_EQ(output, std::vector<float>(64, -5.0f));
    }
    // Sizes of 1 only copy.
    std::vector<float> output(1, -5.0f);
    // 32 dimensions are still accepted, so the limit lies between this call and the refused 33.
    ASSERT_TRUE(TransformWaveletND(input.data(), many.data(), 32, kWaveletForward, kWaveletSeparable,
                                   kHaarFilter, output.data()));
    EXPECT_EQ(output[0], 1.0f);
}

} // namespace
