/*
 * Checks surface leveling at three levels: the fitting matrix on raw buffers, the
 * amplitude-fitting tool on stored images, and the functions for single profiles. SurfaceImage
 * builds inputs from a formula, Level and LevelOne run the tool and take over its targets, and
 * Spread measures how far a result is from flat. A leveled image is expected at half of its
 * source's range, because that lift is added once the fitted surface is subtracted.
 * ExpectTheSurfaceOfEachSample demands exact equality, while the leveled images and profiles may
 * differ by 1 from the ideal value.
 */
#include "imagetools/processing/LevelingMatrix.h"
#include "imagetools/processing/ProfileLeveling.h"
#include "imagetools/processing/core/TopographyTools.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"
#include "numerics/imagecore/tests/StoredImages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using tool_testing::ReadAll;

using LevelingToolTest = tool_testing::StoreTest;
using Surface = std::function<double(double, double)>;

// 12 bits in 16: the samples of the surface over x and y (or channels), rounded down.
std::unique_ptr<CNDMultiDimImage> SurfaceImage(std::vector<TestAxis> axes, const Surface& z) {
    // Needs at least two axes, the first running fastest. Each further plane lies 1000 higher, so
    // with 8 x 8 samples index 75 is x = 3, y = 1 on plane 1. Nothing clips here: the surface has
    // to stay within 0 to 4095 by itself.
    auto image = StoredImage(axes, 2, 12);
    const uint32_t width = axes[0].size, height = axes[1].size;
    WriteSamples<uint16_t>(*image, [&](size_t i) {
        return uint16_t(z(double(i % width), double(i / width % height)) +
                        1000 * double(i / (width * height)));
    });
    return image;
}

// The targets of the leveling tool, made by its class name, run on the images.
std::vector<std::unique_ptr<CNDMultiDimImage>> Level(const std::vector<CNDMultiDimImage*>& images,
                                                     const SAmplitudeFittingParameters& parameters,
                                                     const std::vector<std::vector<POINT>>& outlines = {}) {
    CNDImageCollection source;
    for (CNDMultiDimImage* image : images)
        source.Add(image);
    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPAmplitudeFitting::kClassName);
    auto* fitting = dynamic_cast<CNDILToolCPAmplitudeFitting*>(tool.get());
    EXPECT_NE(fitting, nullptr);
    if (!fitting)
        return {};
    fitting->SetSource(&source);
    fitting->SetParameters(parameters);
    fitting->m_referenceROIs = outlines;
    EXPECT_TRUE(fitting->Run(CNDILToolCP::kTargetCollection));
    CNDImageCollection* targets = fitting->GetTarget();
    // The results take ownership of the target images. The tool's collection is then emptied
    // without deleting them; otherwise the images would have two owners once the tool is
    // destroyed.
    std::vector<std::unique_ptr<CNDMultiDimImage>> results;
    for (int32_t i = 0; i < targets->GetCount(); ++i)
        results.emplace_back(targets->GetAt(i)->AsMultiDimImage());
    targets->RemoveAll();
    return results;
}

std::unique_ptr<CNDMultiDimImage> LevelOne(CNDMultiDimImage& image,
                                           const SAmplitudeFittingParameters& parameters,
                                           const std::vector<std::vector<POINT>>& outlines = {}) {
    // Null stands for any count of targets other than one, so callers test the pointer before they
    // read samples.
    auto results = Level({&image}, parameters, outlines);
    return results.size() == 1 ? std::move(results[0]) : nullptr;
}

// The largest distance of the samples [first, first + count) from value.
double Spread(const std::vector<uint16_t>& samples, size_t first, size_t count, double value) {
    // The distance is taken from the given value and not from the samples' own mean, so a flat
    // result at the wrong height fails too.
    double spread = 0;
    for (size_t i = first; i < first + count; ++i)
        spread = std::max(spread, std::fabs(samples[i] - value));
    return spread;
}

