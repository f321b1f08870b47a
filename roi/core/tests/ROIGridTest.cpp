// Grids of line bands over a 20 x 20 square: which families are made and where their bands lie.

#include "roi/core/ROIGrid.h"
#include "platform/testing/HermeticTest.h"
#include "roi/core/ROI.h"
#include "roi/core/tests/ROIFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace roi_testing;

class ROIGridTest : public platform::testing::HermeticTest {};

// Gives the bounding box of each contour as left, top, right, bottom. Contour order is kept, so
// comparisons also check the order in which the bands were made.
std::vector<SROIRect> Bands(const CROI& grid) {
    std::vector<SROIRect> bands;
    for (int i = 0; i < grid.GetContourCount(); ++i) {
        double minimum[2], maximum[2];
        grid.GetPointSet()->GetContour(i)->GetBoundingBox(minimum, maximum, false);
        bands.push_back({minimum[0], minimum[1], maximum[0], maximum[1]});
    }
    return bands;
}

// A pitch of 10 fits twice into 20 pixels, and the 2 pixel bands lie around 5 and 15, giving 4 to
// 6 and 14 to 16. With both families the horizontal bands come first.
TEST_F(ROIGridTest, EachFamilyIsMadeOnlyWhenAskedFor) {
    const std::vector<SROIRect> rows{{0, 4, 20, 6}, {0, 14, 20, 16}};
    const std::vector<SROIRect> columns{{4, 0, 6, 20}, {14, 0, 16, 20}};
    struct Case {
        bool horizontal, vertical;
        std::vector<SROIRect> bands;
    };
    std::vector<SROIRect> both = rows;
    both.insert(both.end(), columns.begin(), columns.end());
    const auto square = PolygonROI(Square(0, 0, 20, 20));
    for (const Case& c : {Case{true, true, both}, Case{true, false, rows}, Case{false, true, columns}}) {
        const auto grid = CreateGridROI(*square, c.horizontal, c.vertical, 10, 10, 2, 2);
        ASSERT_NE(grid, nullptr) << c.horizontal << c.vertical;
        EXPECT_EQ(Bands(*grid), c.bands) << c.horizontal << c.vertical;
    }
}

// The first distance spaces the vertical lines along x and the second the horizontal lines along
// y: 30 exceeds the height of 20 in one case, and 1 is too narrow a pitch in the other.
TEST_F(ROIGridTest, NothingIsMadeWithoutAFamilyOrALineThatFits) {
    const auto square = PolygonROI(Square(0, 0, 20, 20));
    EXPECT_EQ(CreateGridROI(*square, false, false, 10, 10, 2, 2), nullptr);
    EXPECT_EQ(CreateGridROI(*square, true, false, 10, 30, 2, 2), nullptr) << "wider than the region";
    EXPECT_EQ(CreateGridROI(*square, false, true, 1, 10, 2, 2), nullptr) << "a distance below 2 pixels";
}

} // namespace
