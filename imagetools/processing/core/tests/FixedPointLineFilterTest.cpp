/*
 * Compares the line filter with a plain convolution that works out each output sample from its
 * definition. Random lines go through both for several sample and accumulator widths, and columns
 * filtered in one call are compared with the same columns filtered singly. Exact equality is
 * expected, because both sides use integer weights with 16 fractional bits and cut off the
 * remainder. Weights that sum to 65536 therefore mean a gain of one.
 */
#include "imagetools/processing/core/FixedPointLineFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// y[j] = (Σ_i w[i] · x[clamp(j + h − i)]) >> 16, evaluated term by term.
template <typename T, typename Accumulator>
std::vector<T> DirectLine(const std::vector<T>& x, const std::vector<Accumulator>& weights) {
    // With an even number of weights the window leans towards later samples: for two weights half
    // is 1, so weight 0 meets x[j + 1] and weight 1 meets x[j].
    const int64_t half = int64_t(weights.size()) / 2, last = int64_t(x.size()) - 1;
    std::vector<T> y(x.size());
    for (int64_t j = 0; j <= last; ++j) {
        Accumulator sum = 0;
        for (size_t i = 0; i < weights.size(); ++i)
            sum += weights[i] * Accumulator(x[size_t(std::clamp(j + half - int64_t(i), int64_t(0), last))]);
        y[size_t(j)] = T(sum >> 16);
    }
    return y;
}

// The largest sample, top, times the weight sum of 65536 has to fit the accumulator. For 16-bit
// samples 65535 * 65536 = 4294901760 still fits 32 bits; 32-bit samples need the 64-bit sum.
template <typename T, typename Accumulator> void ExpectLinesEqualDirect(uint64_t top) {
    std::mt19937 random(7);
    // Each kernel adds up to 65536. The last one is strongly one-sided, so a filter that ran the
    // weights in the wrong direction would fail, and lines shorter than a kernel clamp at both
    // ends at once.
    const std::vector<std::vector<Accumulator>> kernels = {{65536},
                                                           {16384, 32768, 16384},
                                                           {4096, 16384, 24576, 16384, 4096},
                                                           {30000, 35536},
                                                           {1000, 9000, 20000, 20000, 9000, 6536},
                                                           {1, 2, 3, 4, 5, 6, 7, 8, 65500}};
    for (const std::vector<Accumulator>& weights : kernels)
        for (const size_t length : {1, 2, 3, 5, 9, 64, 257, 1100}) {
            SCOPED_TRACE(::testing::Message() << weights.size() << " weights, length " << length);
            std::vector<T> line(length);
            for (T& v : line)
                v = T(std::uniform_int_distribution<uint64_t>(0, top)(random));
            TCFixedPointLineFilter<T, Accumulator> filter(weights);
            // Every third sample of an interleaved buffer, written in place.
            std::vector<T> interleaved(3 * length);
            for (size_t j = 0; j < length; ++j)
                interleaved[3 * j + 1] = line[j];
            // Source and destination are the same memory, so the filter has to keep the samples it
            // still needs before it overwrites them.
            filter.Apply(interleaved.data() + 1, 3, interleaved.data() + 1, 3, length);
            std::vector<T> result(length);
            for (size_t j = 0; j < length; ++j)
                result[j] = interleaved[3 * j + 1];
            EXPECT_EQ(result, DirectLine(line, weights));
        }
}

TEST(FixedPointLineFilter, EqualsTheDirectSumWithTheEndSamplesRepeated) {
    ExpectLinesEqualDirect<uint8_t, uint32_t>(255);
    ExpectLinesEqualDirect<uint16_t, uint32_t>(4095);
    ExpectLinesEqualDirect<uint16_t, uint32_t>(65535);
    ExpectLinesEqualDirect<uint16_t, uint64_t>(65535);
    ExpectLinesEqualDirect<uint32_t, uint64_t>(UINT32_MAX);
}

TEST(FixedPointLineFilter, LinesFilteredTogetherEqualLinesFilteredAlone) {
    // Every other column of a plane 13 wide, in place; columns shorter and longer than the rows copied
    // at a time.
    std::mt19937 random(3);
    for (const size_t height : {11, 75}) {
        std::vector<uint16_t> plane(13 * height);
        for (uint16_t& v : plane)
            v = uint16_t(random());
        for (const std::vector<uint32_t>& weights :
             std::vector<std::vector<uint32_t>>{{4096, 16384, 24576, 16384, 4096},
                                                {30000, 35536},
                                                {65536},
                                                {1, 2, 3, 4, 5, 6, 7, 8, 65500}}) {
            SCOPED_TRACE(::testing::Message() << weights.size() << " weights, height " << height);
            TCFixedPointLineFilter<uint16_t, uint32_t> filter(weights);
            std::vector<uint16_t> together = plane, alone = plane;
            filter.ApplyToLines(together.data() + 1, 13, 2, together.data() + 1, 13, 2, height, 6);
            for (size_t column = 1; column < 13; column += 2)
                filter.Apply(alone.data() + column, 13, alone.data() + column, 13, height);
            // Whole planes are compared, so a stray write into an even column by just one of the
            // two ways shows as well.
            EXPECT_EQ(together, alone);
            std::vector<uint16_t> column(height);
            // The plane still holds the unfiltered samples, since both ways worked on copies.
            for (size_t y = 0; y < height; ++y)
                column[y] = plane[y * 13 + 3];
            const std::vector<uint16_t> direct = DirectLine(column, weights);
            for (size_t y = 0; y < height; ++y)
                EXPECT_EQ(together[y * 13 + 3], direct[y]);
        }
    }
}

TEST(FixedPointLineFilter, AFlatLineStaysFlatAndNoWeightsWriteNothing) {
    // 65535 * 65536 >> 16 is 65535 again, so a full-scale line neither wraps nor loses a count.
    TCFixedPointLineFilter<uint16_t, uint32_t> filter({4096, 16384, 24576, 16384, 4096});
    std::vector<uint16_t> line(6, 65535), out(6, 1);
    filter.Apply(line.data(), 1, out.data(), 1, line.size());
    EXPECT_EQ(out, line);
    TCFixedPointLineFilter<uint16_t, uint32_t> none({});
    none.Apply(line.data(), 1, out.data(), 1, 0);
    std::vector<uint16_t> untouched(6, 1);
    // Without weights the output keeps what it held before, here the ones, and is not zeroed.
    none.Apply(line.data(), 1, untouched.data(), 1, line.size());
    EXPECT_EQ(untouched, std::vector<uint16_t>(6, 1));
}

} // namespace
