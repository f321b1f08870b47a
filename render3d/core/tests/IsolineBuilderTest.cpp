/*
 * Checks how C3DIsolineBuilder cuts a height grid at evenly spaced levels into line segments and
 * chains these into contours. The calls go in the order SetGridData, BuildSegments, BuildContours,
 * and the builder's state follows them. Tiny grids have segments that can be worked out by hand,
 * while a cone gives rings that must close. The builder gets a plain pointer to the grid, which
 * the tests keep alive beside it.
 */
#include "render3d/core/IsolineBuilder.h"
#include "render3d/core/GridData.h"
#include "render3d/core/tests/GridImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class IsolineBuilderTest : public StoredGridTest {};

// An 8-bit grid of the samples, row by row: heights sample / 255.
std::unique_ptr<C3DGridData> Grid(uint32_t width, uint32_t height, const std::vector<uint32_t>& samples) {
    // The sample vector needs width * height values, as it is indexed without a check.
    auto grid = std::make_unique<C3DGridData>();
    EXPECT_TRUE(grid->Load(GridImage(width, height, 1, 8, [&](size_t i) { return samples[i]; }).get()));
    return grid;
}

struct SExpected {
    float x0, y0, x1, y1;
    uint8_t code;
};

// The order of the segments counts too. The size is asserted first, so the loop cannot index past
// the end, and each segment must still be free, as no chaining has taken place.
void ExpectSegments(const std::vector<CLineSegment>& segments, const std::vector<SExpected>& expected) {
    ASSERT_EQ(segments.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(segments[i].x0, expected[i].x0) << i;
        EXPECT_FLOAT_EQ(segments[i].y0, expected[i].y0) << i;
        EXPECT_FLOAT_EQ(segments[i].x1, expected[i].x1) << i;
        EXPECT_FLOAT_EQ(segments[i].y1, expected[i].y1) << i;
        EXPECT_EQ(segments[i].code, expected[i].code) << i;
        EXPECT_EQ(segments[i].state, CLineSegment::kFree);
    }
}

TEST_F(IsolineBuilderTest, OneRaisedCornerGivesACornerSegmentPerLevelAboveTheFloor) {
    const auto grid = Grid(2, 2, {0, 0, 0, 255});
    C3DIsolineBuilder builder;
    // Refused because no grid has been set yet.
    EXPECT_FALSE(builder.BuildSegments(0.5f, 0, 1, 0));
    builder.SetGridData(grid.get());
    EXPECT_EQ(builder.GetState(), C3DIsolineBuilder::kGridSet);
    // The arguments are the step, the lowest and the highest level and an offset that shifts the
    // levels, so this asks for 0, 0.5 and 1.
    ASSERT_TRUE(builder.BuildSegments(0.5f, 0, 1, 0));
    EXPECT_EQ(builder.GetState(), C3DIsolineBuilder::kSegmentsBuilt);
    const auto& levels = builder.GetSegmentArrays();
    ASSERT_GE(levels.size(), 3u);
    EXPECT_TRUE(levels[0].empty());
    // The raised corner is at (1, 1) and its two edges climb from 0 to 1, so level 0.5 crosses
    // both halfway: at (0.5, 1) and (1, 0.5).
    ExpectSegments(levels[1], {{0.5f, 1, 1, 0.5f, 7}});
    EXPECT_FLOAT_EQ(levels[1][0].level0, 0.5f);
    // Level 1.0 touches the raised corner only: a segment of no length there.
    ExpectSegments(levels[2], {{1, 1, 1, 1, 7}});
    EXPECT_EQ(builder.GetSegmentCount(), 2);
}

TEST_F(IsolineBuilderTest, ASaddleIsSplitByItsCentreValueAndFlatCellsGiveNothing) {
    const auto saddle = Grid(2, 2, {255, 0, 0, 255});
    C3DIsolineBuilder builder;
    builder.SetGridData(saddle.get());
    ASSERT_TRUE(builder.BuildSegments(0.5f, 0.5f, 0.5f, 0.5f));
    ASSERT_FALSE(builder.GetSegmentArrays().empty());
    // The centre is the mean of the corners, 0.5, and so not below the level. The high corners (0,
    // 0) and (1, 1) therefore stay connected, and the segments cut off the low ones at (0, 1) and
    // (1, 0).
    ExpectSegments(builder.GetSegmentArrays()[0], {{0, 0.5f, 0.5f, 1, 6}, {0.5f, 0, 1, 0.5f, 6}});

    const auto flat = Grid(3, 3, std::vector<uint32_t>(9, 128));
    builder.SetGridData(flat.get());
    ASSERT_TRUE(builder.BuildSegments(0.1f, 0, 1, 0));
    EXPECT_EQ(builder.GetSegmentCount(), 0);
}

