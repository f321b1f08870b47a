#include "imagetools/processing/SeededRegionGrowingAlgo.h"

#include <gtest/gtest.h>

namespace {

// A dense block of width x height x depth samples, x fastest, for source and target alike.
SGrowGeometry Dense(int32_t width, int32_t height, int32_t depth) {
    const std::array<int32_t, 6> axes{1, width, width, height, width * height, depth};
    SGrowGeometry geometry{};
    for (size_t i = 0; i < 6; ++i)
        geometry[i] = geometry[6 + i] = axes[i];
    return geometry;
}

template <typename T>
std::vector<T> Grown(const std::vector<T>& source, const SGrowGeometry& geometry, uint32_t bits,
                     int32_t method, const SSimilarTesterParameters& parameters,
                     const std::array<int32_t, 3>& seed, bool expected = true) {
    const auto algo = TCSeededRegionGrowingAlgoFactory<T, T>(bits, bits).CreateAlgo(method);
    EXPECT_TRUE(algo->SetGeometry(geometry));
    algo->SetTesterParameters(parameters);
    std::vector<T> target(source.size(), T(1));
    EXPECT_EQ(algo->Grow(source.data(), target.data(), seed), expected);
    return target;
}

SSimilarTesterParameters Window(int32_t lower, int32_t upper) {
    SSimilarTesterParameters parameters;
    parameters.lowerThreshold = lower;
    parameters.upperThreshold = upper;
    return parameters;
}

TEST(SeededRegionGrowingTest, OnlyTheSeedsBlobIsMarked) {
    // Two bright blobs of a 6 x 4 x 2 volume, apart by a dark column; the seed is in the left one.
    std::vector<uint8_t> source(6 * 4 * 2, 10);
    for (int32_t z = 0; z < 2; ++z)
        for (int32_t y = 0; y < 4; ++y) {
            source[size_t(z * 24 + y * 6 + 0)] = source[size_t(z * 24 + y * 6 + 1)] = 200;
            source[size_t(z * 24 + y * 6 + 4)] = 220;
        }
    // 1000 to 4095 on the 12-bit scale is 62 to 255 for 8 bits: the dark samples stay out.
    const auto target = Grown<uint8_t>(source, Dense(6, 4, 2), 8, 0, Window(1000, 4095), {0, 0, 0});
    for (size_t i = 0; i < source.size(); ++i)
        EXPECT_EQ(target[i], i % 6 < 2 ? 255 : 0) << i;
}

TEST(SeededRegionGrowingTest, APlaneGrowsOverFourNeighboursOnly) {
    // A diagonal touch at (1, 1) - (2, 2) does not join.
    const std::vector<uint8_t> source{200, 200, 0,   0,   //
                                      200, 200, 0,   0,   //
                                      0,   0,   200, 200, //
                                      0,   0,   200, 200};
    const auto target = Grown<uint8_t>(source, Dense(4, 4, 1), 8, 0, Window(1000, 4095), {0, 0, 0});
    EXPECT_EQ(target, (std::vector<uint8_t>{255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SeededRegionGrowingTest, RunningMeansFollowTheRegion) {
    SSimilarTesterParameters tolerant;
    tolerant.tolerance = 0.2;
    // From 100 the mean admits 115, then 125 against a mean of 108, but never 200.
    const std::vector<uint16_t> ramp{100, 115, 125, 200};
    EXPECT_EQ(Grown<uint16_t>(ramp, Dense(4, 1, 1), 12, 2, tolerant, {0, 0, 0}),
              (std::vector<uint16_t>{4095, 4095, 4095, 0}));
    // A seed of 0 makes every ratio non-finite: only the seed joins.
    const std::vector<uint16_t> dark{0, 0, 0, 0};
    EXPECT_EQ(Grown<uint16_t>(dark, Dense(4, 1, 1), 12, 2, tolerant, {1, 0, 0}),
              (std::vector<uint16_t>{0, 4095, 0, 0}));

    // Two channels one line apart: the second channel stops the growth at x = 2. The second line is
    // not part of the block and keeps what it held.
    tolerant.channels = 2;
    tolerant.channelStride = 3;
    const std::vector<uint8_t> channels{100, 105, 110, 50, 52, 90};
    EXPECT_EQ(Grown<uint8_t>(channels, Dense(3, 1, 1), 8, 1, tolerant, {0, 0, 0}),
              (std::vector<uint8_t>{255, 255, 0, 1, 1, 1}));
}

TEST(SeededRegionGrowingTest, ASeedOutsideTheBlockLeavesItBackground) {
    const std::vector<uint8_t> source(8, 200);
    for (const std::array<int32_t, 3>& seed : {std::array<int32_t, 3>{-1, -1, -1}, {4, 0, 0}, {0, 0, 2}})
        EXPECT_EQ(Grown<uint8_t>(source, Dense(4, 2, 1), 8, 0, Window(0, 4095), seed, false),
                  std::vector<uint8_t>(8, 0));
    SGrowGeometry unequal = Dense(4, 2, 1);
    unequal[9] = 1;
    const auto algo = TCSeededRegionGrowingAlgoFactory<uint8_t, uint8_t>(8, 8).CreateAlgo(7);
    EXPECT_FALSE(algo->SetGeometry(unequal));
    std::vector<uint8_t> target(8, 1);
    EXPECT_FALSE(algo->Grow(source.data(), target.data(), {0, 0, 0}));
}

} // namespace
