/*
 * Checks how stored images become height grids, how a grid is fitted into a frame's box, and how
 * the mesh context hands out grids and meshes. An image from GridImage or MetricImage goes through
 * C3DGridData::Load, which yields heights from 0 to 1 together with extents, units and captions.
 * C3DFrameGrid::SetGridData then derives the box from that grid. The frame gets a plain pointer,
 * so each test declares the grid before the frame and keeps it alive longer.
 */
#include "render3d/core/FrameGrid.h"
#include "render3d/core/MeshContext.h"

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLookUpTable.h"
#include "render3d/core/tests/GridImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class HeightGridTest : public StoredGridTest {};

// A blank image of sides and a value range in metres.
std::unique_ptr<CNDMultiDimImage> MetricImage(uint32_t width, uint32_t height, double side, double range) {
    // Both axes get the same length whatever the pixel counts are, so a 100 by 50 image still has
    // two equal sides in metres.
    auto image = GridImage(
        width, height, 1, 8, [](size_t) { return 0; }, Q(side, L"m"));
    // The sample range carries the height in real units: the smallest sample means 0 m and the
    // largest means the given range.
    image->GetDescription()->GetSampleDescription().SetRange(CQuantityRange(Q(0, L"m"), Q(range, L"m")));
    return image;
}

TEST_F(HeightGridTest, HeightsAreSamplesOverTheLargestValueOfTheirBits) {
    // The divisor is 2^bits - 1 and does not depend on the storage size: a 12-bit sample of 100 in
    // 2 bytes gives 100 / 4095, not 100 / 65535.
    const struct {
        int32_t bytes, bits;
        uint32_t sample;
        float height;
    } cases[] = {
        {1, 8, 51, 51.0f / 255}, {2, 12, 4095, 1.0f}, {2, 12, 100, 100.0f / 4095}, {2, 16, 65535, 1.0f}};
    for (const auto& c : cases) {
        // Index 4 is the middle sample of the second row in this 3 by 2 grid. Its neighbour at
        // index 3 must stay 0, which would reveal a shifted row.
        auto image = GridImage(3, 2, c.bytes, c.bits, [&](size_t i) { return i == 4 ? c.sample : 0; });
        C3DGridData grid;
        ASSERT_TRUE(grid.Load(image.get())) << c.bits;
        EXPECT_EQ(grid.GetWidth(), 3u);
        EXPECT_EQ(grid.GetHeight(), 2u);
        ASSERT_EQ(grid.GetHeights().size(), 6u);
        EXPECT_FLOAT_EQ(grid.GetHeights()[4], c.height) << c.bits;
        EXPECT_EQ(grid.GetHeights()[3], 0.0f);
    }
}

TEST_F(HeightGridTest, ImagesThatGiveNoGridAreRefused) {
    C3DGridData grid;
    EXPECT_FALSE(grid.Load(nullptr));
    // Samples of 4 bytes would be read as their low bytes; 24 bits and more are not heights.
    EXPECT_FALSE(grid.Load(GridImage(4, 4, 4, 16, [](size_t) { return 1; }).get()));
    // A refused load leaves no heights behind.
    EXPECT_TRUE(grid.GetHeights().empty());
    EXPECT_FALSE(grid.Load(GridImage(4, 4, 4, 32, [](size_t) { return 1; }).get()));
    // A single column or a single row has no cell between samples, so either side being 1 is
    // enough for a refusal.
    EXPECT_FALSE(grid.Load(GridImage(1, 4, 1, 8, [](size_t) { return 1; }).get()));
    EXPECT_FALSE(grid.Load(GridImage(4, 1, 1, 8, [](size_t) { return 1; }).get()));
    auto line = StoredImage({{NDKind::X, 8}}, 1, 8);
    EXPECT_FALSE(grid.Load(line.get()));
}

