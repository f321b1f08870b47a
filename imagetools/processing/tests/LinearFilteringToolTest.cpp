/*
 * Checks the linear filtering tool, its high-pass and sharpening refinements and the line filter
 * below them. Filtered and FilterLineOf run the tool on stored images; DirectSmoothing and
 * DirectVolumeSmoothing compute the same smoothing from integer binomials, as a reference that
 * must match exactly. Other tests use flat or nearly empty images, whose results can be worked out
 * by hand. Refined passes a ready low-pass image to a refinement, so that step is checked without
 * the filter.
 */
#include "imagetools/processing/FilterRefinementTools.h"
#include "imagetools/processing/NDILToolCPLinearFiltering.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"
#include "numerics/core/ParallelBlocks.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

using LinearFilteringToolTest = tool_testing::StoreTest;

// The defaults describe a 3-tap smoothing along x. Tests name just the fields they change, in the
// order declared here, as designated initializers require.
struct FilterSettings {
    std::vector<uint32_t> directions = {NDKind::X};
    int32_t kernelSize = 3;
    int32_t type = CNDILToolCPLinearFiltering::kSmooth;
};

std::unique_ptr<CNDMultiDimImage> Filtered(CNDMultiDimImage& image, const FilterSettings& settings) {
    CNDImageCollection source;
    source.Add(&image);
    CNDILToolCPLinearFiltering tool;
    tool.SetSource(&source);
    tool.SetFilterDOFs(settings.directions);
    tool.SetKernelSize(settings.kernelSize);
    tool.SetFilterType(settings.type);
    EXPECT_TRUE(tool.Run());
    source.RemoveAll();
    return tool_testing::TakeOnlyTarget(tool);
}

template <typename T>
std::vector<T> FilterLineOf(const std::vector<T>& samples, const FilterSettings& settings, int32_t bits) {
    // The storage size follows from T while the bit depth is separate, so 12-bit samples can lie
    // in 16-bit storage.
    const auto image = StoredImage({{NDKind::X, uint32_t(samples.size())}}, int32_t(sizeof(T)), bits);
    WriteAll(*image, samples);
    const auto target = Filtered(*image, settings);
    return target ? ReadAll<T>(*target) : std::vector<T>{};
}

TEST_F(LinearFilteringToolTest, LinesAreSmoothedWithTheBinomialKernel) {
    const std::vector<uint8_t> line = {10, 20, 30, 40};
    // The ends continue with the end samples: 0.25 x 10 + 0.5 x 10 + 0.25 x 20 = 12.5 at the first.
    EXPECT_EQ(FilterLineOf(line, {}, 8), (std::vector<uint8_t>{12, 20, 30, 37}));
    // A single tap copies: its weight is a whole 1.0 in 16.16 fixed point.
    EXPECT_EQ(FilterLineOf(line, {.kernelSize = 1}, 8), line);
}

TEST_F(LinearFilteringToolTest, LinesNotLongerThanTheKernelAreLeftAlone) {
    // A line must be longer than the kernel to be filtered: 3 samples against 3 taps are too few,
    // 4 are enough.
    const auto image = StoredImage({{NDKind::X, 3}}, 1, 8);
    WriteAll<uint8_t>(*image, {10, 20, 30});
    // The short line is not written: the new target keeps its zeros.
    const auto target = Filtered(*image, {});
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ReadAll<uint8_t>(*target), (std::vector<uint8_t>{0, 0, 0}));
}

// The binomial smoothing of the line straight from its definition: y[j] = floor(sum over i of
// C(k - 1, i) x[j + k / 2 - i] / 2^(k - 1)), where x before the first sample is the first sample and x
// after the last is the last.
std::vector<uint16_t> DirectSmoothing(const std::vector<uint16_t>& x, int32_t k) {
    // Each round builds the next row of Pascal's triangle, so k = 3 ends with 1, 2, 1. The row
    // sums to 2^(k - 1), which makes the final shift an exact division rounded down.
    std::vector<uint64_t> binomial{1};
    for (int32_t n = 1; n < k; ++n) {
        std::vector<uint64_t> next(binomial.size() + 1, 0);
        for (size_t i = 0; i < binomial.size(); ++i) {
            next[i] += binomial[i];
            next[i + 1] += binomial[i];
        }
        binomial = next;
    }
    const int64_t n = int64_t(x.size());
    std::vector<uint16_t> y;
    for (int64_t j = 0; j < n; ++j) {
        uint64_t sum = 0;
        // Clamping the index repeats the end samples. For 4095, 17 and k = 3 the first result is
        // (17 + 2 x 4095 + 4095) / 4 = 3075.5, cut to 3075. An even k reaches one sample further
        // forward than back: k = 2 averages j and j + 1.
        for (int64_t i = 0; i < k; ++i)
            sum += binomial[size_t(i)] * x[size_t(std::clamp<int64_t>(j + k / 2 - i, 0, n - 1))];
        y.push_back(uint16_t(sum >> (k - 1)));
    }
    return y;
}

