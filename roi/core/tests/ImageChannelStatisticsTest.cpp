/*
 * Checks that the lowest and highest sample are found per channel, for one-byte and two-byte
 * samples, with one statistics object reused so that a new result must replace the one before.
 */
#include "roi/core/ImageChannelStatistics.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ImageChannelStatisticsTest, EachChannelGivesItsLowestAndHighestSample) {
    const std::vector<uint8_t> bytes = {3, 9, 1, 7, 200, 100, 50, 150};
    CImageChannelStatistics statistics;
    statistics.Compute(bytes.data(), 2, 4, 4, 1);
    EXPECT_EQ(statistics.GetLowHigh(), (std::vector<CImageChannelStatistics::LowHigh>{{1, 9}, {50, 200}}));

    const std::vector<uint16_t> words = {4095, 12, 3000};
    statistics.Compute(reinterpret_cast<const uint8_t*>(words.data()), 1, 0, 3, 2);
    EXPECT_EQ(statistics.GetLowHigh(), (std::vector<CImageChannelStatistics::LowHigh>{{12, 4095}}));

    // With no samples the channel still gets an entry, {0, 0}.
    statistics.Compute(bytes.data(), 1, 0, 0, 1);
    EXPECT_EQ(statistics.GetLowHigh(), (std::vector<CImageChannelStatistics::LowHigh>{{0, 0}}));
}

} // namespace
