/*
 * Runs the channel statistics, the min-max search and the centre-of-area computation on small
 * synthetic images and compares them with values worked out by hand. WriteSamples gives each
 * lambda the running index of a sample, X fastest, then Y, then channel, so values are placed by
 * index arithmetic. Refused calls are checked by their return value and, for the statistics, by
 * the output they must leave alone.
 */
#include "imagetools/framework/ChannelStatistics.h"
#include "imagetools/framework/CenterOfArea.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <vector>

namespace {

using ChannelStatisticsTest = tool_testing::StoreTest;

TEST_F(ChannelStatisticsTest, EachChannelGetsItsRangeThresholdAndBackground) {
    const auto image = StoredImage({{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Channel, 2}}, 1, 8);
    // Channel 0 constant 10, channel 1 half 0 and half 200.
    WriteSamples<uint8_t>(*image, [](size_t i) { return i < 128 ? 10 : (i % 2 ? 200 : 0); });
    std::vector<SChannelStatistics> statistics;
    ASSERT_TRUE(ComputeChannelStatistics(image.get(), statistics));
    ASSERT_EQ(statistics.size(), 2u);
    EXPECT_EQ(statistics[0].minimum, 10u);
    EXPECT_EQ(statistics[0].maximum, 10u);
    EXPECT_EQ(statistics[0].backgroundMean, 10u);
    EXPECT_EQ(statistics[1].minimum, 0u);
    EXPECT_EQ(statistics[1].maximum, 200u);
    // The exact threshold is left open. It must lie below 200 so that the bright half of channel 1
    // stays out of the background, whose mean is then taken from the zeros alone.
    EXPECT_LT(statistics[1].threshold, 200u);
    EXPECT_EQ(statistics[1].backgroundMean, 0u);
}

TEST_F(ChannelStatisticsTest, TheThresholdIsScaledToTheSampleDepth) {
    // Samples fill 2 bytes but use 12 bits, so full scale is 4095 and not 65535. The value 4000
    // falls near bin 249 of 256 (4000 x 255 / 4095 = 249.08).
    const auto image = StoredImage({{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Channel, 1}}, 2, 12);
    WriteSamples<uint16_t>(*image, [](size_t i) { return i % 2 ? 4000 : 0; });
    std::vector<SChannelStatistics> statistics;
    ASSERT_TRUE(ComputeChannelStatistics(image.get(), statistics));
    ASSERT_EQ(statistics.size(), 1u);
    EXPECT_EQ(statistics[0].maximum, 4000u);
    // Bin 1 of the 256-bin copy, times 4095/255.
    EXPECT_EQ(statistics[0].threshold, 16u);
    EXPECT_EQ(statistics[0].backgroundMean, 0u);
}

TEST_F(ChannelStatisticsTest, ImagesWithoutChannelsOrOfDeepSamplesAreRefused) {
    // Four different marks fill the entry beforehand; finding 3 again in the threshold after three
    // refusals shows that a refused call neither resizes nor rewrites the caller's vector.
    std::vector<SChannelStatistics> statistics(1, {1, 2, 3, 4});
    const auto plain = StoredImage({{NDKind::X, 16}, {NDKind::Y, 8}}, 1, 8);
    EXPECT_FALSE(ComputeChannelStatistics(plain.get(), statistics));
    const auto deep = StoredImage({{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Channel, 1}}, 4, 32);
    EXPECT_FALSE(ComputeChannelStatistics(deep.get(), statistics));
    EXPECT_FALSE(ComputeChannelStatistics(nullptr, statistics));
    ASSERT_EQ(statistics.size(), 1u);
    EXPECT_EQ(statistics[0].threshold, 3u);
}

TEST_F(ChannelStatisticsTest, AnEmptyRunLeavesTheSearchUntouched) {
    TCAlgorithmMinMaxSearch<uint8_t> search(8);
    const uint8_t samples[] = {7, 3, 9};
    EXPECT_FALSE(search.Accumulate(samples, 0, 1));
    EXPECT_EQ(search.GetHistogram(), nullptr);
    // Two samples at a step of two read 7 and 9 and pass over the 3, hence the empty count for
    // value 3 below.
    ASSERT_TRUE(search.Accumulate(samples, 2, 2));
    EXPECT_EQ(search.GetMinimum(), 7u);
    EXPECT_EQ(search.GetMaximum(), 9u);
    EXPECT_EQ(search.GetHistogram()->counts[3], 0u);
    EXPECT_EQ(search.GetHistogram()->size, 256u);
}

struct SCentre {
    double c1, c2, c3;
};

SCentre Centre(const CNDMultiDimImage& image, bool fractions = false) {
    // No expected coordinate is negative, so a -1 in a result means the call left that output
    // unwritten.
    SCentre centre{-1, -1, -1};
    EXPECT_TRUE(ComputeCenterOfArea(&image, centre.c1, centre.c2, centre.c3, fractions));
    return centre;
}

TEST_F(ChannelStatisticsTest, TheCentreWeighsTheBrightSamples) {
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return i == 1 * 4 + 3 ? 255 : 0; });
    SCentre c = Centre(*image);
    EXPECT_EQ(c.c1, 3);
    EXPECT_EQ(c.c2, 1);
    EXPECT_EQ(c.c3, 0);
    // Nothing above a fifth of the full scale.
    WriteSamples<uint8_t>(*image, [](size_t i) { return i % 2 ? 51 : 20; });
    // 51 is exactly a fifth of 255 and still does not count, so the limit is exclusive. With no
    // weight at all the call succeeds and gives the origin.
    c = Centre(*image);
    EXPECT_EQ(c.c1, 0);
    EXPECT_EQ(c.c2, 0);
    EXPECT_EQ(c.c3, 0);
    // 1.5 is cut to whole elements.
    WriteSamples<uint8_t>(*image, [](size_t i) { return i == 0 || i == 3 ? 200 : 0; });
    EXPECT_EQ(Centre(*image).c1, 1);
}

TEST_F(ChannelStatisticsTest, SixteenBitPlanesDoNotOverflowTheSums) {
    const auto image = StoredImage({{NDKind::X, 512}, {NDKind::Y, 512}}, 2, 16);
    // The plain sum is 512 x 512 x 60000 = 15,728,640,000, beyond 32 bits even before weighting by
    // position. The centre 255.5 is cut to 255.
    WriteSamples<uint16_t>(*image, [](size_t) { return 60000; });
    const SCentre c = Centre(*image);
    EXPECT_EQ(c.c1, 255);
    EXPECT_EQ(c.c2, 255);
    EXPECT_EQ(c.c3, 0);
}

TEST_F(ChannelStatisticsTest, FractionsRelateTheCentreToTheCounts) {
    const auto image = StoredImage({{NDKind::X, 100}, {NDKind::Y, 50}}, 1, 8);
    // Index 1050 is X 50, Y 10. Fractions divide by the element count, not by the last index: 50 /
    // 100 = 0.5 and 10 / 50 = 0.2.
    WriteSamples<uint8_t>(*image, [](size_t i) { return i == 10 * 100 + 50 ? 255 : 0; });
    const SCentre c = Centre(*image, true);
    EXPECT_DOUBLE_EQ(c.c1, 0.5);
    EXPECT_DOUBLE_EQ(c.c2, 0.2);
    // A Y axis is required; a single line of samples is refused.
    const auto line = StoredImage({{NDKind::X, 100}}, 1, 8);
    double c1 = 0, c2 = 0, c3 = 0;
    EXPECT_FALSE(ComputeCenterOfArea(line.get(), c1, c2, c3, false));
}

} // namespace