TEST_F(HeightGridTest, ExtentsAreInTheUnitTheirMagnitudeChoosesAndMetreAxesMakeTheGridMetric) {
    auto image = MetricImage(4, 4, 2e-6, 5e-7);
    C3DGridData grid;
    ASSERT_TRUE(grid.Load(image.get()));
    // Index 0 is the X side and index 1 the height. 2e-6 m reads as 2 with decade -6, while 5e-7 m
    // would be only 0.5 µm and so becomes 500 nm with decade -9.
    EXPECT_FLOAT_EQ(grid.GetExtents()[0], 2.0f);
    EXPECT_FLOAT_EQ(grid.GetExtents()[1], 500.0f);
    EXPECT_EQ(grid.GetDecades()[0], -6.0f);
    EXPECT_EQ(grid.GetDecades()[1], -9.0f);
    EXPECT_EQ(grid.GetUnitText0(), L"\u00B5m");
    EXPECT_EQ(grid.GetUnitText1(), L"nm");
    EXPECT_EQ(grid.GetCaption0(), CNDDegreeOfFreedom(NDKind::X).GetCode());
    EXPECT_EQ(grid.GetCaption2(), CNDDegreeOfFreedom(NDKind::Y).GetCode());
    EXPECT_TRUE(grid.IsMetric());

    // The sides stay in metres and just the height turns to volts, which is enough to make the
    // grid non-metric. The grid is loaded again to take over the new range.
    image->GetDescription()->GetSampleDescription().SetRange(CQuantityRange(Q(0, L"V"), Q(10, L"V")));
    ASSERT_TRUE(grid.Load(image.get()));
    EXPECT_FALSE(grid.IsMetric());
    EXPECT_EQ(grid.GetCaption1(), L"V");
}

TEST_F(HeightGridTest, RawSamplesMakeAnIntensityAxis) {
    C3DGridData grid;
    // No value range was set on this image, so the height caption falls back to the intensity
    // code.
    ASSERT_TRUE(grid.Load(GridImage(4, 4, 1, 8, [](size_t) { return 1; }).get()));
    EXPECT_EQ(grid.GetCaption1(), CNDDegreeOfFreedom(NDKind::Intensity).GetCode());
}

TEST_F(HeightGridTest, TheColourTableTakesTheLookUpTablesColoursWhenTheyAreEnough) {
    C3DGridData grid;
    EXPECT_FALSE(grid.LoadColorTable(nullptr));
    CNDLookUpTable lut;
    lut.SetEntryCount(256);
    lut.FillGreen();
    ASSERT_TRUE(grid.LoadColorTable(&lut));
    ASSERT_EQ(grid.GetColorTable()->GetCount(), 256);
    BYTE red = 0, green = 0, blue = 0;
    ASSERT_TRUE(lut.GetEntryRGB(200, red, green, blue));
    // Makes sure that entry 200 is not black, otherwise the comparison below would say little.
    EXPECT_GT(green, 0);
    // Opaque alpha sits in the top byte and green in bits 8 to 15; red and blue are expected to be
    // 0.
    EXPECT_EQ(grid.GetColorTable()->GetEntries()[200], 0xFF000000u | uint32_t(green) << 8);

    CNDLookUpTable shortTable;
    shortTable.SetEntryCount(255);
    EXPECT_FALSE(grid.LoadColorTable(&shortTable));
    // The failed load also drops the green table loaded before, so stale colours are not kept.
    EXPECT_EQ(grid.GetColorTable(), nullptr);
}

std::unique_ptr<C3DGridData> LoadedGrid(uint32_t width, uint32_t height) {
    auto grid = std::make_unique<C3DGridData>();
    // The image is destroyed at the end of this statement, so the returned grid must be usable
    // without it.
    EXPECT_TRUE(grid->Load(GridImage(width, height, 1, 8, [](size_t) { return 0; }).get()));
    return grid;
}

