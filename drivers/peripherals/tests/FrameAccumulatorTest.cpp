/*
 * Checks the averaging of camera frames: raw board lines go in frame by frame, and after each
 * AddLines the planes hold the average of the frames so far. The main test recomputes every pixel
 * with a plain division and compares, others trace single properties such as full scale, a new
 * average and mirrored lines. Prepare has to run before the first AddLines, and the frame number
 * passed in counts from 1 and is the divisor. The reciprocals that replace the division are tested
 * on their own.
 */
#include "drivers/peripherals/FrameAccumulator.h"

#include "drivers/peripherals/tests/BoardGrabberFixture.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

namespace {

// A frame buffer of its own planes and raw board memory for it, lines at a pitch with a gap.
struct SFrame : peripherals::testing::SFramePlanes {
    // The pitch is 8 bytes longer than the pixels of a line need, so code that steps by the line's
    // width instead of the pitch reads the wrong data.
    SFrame(size_t channels, size_t width, size_t lines, size_t samples, bool bidirectional = false)
        : SFramePlanes(channels, width, lines, samples, bidirectional), pitch(width * samples * channels + 8),
          raw(pitch * lines) {}
    // Samples of a pixel follow one another, and within a sample the channels alternate. With 2
    // channels and 3 samples, pixel 2, sample 1, channel 0 lies (2 * 3 + 1) * 2 = 14 bytes into
    // its line.
    uint8_t& Raw(size_t line, size_t pixel, size_t sample, size_t channel) {
        const size_t samples = size_t(buffer.m_nControllerFactor);
        return raw[line * pitch + (pixel * samples + sample) * planes.size() + channel];
    }

    // Has to stay before raw: members are initialized in the order of declaration, and the size of
    // raw is computed from the pitch.
    size_t pitch;
    std::vector<uint8_t> raw;
};

using FrameAccumulatorTest = platform::testing::HermeticTest;

// Every way of dividing gives what a plain per-pixel division gives: sum over the frames / k, shifted by
// round(log2 S) (saturated at 255 where that leaves more than 8 bits).
TEST_F(FrameAccumulatorTest, EveryFrameCountAndSampleCountAveragesAsAPlainDivision) {
    // Includes frame counts above the number of tables (33 with 32, 7 with 4). A 16-bit sum holds
    // 257 frames of 255 (65535) but not 258, and 51 frames of 5 samples (65025) but not 52.
    const struct {
        uint32_t frames;
        size_t samples;
        size_t width;
        size_t channels;
        LONG tables;
        bool saturated;
    } cases[] = {
        {1, 1, 8, 1, 32, false},
        {2, 1, 8, 2, 32, false},
        {3, 1, 8, 2, 32, false},
        {4, 1, 12, 1, 32, false},
        {33, 1, 4, 2, 32, false},
        {5, 2, 8, 1, 32, false},
        {3, 3, 8, 2, 32, false},
        {6, 1, 6, 3, 32, false},
        {7, 1, 5, 1, 4, false},
        {3, 3, 4, 1, 32, true},
        {2, 5, 4, 1, 32, true},
        // Past 16-bit sums: 258 frames of full scale, 52 frames of 5 samples.
        {300, 1, 4, 1, 32, true},
        {60, 5, 4, 2, 64, false},
    };
    // A fixed seed repeats the same bytes in each run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "k " << c.frames << " S " << c.samples << " W " << c.width << " C "
                                        << c.channels << " tables " << c.tables);
        const size_t lines = 3;
        SFrame frame(c.channels, c.width, lines, c.samples);
        CFrameAccumulator accumulator;
        accumulator.Prepare(frame.buffer, c.tables);
        accumulator.ResetSums();
        std::vector<uint32_t> sums(c.channels * c.width * lines);
        // The logarithm is rounded to the nearest whole number: 3 samples give 1.58 and so 2, 5
        // samples give 2.32 and also 2. Dividing 5 samples by 4 can exceed 8 bits, as 1275 >> 2 =
        // 318, hence the cap at 255 below.
        const unsigned shift = unsigned(std::lround(std::log2(double(c.samples))));
        for (uint32_t k = 1; k <= c.frames; ++k) {
            for (auto& byte : frame.raw)
                byte = c.saturated ? 255 : uint8_t(random());
            // The planes are compared after each frame and not just at the end, because every
            // intermediate average is a result of its own.
            accumulator.AddLines(frame.raw.data(), frame.pitch, 0, lines, k);
            for (size_t ch = 0; ch < c.channels; ++ch)
                for (size_t l = 0; l < lines; ++l)
                    for (size_t x = 0; x < c.width; ++x) {
                        uint32_t& sum = sums[(ch * lines + l) * c.width + x];
                        for (size_t s = 0; s < c.samples; ++s)
                            sum += frame.Raw(l, x, s, ch);
                        // Both steps cut off the remainder, and the driver has to do the same to
                        // match exactly.
                        const uint32_t expected = std::min<uint32_t>((sum / k) >> shift, 255);
                        ASSERT_EQ(frame.planes[ch][l * c.width + x], expected)
                            << "frame " << k << " channel " << ch << " line " << l << " pixel " << x;
                    }
        }
    }
}