TEST_F(LevelingToolTest, EachSurfaceTypeFlattensItsSurface) {
    const Surface plane = [](double x, double y) { return 100 + 3 * x + 2 * y; };
    // The index is the surface type handed to the tool, so the order matters: each entry adds the
    // terms that the next type can fit, first x * y, then the squares, then the cubes.
    const Surface surfaces[] = {
        plane,
        [&](double x, double y) { return plane(x, y) + x * y; },
        [&](double x, double y) { return plane(x, y) + x * y + x * x + 2 * y * y; },
        [&](double x, double y) { return plane(x, y) + x * y + x * x + 2 * y * y + x * x * x + y * y * y; },
    };
    for (int32_t type = 0; type < 4; ++type) {
        const auto image = SurfaceImage({{NDKind::X, 8}, {NDKind::Y, 8}}, surfaces[type]);
        const std::vector<uint16_t> source = ReadAll<uint16_t>(*image);
        const auto [low, high] = std::minmax_element(source.begin(), source.end());
        // Subtracting the fit alone would leave values around 0, and the negative ones could not
        // be stored. The lift of half the range prevents that: the plane runs from 100 to 100 + 21
        // + 14 = 135, so it levels to 17.5, stored as 17 or 18.
        const double half = (*high - *low) / 2.0;
        const auto leveled = LevelOne(*image, {type, 1, 0.0, nullptr});
        ASSERT_NE(leveled, nullptr) << type;
        EXPECT_LE(Spread(ReadAll<uint16_t>(*leveled), 0, 64, half), 1.0) << type;
        // A plane does not flatten a curved surface.
        if (type >= 2) {
            EXPECT_GT(Spread(ReadAll<uint16_t>(*LevelOne(*image, {0, 1, 0.0, nullptr})), 0, 64, half), 5.0)
                << type;
        }
    }
}

TEST_F(LevelingToolTest, SamplesBelowTheThresholdLeaveThePlane) {
    TCSetLevelingMatrixImage<uint16_t> matrix(12, eAmplitudeFittingPlane);
    const SLevelingAxis x{1, 4}, y{4, 4};
    matrix.SetGeometry(x, y, x, y);
    // A fraction of 1.0 puts the threshold at 4095, so samples of 4094 are all left out. With
    // nothing to fit, Fit returns false and must not touch the target, which the fill of 77 shows.
    matrix.SetThresholdFraction(1.0);
    std::vector<uint16_t> source(16, 4094), target(16, 77);
    EXPECT_FALSE(matrix.Fit(source.data(), target.data()));
    EXPECT_EQ(target, std::vector<uint16_t>(16, 77));

    // An outlier far above a flat plane clips at the largest 12-bit value.
    source.assign(16, 0);
    source[5] = 4095;
    // The same matrix serves again after a failed fit. With all 16 samples taken, the lift is
    // 2047.5 and the plane passes the outlier at about 358, so 2047.5 + 4095 - 358 = 5784 has to
    // clip, while the corner sample ends near 1484.
    matrix.SetThresholdFraction(0.0);
    EXPECT_TRUE(matrix.Fit(source.data(), target.data()));
    EXPECT_EQ(target[5], 4095);
    EXPECT_LT(target[0], 4095);
}

// A plane of width x height samples fitted with the step and compared, pixel by pixel, with the surface
// evaluated one sample at a time from the fit's own coefficients; untouched target samples keep 7. Noisy
// samples clip at both ends; an exact plane of integers levels to values a hair off whole numbers, whose
// truncation shows any change in the order of the arithmetic.
struct SLayout {
    // Each axis gives the distance between neighboring samples and their count, in samples and not
    // bytes. targetSize includes the gaps, so that writes into them can be seen.
    SLevelingAxis sourceX, sourceY, targetX, targetY;
    size_t targetSize;
};