TEST_F(LinearFilteringToolTest, TwelveBitLinesFollowTheBinomialDefinitionAtTheirEnds) {
    // The line has 22 samples, more than the largest kernel of 17, so no size falls under the rule
    // that leaves short lines alone.
    const std::vector<uint16_t> line = {4095, 17, 2000, 3999, 0, 0, 1234, 4095, 4095, 5,    100,
                                        2500, 3,  7,    4000, 1, 9, 4094, 333,  2048, 4095, 0};
    for (const int32_t k : {2, 3, 4, 5, 7, 9, 13, 17})
        EXPECT_EQ(FilterLineOf(line, {.kernelSize = k}, 12), DirectSmoothing(line, k)) << k;
}

// The volume smoothed line by line along each axis in turn (0 = x, 1 = y, 2 = z).
std::vector<uint16_t> DirectVolumeSmoothing(std::vector<uint16_t> volume, const std::array<size_t, 3>& size,
                                            const std::vector<size_t>& axes, int32_t k) {
    // Each pass rounds down before the next one starts, so the order of the axes can change the
    // result and has to match the tool's directions.
    const std::array<size_t, 3> stride = {1, size[0], size[0] * size[1]};
    for (const size_t axis : axes) {
        // These are the two axes across the lines: y and z for axis 0, x and z for axis 1, x and y
        // for axis 2.
        const size_t a = axis == 0 ? 1 : 0, b = axis == 2 ? 1 : 2;
        for (size_t u = 0; u < size[a]; ++u)
            for (size_t v = 0; v < size[b]; ++v) {
                std::vector<uint16_t> line(size[axis]);
                for (size_t j = 0; j < line.size(); ++j)
                    line[j] = volume[u * stride[a] + v * stride[b] + j * stride[axis]];
                line = DirectSmoothing(line, k);
                for (size_t j = 0; j < line.size(); ++j)
                    volume[u * stride[a] + v * stride[b] + j * stride[axis]] = line[j];
            }
    }
    return volume;
}

TEST_F(LinearFilteringToolTest, AVolumeOnEveryCoreEqualsTheDirectSmoothingOnOne) {
    constexpr std::array<size_t, 3> size = {70, 37, 6};
    const auto image = StoredImage({{NDKind::X, 70}, {NDKind::Y, 37}, {NDKind::Z, 6}}, 2, 16);
    std::vector<uint16_t> samples(size[0] * size[1] * size[2]);
    // The fixed seed repeats the same volume in every run. The shortest axis, z with 6 samples, is
    // still longer than the 5-tap kernel.
    std::mt19937 random(5);
    for (uint16_t& v : samples)
        v = uint16_t(random());
    WriteAll(*image, samples);
    for (const int32_t k : {4, 5})
        for (const unsigned workers : {1u, 3u, 0u}) {
            CParallelBlocks::SetWorkerLimit(workers);
            const auto target =
                Filtered(*image, {.directions = {NDKind::Y, NDKind::X, NDKind::Z}, .kernelSize = k});
            // The limit outlives this call, so it is reset before the ASSERT, which could leave
            // the test early.
            CParallelBlocks::SetWorkerLimit(0);
            ASSERT_NE(target, nullptr);
            EXPECT_EQ(ReadAll<uint16_t>(*target), DirectVolumeSmoothing(samples, size, {1, 0, 2}, k))
                << k << " taps on " << workers << " threads (0: every core)";
        }
}

TEST_F(LinearFilteringToolTest, FlatTwelveBitImageStaysFlatUnderEverySmoothingFilter) {
    // The kernel sizes the filtering leaves offer for smoothing: 3 to 31 and 13.
    constexpr uint32_t width = 40, height = 34;
    for (const uint16_t value : {uint16_t(4095), uint16_t(1234)}) {
        const auto image = StoredImage({{NDKind::X, width}, {NDKind::Y, height}}, 2, 12);
        WriteAll(*image, std::vector<uint16_t>(width * height, value));
        // A height of 34 keeps the columns longer than the largest kernel of 31. Weights that sum
        // to slightly less than 1 would show here as 4094 instead of 4095.
        for (int32_t k = 3; k <= 31; k += 2) {
            const auto target = Filtered(*image, {.directions = {NDKind::X, NDKind::Y}, .kernelSize = k});
            ASSERT_NE(target, nullptr);
            const std::vector<uint16_t> row(width, value);
            // The reference itself must also keep a flat line, or agreement with it would mean
            // little.
            EXPECT_EQ(DirectSmoothing(row, k), row);
            EXPECT_EQ(ReadAll<uint16_t>(*target), std::vector<uint16_t>(width * height, value))
                << value << " " << k;
        }
    }
}

