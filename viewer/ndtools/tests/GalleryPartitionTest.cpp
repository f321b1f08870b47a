/*
 * Checks the cell geometry of a gallery partition: the choice of columns and rows, the cell
 * rectangles in gallery and orthogonal layout, and the fitting of an image into a cell. Each case
 * sets the area, image rectangle, cell count or layout fields and compares exact pixel edges, or
 * ranges where rounding may shift an edge. Partitions are created afresh per test because a
 * computed grid is kept between calls.
 */
#include "viewer/ndtools/GalleryPartition.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

// A tuple gives the four edges a comparison and a printout in EXPECT_EQ.
std::tuple<LONG, LONG, LONG, LONG> Edges(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

std::pair<int32_t, int32_t> Grid(CNDVGalleryPartition& partition, int32_t count) {
    int32_t columns = 0;
    int32_t rows = 0;
    partition.GetColumnsAndRows(count, columns, rows);
    return {columns, rows};
}

TEST(GalleryPartitionTest, OneCellIsTheNormalisedAreaWithoutShrinking) {
    CNDVGalleryPartition partition;
    partition.SetRect(RECT{110, 220, 10, 20});
    EXPECT_EQ(Edges(partition.ComputeCellRect(0)), std::make_tuple(10, 20, 110, 220));
    EXPECT_EQ(Edges(partition.GetCellRect(5)), std::make_tuple(10, 20, 110, 220));
}

// Four images of 256 by 64 in a square of 1000 expect one column: its cells are 1000 by 250,
// exactly the images' 4:1 shape.
TEST(GalleryPartitionTest, TheGridFollowsTheImagesProportions) {
    const struct {
        RECT area;
        RECT image;
        int32_t count;
        std::pair<int32_t, int32_t> grid;
    } cases[] = {
        {{0, 0, 1000, 1000}, {0, 0, 64, 64}, 2, {2, 1}}, {{0, 0, 300, 1000}, {0, 0, 64, 64}, 3, {1, 3}},
        {{0, 0, 1000, 1000}, {0, 0, 64, 64}, 4, {2, 2}}, {{0, 0, 1000, 1000}, {0, 0, 256, 64}, 4, {1, 4}},
        {{0, 0, 1000, 1000}, {0, 0, 0, 0}, 2, {2, 1}}, // an empty image counts as square
    };
    for (const auto& c : cases) {
        CNDVGalleryPartition partition;
        partition.SetRect(c.area);
        partition.m_imageRect = c.image;
        EXPECT_EQ(Grid(partition, c.count), c.grid) << c.count << ' ' << c.area.right << ' ' << c.image.right;
    }
}

// The first Grid call matters, since it fixes the 1 by 3 grid that must survive the wide new area.
// Changing the image height from 64 to 65 is what brings a new choice, 3 by 1.
TEST(GalleryPartitionTest, ANewAreaAloneKeepsTheGrid) {
    CNDVGalleryPartition partition;
    partition.SetRect(RECT{0, 0, 300, 1000});
    partition.m_imageRect = RECT{0, 0, 64, 64};
    ASSERT_EQ(Grid(partition, 3), std::make_pair(1, 3));
    partition.SetRect(RECT{0, 0, 1000, 300});
    EXPECT_EQ(Grid(partition, 3), std::make_pair(1, 3));
    partition.m_imageRect = RECT{0, 0, 64, 65};
    EXPECT_EQ(Grid(partition, 3), std::make_pair(3, 1));
}

// Cells lie 500 pixels apart and lose a pixel per side. Cell 5 is column 1, row 2, so its top is 2
// * 500 + 1 = 1001.
TEST(GalleryPartitionTest, GalleryCellsRunAcrossThenDownShrunkByAPixel) {
    CNDVGalleryPartition partition;
    partition.SetRect(RECT{0, 0, 1001, 1001});
    partition.m_imageRect = RECT{0, 0, 64, 64};
    partition.SetCellCount(4);
    EXPECT_EQ(Edges(partition.ComputeCellRect(1)), std::make_tuple(501, 1, 999, 499));
    EXPECT_EQ(Edges(partition.ComputeCellRect(3)), std::make_tuple(501, 501, 999, 999));
    // Beyond the grid: below the area, and nothing clips it.
    EXPECT_EQ(Edges(partition.ComputeCellRect(5)), std::make_tuple(501, 1001, 999, 1499));
}

// Width 512 and depth 1 share 1000 pixels, about 1.95 pixels per unit, so the main view is near
// 998 wide and the side view near 2. An index past the third view, a zero extent or an unknown
// mode gives the whole area.
TEST(GalleryPartitionTest, TheThreeViewsShareTheScaleOfTheMainView) {
    CNDVGalleryPartition partition;
    partition.SetCellCount(3);
    partition.m_layoutMode = CNDVGalleryPartition::kModeOrthogonal;
    partition.m_extentX = 512;
    partition.m_extentY = 512;
    partition.m_extentZ = 1;
    const RECT main = partition.ComputeCellRect(0);
    const RECT side = partition.ComputeCellRect(1);
    const RECT below = partition.ComputeCellRect(2);
    EXPECT_GT(main.right - main.left, 990);
    EXPECT_EQ(main.right - main.left, main.bottom - main.top);
    EXPECT_EQ(side.left, main.right + 1);
    EXPECT_LE(side.right - side.left, 4);
    EXPECT_NEAR(side.bottom, main.bottom, 1);
    EXPECT_EQ(below.top, main.bottom + 1);
    EXPECT_LE(below.bottom - below.top, 4);
    EXPECT_NEAR(below.right, main.right, 1);
    EXPECT_EQ(Edges(partition.ComputeCellRect(3)), std::make_tuple(0, 0, 1000, 1000));
    partition.m_extentX = 0;
    EXPECT_EQ(Edges(partition.ComputeCellRect(0)), std::make_tuple(0, 0, 1000, 1000));
    partition.m_layoutMode = 7;
    EXPECT_EQ(Edges(partition.ComputeCellRect(0)), std::make_tuple(0, 0, 1000, 1000));
}

// A square in 100 by 50 becomes 50 wide, and the 50 spare pixels split into 25 on each side. A
// zero proportion returns the cell unchanged.
TEST(GalleryPartitionTest, FittingKeepsTheProportionsCentred) {
    EXPECT_EQ(Edges(FitAspectCentered(RECT{0, 0, 100, 50}, 1, 1)), std::make_tuple(25, 0, 75, 50));
    EXPECT_EQ(Edges(FitAspectCentered(RECT{0, 0, 100, 100}, 2, 1)), std::make_tuple(0, 25, 100, 75));
    EXPECT_EQ(Edges(FitAspectCentered(RECT{0, 0, 100, 50}, 0, 1)), std::make_tuple(0, 0, 100, 50));
}

// The minimum applies to the product: width 10 times an empty image gives 1, not 10.
TEST(GalleryPartitionTest, ExtentsMultiplyTheAreaByTheImageAtLeastOne) {
    CNDVGalleryPartition partition;
    partition.SetRect(RECT{0, 0, 10, 20});
    partition.m_imageRect = RECT{0, 0, 3, 4};
    EXPECT_EQ(partition.GetHorizontalExtent(), 30);
    EXPECT_EQ(partition.GetVerticalExtent(), 80);
    partition.m_imageRect = RECT{0, 0, 0, 0};
    EXPECT_EQ(partition.GetHorizontalExtent(), 1);
}

} // namespace