TEST_F(IsolineBuilderTest, InvalidBuildsAreRefused) {
    const auto grid = Grid(2, 2, {0, 0, 0, 255});
    C3DIsolineBuilder builder;
    builder.SetGridData(grid.get());
    // A step of 0 would never get from one level to the next. A negative step and a lowest level
    // above the highest are refused as well.
    EXPECT_FALSE(builder.BuildSegments(0, 0, 1, 0));
    EXPECT_FALSE(builder.BuildSegments(-0.1f, 0, 1, 0));
    EXPECT_FALSE(builder.BuildSegments(0.1f, 1, 0, 0));
    // The builds above all failed, so there are no segments to chain.
    EXPECT_FALSE(builder.BuildContours());
    builder.SetGridData(nullptr);
    // Passing null is ignored and keeps the current grid.
    EXPECT_EQ(builder.GetGridData(), grid.get());
}

// A cone of height 1 at the centre falling to 0 at the distance 10.
std::vector<uint32_t> Cone(uint32_t size) {
    std::vector<uint32_t> samples;
    // For 25 samples the centre is 12, exactly on a sample. The border is at least 12 away and
    // thus at height 0, so no ring runs off the grid.
    const double centre = (size - 1) / 2.0;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const double distance = std::hypot(x - centre, y - centre);
            samples.push_back(uint32_t(std::lround(255 * std::max(0.0, 1 - distance / 10))));
        }
    return samples;
}

TEST_F(IsolineBuilderTest, TheLevelsOfAConeChainIntoClosedContours) {
    const auto grid = Grid(25, 25, Cone(25));
    C3DIsolineBuilder builder;
    builder.SetGridData(grid.get());
    // The offset of 0.1 keeps the levels away from the floor at 0 and from the single peak sample
    // at 1.
    ASSERT_TRUE(builder.BuildSegments(0.2f, 0, 1, 0.1f));
    const int32_t segments = builder.GetSegmentCount();
    ASSERT_GT(segments, 0);
    ASSERT_TRUE(builder.BuildContours());
    EXPECT_EQ(builder.GetState(), C3DIsolineBuilder::kContoursBuilt);
    // Chaining gives up the segment arrays, yet the count from the build is still reported.
    EXPECT_TRUE(builder.GetSegmentArrays().empty());
    EXPECT_EQ(builder.GetSegmentCount(), segments);
    // One ring per level 0.1, 0.3, ..., 0.9.
    ASSERT_EQ(builder.GetContours().size(), 5u);
    int32_t points = 0;
    for (const auto& contour : builder.GetContours()) {
        const std::vector<float>& xy = contour->GetPoints();
        // Points are stored as x, y pairs and the first is repeated at the end, so the smallest
        // closed ring, a triangle, has 4 of them.
        ASSERT_GE(contour->GetPointCount(), 4);
        EXPECT_EQ(xy[0], xy[xy.size() - 2]) << contour->GetLevel();
        EXPECT_EQ(xy[1], xy[xy.size() - 1]) << contour->GetLevel();
        // A ring of n points has n - 1 steps, hence one less per contour.
        points += contour->GetPointCount() - 1;
    }
    // Every segment is one step of exactly one contour.
    EXPECT_EQ(points, segments);
    // A new build goes back to segments and drops the contours.
    ASSERT_TRUE(builder.BuildSegments(0.2f, 0, 1, 0.1f));
    EXPECT_TRUE(builder.GetContours().empty());
    EXPECT_EQ(builder.GetSegmentCount(), segments);
}

TEST_F(IsolineBuilderTest, AContourGrowsItsStorageByItsFactor) {
    CContour contour(0, 1);
    // Capacity counts floats, two per point, so there is room for one point at first. Three points
    // need 6; doubling from 2 passes 4 and reaches 8.
    EXPECT_EQ(contour.GetCapacity(), 2u);
    const float points[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    for (const auto& point : points)
        contour.AddPoint(point);
    EXPECT_EQ(contour.GetCapacity(), 8u);
    EXPECT_EQ(contour.GetPoints(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

} // namespace