TEST_F(LinearFilteringToolTest, SixteenBitFullScaleStaysInsideAVolume) {
    const auto image = StoredImage({{NDKind::X, 5}, {NDKind::Y, 5}, {NDKind::Z, 5}}, 2, 16);
    WriteAll(*image, std::vector<uint16_t>(125, 65535));
    const auto target = Filtered(*image, {.directions = {NDKind::X, NDKind::Y, NDKind::Z}});
    ASSERT_NE(target, nullptr);
    const std::vector<uint16_t> out = ReadAll<uint16_t>(*target);
    // The loops cover the inner samples, one away from every face. A sum above 65535 would wrap to
    // a small value if it were stored in 16 bits unclipped.
    for (uint32_t z = 1; z < 4; ++z)
        for (uint32_t y = 1; y < 4; ++y)
            for (uint32_t x = 1; x < 4; ++x)
                EXPECT_EQ(out[x + 5 * y + 25 * z], 65535) << x << " " << y << " " << z;
}

TEST_F(LinearFilteringToolTest, MissingDirectionStopsTheLaterOnes) {
    const auto image = StoredImage({{NDKind::X, 5}, {NDKind::Y, 5}}, 1, 8);
    std::vector<uint8_t> peak(25, 0);
    // Index 12 is the center of the 5 x 5 image. Filtering along x gives 50, 100, 50; a y pass
    // would halve the 100 and spread into the rows above and below. The run still reports success.
    peak[12] = 200;
    WriteAll(*image, peak);
    // x is filtered, z is missing, y is then not filtered: only the middle row holds the spread peak.
    const auto target = Filtered(*image, {.directions = {NDKind::X, NDKind::Z, NDKind::Y}});
    ASSERT_NE(target, nullptr);
    std::vector<uint8_t> expected(25, 0);
    expected[11] = 50;
    expected[12] = 100;
    expected[13] = 50;
    EXPECT_EQ(ReadAll<uint8_t>(*target), expected);
}

// The refinement of a source line against a low-passed line of the same length.
std::vector<uint8_t> Refined(int32_t type, const std::vector<uint8_t>& source,
                             const std::vector<uint8_t>& lowPass) {
    const auto in = StoredImage({{NDKind::X, uint32_t(source.size())}}, 1, 8);
    const auto out = StoredImage({{NDKind::X, uint32_t(source.size())}}, 1, 8);
    WriteAll(*in, source);
    WriteAll(*out, lowPass);
    const std::unique_ptr<CFilterRefinementTool> refinement = CreateFilterRefinement(type, 8, 2.0);
    EXPECT_NE(refinement, nullptr);
    if (!refinement)
        return {};
    // The second image is both input and output: it enters as the low-pass and is overwritten with
    // the refined samples.
    refinement->SetImages(in.get(), out.get());
    EXPECT_TRUE(refinement->Run());
    return ReadAll<uint8_t>(*out);
}

TEST_F(LinearFilteringToolTest, HighPassAndSharpenCombineSourceAndLowPass) {
    // Equal samples give mid-scale, 127.5 cut to 127, and differences of 200 either way clip at 0
    // and 255.
    EXPECT_EQ(Refined(CNDILToolCPLinearFiltering::kHighPass, {90, 10, 250}, {90, 210, 50}),
              (std::vector<uint8_t>{127, 0, 255}));
    // Sharpening adds the doubled difference: 100 + 2 x (100 - 90) = 120. The others would be 10 -
    // 160 and 250 + 320, and clip.
    EXPECT_EQ(Refined(CNDILToolCPLinearFiltering::kSharpen, {100, 10, 250}, {90, 90, 90}),
              (std::vector<uint8_t>{120, 0, 255}));
    // Null is the answer for a type that needs no refinement and for an unsupported depth of 40
    // bits.
    EXPECT_EQ(CreateFilterRefinement(CNDILToolCPLinearFiltering::kSmooth, 8, 2.0), nullptr);
    EXPECT_EQ(CreateFilterRefinement(CNDILToolCPLinearFiltering::kSharpen, 40, 2.0), nullptr);
}

TEST_F(LinearFilteringToolTest, ConstantImageHighPassesToMidScale) {
    const auto image = StoredImage({{NDKind::X, 6}}, 1, 8);
    WriteAll(*image, std::vector<uint8_t>(6, 100));
    const auto target = Filtered(*image, {.type = CNDILToolCPLinearFiltering::kHighPass});
    ASSERT_NE(target, nullptr);
    // The low-pass equals the source up to the ends.
    EXPECT_EQ(ReadAll<uint8_t>(*target), std::vector<uint8_t>(6, 127));
}

TEST(LinearFilteringLineTest, ThirtyTwoBitSamplesDoNotOverflow) {
    const double kernel[] = {0.25, 0.5, 0.25};
    TCLinearLineFilter<uint32_t> filter = MakeLinearLineFilter<uint32_t>(kernel, 3);
    // The weights add up to exactly 1.0 in binary, so full scale has to come back unchanged, where
    // a 32-bit sum could wrap. Source and target are the same buffer.
    std::vector<uint32_t> line(4, 0xFFFFFFFFu);
    filter.Apply(line.data(), 1, line.data(), 1, line.size());
    EXPECT_EQ(line, std::vector<uint32_t>(4, 0xFFFFFFFFu));
}

} // namespace
