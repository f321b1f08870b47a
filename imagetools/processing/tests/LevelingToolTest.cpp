#include "imagetools/processing/LevelingMatrix.h"
#include "imagetools/processing/ProfileLeveling.h"
#include "imagetools/processing/core/TopographyTools.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagemodel/NDImageCollection.h"
#include "numerics/imagecore/tests/StoredImages.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using tool_testing::ReadAll;

using LevelingToolTest = tool_testing::StoreTest;
using Surface = std::function<double(double, double)>;

// 12 bits in 16: the samples of the surface over x and y (or channels), rounded down.
std::unique_ptr<CNDMultiDimImage> SurfaceImage(std::vector<TestAxis> axes, const Surface& z) {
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
    std::vector<std::unique_ptr<CNDMultiDimImage>> results;
    for (int32_t i = 0; i < targets->GetCount(); ++i)
        results.emplace_back(targets->GetAt(i)->AsMultiDimImage());
    targets->RemoveAll();
    return results;
}

std::unique_ptr<CNDMultiDimImage> LevelOne(CNDMultiDimImage& image,
                                           const SAmplitudeFittingParameters& parameters,
                                           const std::vector<std::vector<POINT>>& outlines = {}) {
    auto results = Level({&image}, parameters, outlines);
    return results.size() == 1 ? std::move(results[0]) : nullptr;
}

// The largest distance of the samples [first, first + count) from value.
double Spread(const std::vector<uint16_t>& samples, size_t first, size_t count, double value) {
    double spread = 0;
    for (size_t i = first; i < first + count; ++i)
        spread = std::max(spread, std::fabs(samples[i] - value));
    return spread;
}

TEST_F(LevelingToolTest, EachSurfaceTypeFlattensItsSurface) {
    const Surface plane = [](double x, double y) { return 100 + 3 * x + 2 * y; };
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
    matrix.SetThresholdFraction(1.0);
    std::vector<uint16_t> source(16, 4094), target(16, 77);
    EXPECT_FALSE(matrix.Fit(source.data(), target.data()));
    EXPECT_EQ(target, std::vector<uint16_t>(16, 77));

    // An outlier far above a flat plane clips at the largest 12-bit value.
    source.assign(16, 0);
    source[5] = 4095;
    matrix.SetThresholdFraction(0.0);
    EXPECT_TRUE(matrix.Fit(source.data(), target.data()));
    EXPECT_EQ(target[5], 4095);
    EXPECT_LT(target[0], 4095);
}

TEST_F(LevelingToolTest, StacksGetOneFitAPlaneAndChannelImagesOneALine) {
    // Plane 0 rises by 35 over the plane, plane 1 (1000 higher) by 70.
    const auto stack = SurfaceImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 2}},
                                    [](double x, double y) { return 100 + 3 * x + 2 * y; });
    {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(stack->GetDataPointer(KetraVessamo::VeskFlushSync));
        auto* samples = reinterpret_cast<uint16_t*>(data->GetMemoryPtr());
        for (size_t i = 64; i < 128; ++i)
            samples[i] = uint16_t(1100 + 6 * (i % 8) + 4 * (i / 8 % 8));
    }
    const auto leveledStack = LevelOne(*stack, {0, 1, 0.0, nullptr});
    const std::vector<uint16_t> planes = ReadAll<uint16_t>(*leveledStack);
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
    const double half = (100 + 45 + 30 + 1000 - 100) / 2.0;
    const std::vector<uint16_t> inside = ReadAll<uint16_t>(*LevelOne(*image, {0, 10, 0.0, nullptr}, left));
    const std::vector<uint16_t> everywhere = ReadAll<uint16_t>(*LevelOne(*image, {0, 10, 0.0, nullptr}));
    for (const size_t pixel : {size_t(0), size_t(2 + 3 * 16), size_t(6 + 15 * 16)}) {
        EXPECT_LE(std::fabs(inside[pixel] - half), 1.0) << pixel;
        EXPECT_GT(std::fabs(everywhere[pixel] - half), 5.0) << pixel;
    }
}

TEST_F(LevelingToolTest, ProfileLevelingConsumesItsInputOnSuccess) {
    std::unique_ptr<CNDMultiDimImage> none;
    EXPECT_EQ(LevelProfile(none), nullptr);
    auto profile = StoredImage({{NDKind::X, 20}}, 4, 32);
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
        CNDMultiDimImage* input = profile->get();
        EXPECT_EQ(LevelProfile(*profile), nullptr);
        EXPECT_EQ(profile->get(), input) << "the input is kept";
    }
}

TEST_F(LevelingToolTest, ProfileSmoothingFiltersAlongTheFirstDimensionAndConsumesItsInput) {
    std::unique_ptr<CNDMultiDimImage> none;
    EXPECT_EQ(SmoothProfile(none, false, 3), nullptr);
    auto profile = StoredImage({{NDKind::X, 4}}, 1, 8);
    const std::vector<uint8_t> line = {10, 20, 30, 40};
    WriteSamples<uint8_t>(*profile, [&](size_t i) { return line[i]; });
    const auto smoothed = SmoothProfile(profile, false, 3);
    ASSERT_NE(smoothed, nullptr);
    EXPECT_EQ(profile, nullptr);
    // The ends continue with the end samples instead of falling towards 0.
    EXPECT_EQ(ReadAll<uint8_t>(*smoothed), (std::vector<uint8_t>{12, 20, 30, 37}));
}

} // namespace
