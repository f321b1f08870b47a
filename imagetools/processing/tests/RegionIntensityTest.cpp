/*
 * Checks how CAlgoGetPosVector sums the samples inside a polygon region into one 32-bit value for
 * each position along a chosen axis. SetDegreeOfFreedom names the axis, CreateResultImage then
 * makes a matching result from the stack, and Calculate adds to whatever that result holds. The
 * tests therefore write start values before the first Calculate.
 */
#include "imagetools/processing/AlgoGetPosVector.h"
#include "imagetools/processing/core/tests/ToolImages.h"
#include "roi/core/tests/ROIFixtures.h"

namespace {

using namespace tool_testing;
using roi_testing::PolygonROI;
using roi_testing::Square;

using RegionIntensityTest = StoreTest;

TEST_F(RegionIntensityTest, SumsAddToTheResultSliceBySlice) {
    const auto stack = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 3}}, 2, 12);
    WriteSamples<uint16_t>(*stack, [](size_t i) { return uint16_t(1000 * (i / 64 + 1)); });
    CAlgoGetPosVector algorithm;
    algorithm.SetDegreeOfFreedom(NDKind::Z);
    const auto result = algorithm.CreateResultImage(stack.get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetDimensionCount(), 1);
    EXPECT_EQ(result->GetDescription()->GetBytesPerSample(), 4);
    WriteAll<uint32_t>(*result, {7, 7, 7});

    const auto region = PolygonROI(Square(2, 2, 5, 5));
    ASSERT_TRUE(algorithm.Calculate(stack.get(), 0, region.get(), result.get()));
    const std::vector<uint32_t> once = ReadAll<uint32_t>(*result);
    ASSERT_EQ(once.size(), 3u);
    // The pixel count is worked out from the first slice, so the test does not depend on which
    // edge pixels belong to the polygon. With 16 pixels the slices would hold 16007, 32007 and
    // 48007.
    const uint32_t pixels = (once[0] - 7) / 1000;
    EXPECT_GT(pixels, 0u);
    for (uint32_t z = 0; z < 3; ++z)
        EXPECT_EQ(once[z], 7 + pixels * 1000 * (z + 1)) << z;

    ASSERT_TRUE(algorithm.Calculate(stack.get(), 0, region.get(), result.get()));
    EXPECT_EQ(ReadAll<uint32_t>(*result)[2], 7 + 2 * pixels * 3000);

    const auto outside = PolygonROI(Square(20, 20, 30, 30));
    // A region wholly off the 8 x 8 plane makes Calculate fail and leaves the sums as they were.
    EXPECT_FALSE(algorithm.Calculate(stack.get(), 0, outside.get(), result.get()));
    EXPECT_EQ(ReadAll<uint32_t>(*result)[2], 7 + 2 * pixels * 3000);

    CAlgoGetPosVector time;
    time.SetDegreeOfFreedom(NDKind::T);
    EXPECT_EQ(time.CreateResultImage(stack.get()), nullptr);
}

TEST_F(RegionIntensityTest, LargeSumsSaturateInsteadOfWrapping) {
    const auto plane = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 1}}, 4, 32);
    // Two such pixels already add up to 0x1E0000000, beyond 32 bits.
    WriteSamples<uint32_t>(*plane, [](size_t) { return 0xF0000000u; });
    CAlgoGetPosVector algorithm;
    algorithm.SetDegreeOfFreedom(NDKind::Z);
    const auto result = algorithm.CreateResultImage(plane.get());
    ASSERT_NE(result, nullptr);
    WriteAll<uint32_t>(*result, {0});
    const auto region = PolygonROI(Square(1, 1, 6, 6));
    ASSERT_TRUE(algorithm.Calculate(plane.get(), 0, region.get(), result.get()));
    EXPECT_EQ(ReadAll<uint32_t>(*result), (std::vector<uint32_t>{0xFFFFFFFFu}));
}

} // namespace