template <typename T>
void ExpectTheSurfaceOfEachSample(int32_t bits, int32_t surfaceType, double thresholdFraction,
                                  const SLayout& layout, bool exact) {
    // The expectation uses the coefficients of the fit under test, so this checks how the surface
    // is applied and not how good the fit is. It returns void because a failed ASSERT leaves
    // through a plain return, which ends this helper but not the calling test.
    const uint32_t width = layout.sourceX.count, height = layout.sourceY.count;
    // The shift is done in 64 bits, since 32-bit samples would overflow a 32-bit one.
    const double highest = double((uint64_t(1) << bits) - 1);
    std::vector<T> source(size_t(width) * height);
    uint64_t noise = 12345;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            // A fixed start value makes the noise the same in every run. Its upper 24 bits give a
            // fraction from 0 up to, but not including, 1.
            noise = noise * 6364136223846793005u + 1442695040888963407u;
            const double tilt = (0.3 * x + 0.2 * y + 0.001 * x * y) / (width + height);
            double value = highest * (0.5 * tilt + double(noise >> 40) / double(1 << 24) * 0.6);
            // Now and then an extreme, so that results clip at both ends.
            if ((noise >> 33) % 61 == 0)
                value = (noise >> 33) % 2 ? highest : 0.0;
            // The slope along x is dropped for 8 bits, where long lines would run past 255. Along
            // y the values end at 63 + 30 x 6 = 243; with 12 bits the largest is 1023 + 180 + 2060
            // = 3263.
            if (exact)
                value = std::floor(highest / 4) + 30 * y + (bits > 8 ? 2 * x : 0);
            source[size_t(x) * layout.sourceX.stride + size_t(y) * layout.sourceY.stride] =
                T(std::min(value, highest));
        }
    const auto sample = [&](uint32_t x, uint32_t y) {
        return source[size_t(x) * layout.sourceX.stride + size_t(y) * layout.sourceY.stride];
    };
    constexpr uint32_t kStep = 3;
    TCSetLevelingMatrixImage<T> matrix(bits, surfaceType);
    matrix.SetGeometry(layout.sourceX, layout.sourceY, layout.targetX, layout.targetY);
    matrix.SetSampleStepWidth(int32_t(kStep));
    matrix.SetThresholdFraction(thresholdFraction);
    std::vector<T> target(layout.targetSize, T(7));
    ASSERT_TRUE(matrix.Fit(source.data(), target.data()));

    // The lift comes from the range on the step grid, not from all samples, and samples below the
    // threshold still count towards it. An extreme between the grid points must not change it.
    T low = sample(0, 0), high = low;
    for (uint32_t y = 0; y < height; y += kStep)
        for (uint32_t x = 0; x < width; x += kStep) {
            low = std::min(low, sample(x, y));
            high = std::max(high, sample(x, y));
        }
    const double lift = (double(high) - double(low)) * 0.5;
    // A sample equal to the threshold is still leveled. With 8 bits and 0.2 it is 51, so 51 is
    // written and 50 leaves the 7 in the target.
    const T threshold = T(highest * thresholdFraction);
    // The terms are ordered 1, x, y, xy, x², y², x³, y³. All eight are read for every surface
    // type, so the terms a simpler surface lacks have to be 0.
    std::vector<double> c(8);
    for (int32_t term = 0; term < 8; ++term)
        c[size_t(term)] = matrix.GetCoefficient(term);
    std::vector<T> expected(layout.targetSize, T(7));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const T v = sample(x, y);
            if (v < threshold)
                continue;
            const double fx = x, fy = y;
            // For a fixed line the y terms collapse into a constant and a slope, leaving a cubic
            // in x. The nesting is part of the expectation: another order of the sums could round
            // differently and change a truncated sample.
            const double constant = c[0] + fy * (c[2] + fy * (c[5] + fy * c[7]));
            const double linear = c[1] + c[3] * fy;
            const double surface = constant + fx * (linear + fx * (c[4] + fx * c[6]));
            expected[size_t(x) * layout.targetX.stride + size_t(y) * layout.targetY.stride] =
                T(std::clamp(lift + (double(v) - surface), 0.0, highest));
        }
    ASSERT_EQ(target.size(), expected.size());
    for (size_t i = 0; i < target.size(); ++i)
        ASSERT_EQ(target[i], expected[i]) << "sample " << i;
}

