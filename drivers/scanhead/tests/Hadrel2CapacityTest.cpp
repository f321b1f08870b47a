#include "drivers/scanhead/Hadrel2Capacity.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int64_t k12MiB = 12582912;
constexpr int64_t kClock = 40000000;

TEST(Hadrel2CapacityTest, ShortFramesDropBetweenThousandAndFourThousandLinesPerSecond) {
    const CHadrel2Capacity capacity(k12MiB, kClock);
    EXPECT_FALSE(capacity.Passes(512, 32, 1400, 1, 8, 1));
    EXPECT_TRUE(capacity.Passes(512, 32, 400, 1, 8, 1));
    EXPECT_TRUE(capacity.Passes(512, 32, 4000, 1, 8, 1));
    EXPECT_FALSE(capacity.Passes(512, 16, 400, 1, 8, 1));
    EXPECT_TRUE(capacity.Passes(512, 16, 400, 1, 8, 1, false));
    EXPECT_FALSE(capacity.Passes(512, 512, 400, 9, 8, 1));
}

TEST(Hadrel2CapacityTest, StorageRateAndClockBoundTheChannels) {
    const CHadrel2Capacity capacity(k12MiB, kClock);
    EXPECT_EQ(capacity.RateLimit(), 0x3E6666);
    EXPECT_EQ(CHadrel2Capacity(k12MiB + 1, kClock).RateLimit(), 0xA00000);
    // Rate: 4089446 / (2 x 2 x 512 x 1000) = 1; clock: 40000000 / (512 x 1000 x 5) = 15.
    EXPECT_EQ(capacity.MaxChannels(512, 512, 1000, 12, 2), 1);
    EXPECT_EQ(capacity.MaxChannels(512, 512, 400, 8, 1), 8);
    EXPECT_FALSE(capacity.Passes(512, 512, 1000, 2, 12, 2));
    EXPECT_TRUE(capacity.Passes(512, 512, 1000, 1, 12, 2));
}

TEST(Hadrel2CapacityTest, LineCountsAreClampedToWhatFits) {
    const CHadrel2Capacity capacity(k12MiB, kClock);
    EXPECT_EQ(capacity.LimitLineCount(512, 0, 8, 1), 1);
    EXPECT_EQ(capacity.LimitLineCount(16, 100000, 8, 1), 32000);
    EXPECT_EQ(capacity.LimitLineCount(2048, 100000, 16, 4), int(k12MiB / (2 * 2048 * 4)));
}

TEST(Hadrel2CapacityTest, ZerosAndHugeValuesNeitherDivideByZeroNorOverflow) {
    const CHadrel2Capacity capacity(k12MiB, kClock);
    constexpr LONG kHuge = std::numeric_limits<LONG>::max();
    EXPECT_FALSE(capacity.Passes(0, 512, 400, 1, 8, 1));
    EXPECT_FALSE(capacity.Passes(512, 512, 0, 1, 8, 1));
    EXPECT_FALSE(capacity.Passes(kHuge, kHuge, kHuge, 8, 16, 2));
    EXPECT_EQ(capacity.MaxChannels(0, 0, 0, 8, 1), 0);
    EXPECT_EQ(capacity.MaxChannels(kHuge, kHuge, kHuge, 16, 2), 0);
    EXPECT_EQ(capacity.LimitLineCount(0, 500, 8, 1), 1);
    EXPECT_FALSE(capacity.FitsFormat(16, 8, kHuge, kHuge));
    EXPECT_FALSE(capacity.FitsFormat(8, 1, 512, 200));
    EXPECT_TRUE(capacity.FitsFormat(8, 1, 512, 400));
}

TEST(Hadrel2CapacityTest, XGainIsLimitedAtTheMiddleSpeeds) {
    struct Case {
        LONG axis, speed, kind;
        bool calibrating;
        LONG gain;
    } cases[] = {
        {1, 1400, 2, false, 682},
        {1, 1400, 2, true, 910},
        {1, 800, 2, false, 2408},
        {1, 800, 2, true, 2730},
        {1, 1000, 2, false, 1365},
        {1, 900, 1, false, 2047},
        {1, 1400, 1, false, 1023},
        {1, 2000, 2, false, 1023},
        {1, 4000, 2, false, 4095},
        {2, 1400, 2, false, 4095},
        // The Korvath and Gorvan4 controllers' rule: no scan-head kind, 2047 below 1000 Hz, 1023 up to 2000.
        {1, 799, 0, false, 4095},
        {1, 800, 0, false, 2047},
        {1, 999, 0, false, 2047},
        {1, 1000, 0, false, 1023},
        {1, 2000, 0, false, 1023},
        {1, 2001, 0, false, 4095},
        {2, 900, 0, false, 4095},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hadrel2MaxActuatorGain(4095, c.axis, c.speed, c.kind, c.calibrating), c.gain)
            << c.axis << " " << c.speed << " " << c.kind << " " << c.calibrating;
}

} // namespace