// The reciprocals stand in for the division over every sum they cover, up to the largest divisors and
// sums (checked in full up to 2^20 and over the last 4,096 sums below the limit).
TEST_F(FrameAccumulatorTest, ReciprocalsDivideExactlyOverTheSumsTheyCover) {
    const struct {
        uint32_t divisor;
        uint32_t limit;
    } cases[] = {
        {3, 3 * 256},       {3, 3 * 3 * 256},      {7, 7 * 256},          {31, 31 * 8 * 256},
        {33, 33 * 5 * 256}, {255, 255 * 16 * 256}, {1000003, UINT32_MAX}, {UINT32_MAX, UINT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "divisor " << c.divisor << " limit " << c.limit);
        const auto reciprocal = CFrameAccumulator::SReciprocal::Of(c.divisor, c.limit);
        // A reciprocal may cover fewer sums than asked for, but at least 2^30 of them or the whole
        // request if that is smaller. The checks below therefore go by the limit it returns.
        ASSERT_GE(reciprocal.limit, std::min<uint32_t>(c.limit, 1u << 30));
        // Returns the first sum that divides wrongly, so a failure names it. The upper end is
        // excluded, and the product is formed in 64 bits because it may not fit into 32.
        const auto firstWrong = [&](uint32_t from, uint32_t to) -> std::optional<uint32_t> {
            for (uint32_t sum = from; sum < to; ++sum)
                if ((uint64_t(sum) * reciprocal.multiplier) >> reciprocal.shift != sum / c.divisor)
                    return sum;
            return std::nullopt;
        };
        EXPECT_EQ(firstWrong(0, std::min<uint32_t>(reciprocal.limit, 1u << 20)), std::nullopt);
        // The inner minimum keeps the subtraction from wrapping below zero for small limits: with
        // 768 sums the range starts at 0.
        EXPECT_EQ(firstWrong(reciprocal.limit - std::min<uint32_t>(reciprocal.limit, 4096), reciprocal.limit),
                  std::nullopt);
    }
}

// Three samples of 255 add up to 765, and shifting by 2 gives 191 instead of 255, because 3 is
// treated as 4.
TEST_F(FrameAccumulatorTest, ThreeSamplesOfFullScaleGive191) {
    SFrame frame(1, 4, 1, 3);
    std::fill(frame.raw.begin(), frame.raw.end(), 255);
    CFrameAccumulator accumulator;
    accumulator.Prepare(frame.buffer, 32);
    accumulator.AddLines(frame.raw.data(), frame.pitch, 0, 1, 1);
    EXPECT_EQ(frame.planes[0], std::vector<unsigned char>(4, 191));
}

TEST_F(FrameAccumulatorTest, ResetStartsANewAverage) {
    SFrame frame(1, 4, 1, 1);
    CFrameAccumulator accumulator;
    accumulator.Prepare(frame.buffer, 32);
    std::fill(frame.raw.begin(), frame.raw.end(), 200);
    accumulator.AddLines(frame.raw.data(), frame.pitch, 0, 1, 1);
    // Without this the 200 of the old average could remain in the sums: the result has to be (10 +
    // 40) / 2 = 25.
    accumulator.ResetSums();
    std::fill(frame.raw.begin(), frame.raw.end(), 10);
    accumulator.AddLines(frame.raw.data(), frame.pitch, 0, 1, 1);
    std::fill(frame.raw.begin(), frame.raw.end(), 40);
    accumulator.AddLines(frame.raw.data(), frame.pitch, 0, 1, 2);
    EXPECT_EQ(frame.planes[0], std::vector<unsigned char>(4, 25));
}

TEST_F(FrameAccumulatorTest, AFirstFrameStartsANewAverageWithoutAReset) {
    SFrame frame(1, 4, 1, 1);
    CFrameAccumulator accumulator;
    accumulator.Prepare(frame.buffer, 32);
    // Both values are added as frame 1, with no reset between them. The second replaces the first,
    // so frame 2 again averages only 10 and 40.
    for (const uint8_t value : {200, 10}) {
        std::fill(frame.raw.begin(), frame.raw.end(), value);
        accumulator.AddLines(frame.raw.data(), frame.pitch, 0, 1, 1);
    }
    std::fill(frame.raw.begin(), frame.raw.end(), 40);
    accumulator.AddLines(frame.raw.data(), frame.pitch, 0, 1, 2);
    EXPECT_EQ(frame.planes[0], std::vector<unsigned char>(4, 25));
}

TEST_F(FrameAccumulatorTest, OddLinesOfABidirectionalScanAreAddedMirrored) {
    SFrame frame(2, 4, 2, 1, true);
    for (size_t l = 0; l < 2; ++l)
        for (size_t x = 0; x < 4; ++x)
            for (size_t c = 0; c < 2; ++c)
                frame.Raw(l, x, 0, c) = uint8_t(100 * c + 10 * l + x);
    CFrameAccumulator accumulator;
    accumulator.Prepare(frame.buffer, 32);
    accumulator.AddLines(frame.raw.data(), frame.pitch, 0, 2, 1);
    EXPECT_EQ(frame.planes[0], (std::vector<unsigned char>{0, 1, 2, 3, 13, 12, 11, 10}));
    EXPECT_EQ(frame.planes[1], (std::vector<unsigned char>{100, 101, 102, 103, 113, 112, 111, 110}));
}

} // namespace