TEST_F(LevelingToolTest, EverySampleGetsTheSurfaceOfItsOwnPosition) {
    // Long odd lines, rows and columns swapped in the source, and a target with a gap after each sample.
    constexpr uint32_t kWidth = 1031, kHeight = 7;
    const size_t plane = size_t(kWidth) * kHeight;
    // Axes are given as stride and count. In the second layout the source x stride is 7 and the y
    // stride 1, so neighbors along a line lie a whole column apart in memory.
    const SLayout layouts[] = {
        {{1, kWidth}, {kWidth, kHeight}, {1, kWidth}, {kWidth, kHeight}, plane},
        {{kHeight, kWidth}, {1, kHeight}, {1, kWidth}, {kWidth, kHeight}, plane},
        {{1, kWidth}, {kWidth, kHeight}, {2, kWidth}, {2 * kWidth, kHeight}, 2 * plane},
    };
    for (const SLayout& layout : layouts)
        for (const bool exact : {false, true})
            for (const double threshold : {0.0, 0.2})
                for (int32_t type = eAmplitudeFittingPlane; type <= eAmplitudeFittingCubic; ++type) {
                    // A failure inside the helper names just the helper's own line, so the trace
                    // adds which combination was running.
                    SCOPED_TRACE(testing::Message()
                                 << "x stride " << layout.sourceX.stride << ", target stride "
                                 << layout.targetX.stride << ", threshold " << threshold << ", surface "
                                 << type << ", exact " << exact);
                    ExpectTheSurfaceOfEachSample<uint8_t>(8, type, threshold, layout, exact);
                    ExpectTheSurfaceOfEachSample<uint16_t>(12, type, threshold, layout, exact);
                    ExpectTheSurfaceOfEachSample<uint32_t>(32, type, threshold, layout, exact);
                }
}

TEST_F(LevelingToolTest, StacksGetOneFitAPlaneAndChannelImagesOneALine) {
    // Plane 0 rises by 35 over the plane, plane 1 (1000 higher) by 70.
    const auto stack = SurfaceImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 2}},
                                    [](double x, double y) { return 100 + 3 * x + 2 * y; });
    {
        // Plane 1 is overwritten with twice the slope of plane 0. The braces end the held memory
        // access before the tool reads the stack.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(stack->GetDataPointer(KetraVessamo::VeskFlushSync));
        auto* samples = reinterpret_cast<uint16_t*>(data->GetMemoryPtr());
        for (size_t i = 64; i < 128; ++i)
            samples[i] = uint16_t(1100 + 6 * (i % 8) + 4 * (i / 8 % 8));
    }
    const auto leveledStack = LevelOne(*stack, {0, 1, 0.0, nullptr});
    const std::vector<uint16_t> planes = ReadAll<uint16_t>(*leveledStack);
    // The two heights differ because each plane is lifted by half of its own range, 35 / 2 and 70
    // / 2. One fit shared by both planes could not flatten two different slopes.
    EXPECT_LE(Spread(planes, 0, 64, 17.5), 1.0);
    EXPECT_LE(Spread(planes, 64, 64, 35.0), 1.0);

    // Each channel a line of its own: lines 0 and 1 rise by 7 and 14.
    auto channels = StoredImage({{NDKind::X, 8}, {NDKind::Channel, 2}}, 2, 12);
    WriteSamples<uint16_t>(*channels, [](size_t i) { return i < 8 ? 10 + i : 300 + 2 * (i - 8); });
    const std::vector<uint16_t> lines = ReadAll<uint16_t>(*LevelOne(*channels, {0, 1, 0.0, nullptr}));
    EXPECT_LE(Spread(lines, 0, 8, 3.5), 1.0);
    EXPECT_LE(Spread(lines, 8, 8, 7.0), 1.0);

    // Sources of two layouts: every target takes its own source's layout.
    const auto wide = SurfaceImage({{NDKind::X, 16}, {NDKind::Y, 4}}, [](double x, double) { return 5 * x; });
    const auto targets = Level({stack.get(), wide.get()}, {0, 1, 0.0, nullptr});
    ASSERT_EQ(targets.size(), 2u);
    CNDDimensionSingle dimension;
    ASSERT_TRUE(targets[1]->GetDimension(0, dimension));
    EXPECT_EQ(dimension.GetSize(), 16u);
    EXPECT_EQ(targets[1]->GetDimensionCount(), 2);
    EXPECT_LE(Spread(ReadAll<uint16_t>(*targets[1]), 0, 64, 37.5), 1.0);
}