TEST_F(HeightGridTest, AGridFrameFitsTheGridIntoABoxWithLargestSideOneCentredOnTheOrigin) {
    const auto grid = LoadedGrid(512, 256);
    C3DFrameGrid frame("Grid");
    EXPECT_FALSE(frame.SetGridData(nullptr));
    ASSERT_TRUE(frame.SetGridData(grid.get()));
    // Sides are divided by the larger sample count: 512 / 512 = 1 and 256 / 512 = 0.5. The y
    // extent is the height and follows the z scale, which starts at 0.5 for a grid that is not
    // metric.
    EXPECT_FLOAT_EQ(frame.GetExtent().x, 1.0f);
    EXPECT_FLOAT_EQ(frame.GetExtent().y, 0.5f);
    EXPECT_FLOAT_EQ(frame.GetExtent().z, 0.5f);
    EXPECT_EQ(frame.GetZScale(), 0.5f);
    ASSERT_NE(frame.GetTransformation(), nullptr);

    // Setting the scale it already has answers false and changes nothing.
    EXPECT_FALSE(frame.SetZScale(0.5f));
    EXPECT_FLOAT_EQ(frame.GetExtent().y, 0.5f);
    ASSERT_TRUE(frame.SetZScale(1.0f));
    EXPECT_FLOAT_EQ(frame.GetExtent().y, 1.0f);
    // A height under 0.001 of the box is refused.
    EXPECT_FALSE(frame.SetZScale(0.0001f));
    EXPECT_EQ(frame.GetZScale(), 1.0f);
}

TEST_F(HeightGridTest, AMetricGridKeepsItsHeightInProportionToItsSides) {
    auto image = MetricImage(100, 50, 1e-5, 5e-6);
    C3DGridData grid;
    ASSERT_TRUE(grid.Load(image.get()));
    C3DFrameGrid frame("Grid");
    ASSERT_TRUE(frame.SetGridData(&grid));
    // 5 µm of height over 10 µm sides: half of the 100 samples, then scaled by the largest side.
    EXPECT_FLOAT_EQ(frame.GetExtent().x, 1.0f);
    EXPECT_FLOAT_EQ(frame.GetExtent().y, 0.5f);
    // Follows the sample counts, 50 / 100, although both sides are equally long in metres.
    EXPECT_FLOAT_EQ(frame.GetExtent().z, 0.5f);
    // Metric grids start at scale 1, in contrast to the 0.5 of other grids.
    EXPECT_EQ(frame.GetZScale(), 1.0f);
}

TEST_F(HeightGridTest, TheMeshContextHandsOutItsEntriesAndSharesItsMeshes) {
    C3DMeshContext context;
    context.AddGridData(std::make_unique<C3DGridData>());
    C3DGridData* first = context.GetGridData(0);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(context.GetGridData(1), nullptr);
    EXPECT_EQ(context.GetGridData(-1), nullptr);
    // Setting an index past the end is ignored and does not extend the list.
    context.SetGridData(5, std::make_unique<C3DGridData>());
    EXPECT_EQ(context.GetGridDataCount(), 1);
    EXPECT_EQ(context.GetIsolineBuilder(0), nullptr);

    // A replaced mesh stays alive while a scene still holds it.
    auto mesh = std::make_shared<C3DFrameGrid>("Mesh");
    // Watches the first mesh without keeping it alive. After the replacement heldByScene is its
    // last owner, so resetting that one must destroy it.
    std::weak_ptr<C3DFrame> watched = mesh;
    context.AddMesh(mesh);
    std::shared_ptr<C3DFrame> heldByScene = context.GetMesh(0);
    mesh.reset();
    context.SetMesh(0, std::make_shared<C3DFrameGrid>("Mesh"));
    EXPECT_FALSE(watched.expired());
    heldByScene.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_NE(context.GetMesh(0), nullptr);
    EXPECT_EQ(context.GetMesh(1), nullptr);
}

} // namespace