TEST_F(LevelingToolTest, RegionsBoundTheSampling) {
    // A tilted plane with a raised right half; the region covers columns 0 to 6.
    const auto image = SurfaceImage({{NDKind::X, 16}, {NDKind::Y, 16}}, [](double x, double y) {
        return 100 + 3 * x + 2 * y + (x >= 8 ? 1000 : 0);
    });
    const std::vector<std::vector<POINT>> left{{{0, 0}, {7, 0}, {7, 16}, {0, 16}}};
    // The lift follows the whole image although the fit sees the region alone: the range is 45 +
    // 30 + 1000 = 1075, half of it 537.5. The region's own range would be just 18 + 30 = 48.
    const double half = (100 + 45 + 30 + 1000 - 100) / 2.0;
    const std::vector<uint16_t> inside = ReadAll<uint16_t>(*LevelOne(*image, {0, 10, 0.0, nullptr}, left));
    const std::vector<uint16_t> everywhere = ReadAll<uint16_t>(*LevelOne(*image, {0, 10, 0.0, nullptr}));
    // All three pixels lie inside the region, the last at its far corner. Without the outline the
    // raised half tilts the plane, which moves these pixels away from 537.5.
    for (const size_t pixel : {size_t(0), size_t(2 + 3 * 16), size_t(6 + 15 * 16)}) {
        EXPECT_LE(std::fabs(inside[pixel] - half), 1.0) << pixel;
        EXPECT_GT(std::fabs(everywhere[pixel] - half), 5.0) << pixel;
    }
}

TEST_F(LevelingToolTest, ProfileLevelingConsumesItsInputOnSuccess) {
    std::unique_ptr<CNDMultiDimImage> none;
    EXPECT_EQ(LevelProfile(none), nullptr);
    auto profile = StoredImage({{NDKind::X, 20}}, 4, 32);
    // The line rises by 7 x 19 = 133, so a leveled profile sits at 66.5; the offset of 1000
    // vanishes with the fit.
    WriteSamples<uint32_t>(*profile, [](size_t i) { return 1000 + 7 * i; });
    const auto leveled = LevelProfile(profile);
    ASSERT_NE(leveled, nullptr);
    EXPECT_EQ(profile, nullptr);
    const std::vector<uint32_t> values = ReadAll<uint32_t>(*leveled);
    ASSERT_EQ(values.size(), 20u);
    for (const uint32_t value : values)
        EXPECT_NEAR(double(value), 7 * 19 / 2.0, 1.0);
}

TEST_F(LevelingToolTest, AProfileTheLevelingCannotFitIsKeptAndNoResultIsGiven) {
    // No fit exists for samples above 32 bits, nor along channels.
    auto wide = StoredImage({{NDKind::X, 6}}, 8, 64);
    auto channels = StoredImage({{NDKind::Channel, 6}}, 1, 8);
    for (std::unique_ptr<CNDMultiDimImage>* profile : {&wide, &channels}) {
        // The address is kept to show that the caller still holds the very same image, not a
        // replacement.
        CNDMultiDimImage* input = profile->get();
        EXPECT_EQ(LevelProfile(*profile), nullptr);
        EXPECT_EQ(profile->get(), input) << "the input is kept";
    }
}

TEST_F(LevelingToolTest, ProfileSmoothingFiltersAlongTheFirstDimensionAndConsumesItsInput) {
    std::unique_ptr<CNDMultiDimImage> none;
    EXPECT_EQ(SmoothProfile(none, false, 3), nullptr);
    auto profile = StoredImage({{NDKind::X, 4}}, 1, 8);
    // At the last sample 0.25 x 30 + 0.75 x 40 = 37.5, cut to 37. Zeros beyond the ends would give
    // 27 there and 10 at the first.
    const std::vector<uint8_t> line = {10, 20, 30, 40};
    WriteSamples<uint8_t>(*profile, [&](size_t i) { return line[i]; });
    const auto smoothed = SmoothProfile(profile, false, 3);
    ASSERT_NE(smoothed, nullptr);
    EXPECT_EQ(profile, nullptr);
    // The ends continue with the end samples instead of falling towards 0.
    EXPECT_EQ(ReadAll<uint8_t>(*smoothed), (std::vector<uint8_t>{12, 20, 30, 37}));
}

} // namespace
