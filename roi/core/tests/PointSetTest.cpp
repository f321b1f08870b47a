/*
 * Tests the container that holds representations together with a transformation and raster
 * descriptions, and derives contours, boxes and point maps from them. A single parametric shape
 * yields a contour, several contours are joined into one point map, and a mask is traced into
 * outlines and then rebuilt from them. A derived map is kept until the shape or raster changes,
 * which the tests detect by comparing pointers. The list of sets and the inside tester are covered
 * at the end.
 */
#include "roi/core/PointSet.h"
#include "platform/testing/HermeticTest.h"
#include "roi/core/PSPointInsideTester.h"
#include "roi/core/tests/ShapeFixtures.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace roi_testing;

// A square of size (10, 4) at (20, 30), on a raster of 64 x 64.
std::unique_ptr<CPointSet> SquareSet() {
    auto set = std::make_unique<CPointSet>(MakeRepresentation<CPSRepSquare>());
    set->SetTransformation(Placed(10, 4, 20, 30));
    set->SetRasterDescriptions(SRaster(0, 64, 0, 64).Get());
    return set;
}

class PointSetTest : public platform::testing::HermeticTest {};

TEST_F(PointSetTest, AParametricShapeGivesItsContourAndBox) {
    auto set = SquareSet();
    EXPECT_EQ(set->GetDimension(), 2);
    ASSERT_EQ(set->GetContourCount(), 1);
    // Size (10, 4) at (20, 30) puts the corners at 20 plus or minus 5 and 30 plus or minus 2.
    EXPECT_EQ(ImagePoints(*set->GetContour(0)), (std::vector<double>{15, 28, 15, 32, 25, 32, 25, 28}));
    EXPECT_EQ(set->GetContour(1), nullptr);
    double minimum[2], maximum[2];
    set->GetBoundingBox(minimum, maximum);
    EXPECT_EQ((std::vector<double>{minimum[0], minimum[1], maximum[0], maximum[1]}),
              (std::vector<double>{15, 28, 25, 32}));
    // The shape box ignores the transformation: it is that of the unit square centred at the
    // origin, hence -0.5 instead of 15.
    set->GetShapeBoundingBox(minimum, maximum);
    EXPECT_EQ(minimum[0], -0.5);
    EXPECT_EQ(set->GetDefaultName(), CString(L"PointSet 0"));
    const double a[2] = {0, 30}, b[2] = {18, 30};
    EXPECT_TRUE(set->IntersectsLine(a, b));

    CPointSet point(MakeRepresentation<CPSRepPoint>());
    ASSERT_EQ(point.GetContourCount(), 1);
    EXPECT_EQ(ImagePoints(*point.GetContour(0)), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(point.GetContour(0)->GetSegmentCount(), 0);
}

TEST_F(PointSetTest, EmptyOrAmbiguousSetsDeriveNothing) {
    CPointSet empty;
    EXPECT_EQ(empty.GetDimension(), 0);
    EXPECT_EQ(empty.GetContourCount(), 0);
    EXPECT_EQ(empty.GetPointMapCount(), 0);
    EXPECT_EQ(empty.GetPointMap(0), nullptr);

    // Two parametric shapes leave it open which one to derive from, so no contour is derived, and
    // the box is overwritten with zeros instead of keeping the 7s.
    CPointSet two(MakeRepresentation<CPSRepSquare>());
    two.AddRepresentation(MakeRepresentation<CPSRepCircle>());
    EXPECT_EQ(two.GetContourCount(), 0);
    double minimum[2] = {7, 7}, maximum[2] = {7, 7};
    two.GetBoundingBox(minimum, maximum);
    EXPECT_EQ((std::vector<double>{minimum[0], minimum[1], maximum[0], maximum[1]}),
              (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(PointSetTest, PointMapsAreRasterisedOnceUntilTheShapeOrRasterChanges) {
    auto set = SquareSet();
    ASSERT_EQ(set->GetPointMapCount(), 1);
    CPSRepPointMap* first = set->GetPointMap(0);
    EXPECT_EQ(first->GetPointCount(), 40);
    EXPECT_EQ(set->GetPointMap(0), first) << "nothing changed: no new rasterisation";

    set->SetTransformation(Placed(10, 4, 21, 30));
    CPSRepPointMap* moved = set->GetPointMap(0);
    EXPECT_NE(moved, first);
    EXPECT_EQ(Walk(*moved).front(), (SRun{10, 16, 28}));
    EXPECT_EQ(set->GetPointMap(0), moved);

    // The raster ends at row 29, which cuts off rows 30 and 31 of the square.
    set->SetRasterDescriptions(SRaster(0, 64, 0, 30).Get());
    CPSRepPointMap* clipped = set->GetPointMap(0);
    EXPECT_NE(clipped, moved);
    EXPECT_EQ(Walk(*clipped).size(), 2u) << "rows 28 and 29 lie in the raster";
}

// The closed polygon through the corners of the rectangle, in image coordinates.
TPSRepPtr<CPSRepContour2D> Polygon(double left, double top, double right, double bottom, bool inverted) {
    auto contour = MakeRepresentation<CPSRepContour2D>(inverted);
    const double corners[4][2] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
    for (int32_t i = 0; i < 4; ++i) {
        contour->AddVertexImage(corners[i]);
        // The modulo closes the polygon: the last segment joins corner 3 to corner 0.
        const int32_t segment[2] = {i, (i + 1) % 4};
        contour->AddSegment(segment, 2);
    }
    return contour;
}

TEST_F(PointSetTest, HolesAreTakenOutOfTheUnionOfContours) {
    CPointSet set(Polygon(5, 5, 15, 15, false));
    set.AddRepresentation(Polygon(8, 8, 12, 12, true));
    set.AddRepresentation(Polygon(30, 5, 32, 7, false));
    set.SetRasterDescriptions(SRaster(0, 64, 0, 64).Get());
    ASSERT_EQ(set.GetPointMapCount(), 1);
    // The three contours end up in one map: 10 x 10 pixels, less the 4 x 4 hole, plus the separate
    // 2 x 2 square, 88 in total.
    EXPECT_EQ(set.GetPointMap(0)->GetPointCount(), 100 - 16 + 4);
}

TEST_F(PointSetTest, ASetMadeFromAMaskGetsItsOutlinesAtOnce) {
    auto mask = MakeRepresentation<CPSRepPointMapRLE>(2, false);
    const WORD runs[] = {3, 0, 0, 1, 0, 1, 1, 2, 1, 3, 0, 2, 2, 10, 5};
    // The second argument counts runs, not words: fifteen words are five runs.
    mask->SetRuns(runs, 5);
    mask->SetRasterDescriptions(SRaster(0, 64, 0, 64).Get());
    CPointSet set(std::move(mask));
    set.SetRasterDescriptions(SRaster(0, 64, 0, 64).Get());
    ASSERT_EQ(set.GetContourCount(), 3) << "a ring with its hole and a separate region";
    EXPECT_FALSE(set.GetContour(0)->IsInverted());
    EXPECT_TRUE(set.GetContour(1)->IsInverted());
    EXPECT_FALSE(set.GetContour(2)->IsInverted());

    ASSERT_EQ(set.GetPointMapCount(), 1);
    EXPECT_EQ(Walk(*set.GetPointMap(0)), (Runs{{3, 0, 0}, {1, 0, 1}, {1, 2, 1}, {3, 0, 2}, {2, 10, 5}}))
        << "replaced by the union of its outlines, in place";
}

TEST_F(PointSetTest, ACloneKeepsShapeTransformationAndRaster) {
    CPointSet set(MakeRepresentation<CPSRepCircle>());
    set.SetName(L"Cell");
    set.SetNumber(4);
    set.SetTransformation(Placed(20, 10, 32, 32));
    set.SetRasterDescriptions(SRaster(0, 64, 2, 48).Get());
    // Asking for the contour makes the original derive it first, so the checks below can show that
    // the clone has an equal contour of its own and not the same pointer.
    ASSERT_EQ(set.GetContourCount(), 1);

    std::unique_ptr<CPointSet> clone = set.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), CString(L"Cell"));
    EXPECT_EQ(clone->GetNumber(), 4);
    ASSERT_EQ(clone->GetContourCount(), 1);
    EXPECT_NE(clone->GetContour(0), set.GetContour(0)) << "derived anew";
    EXPECT_EQ(ImagePoints(*clone->GetContour(0)), ImagePoints(*set.GetContour(0)));
    CPSTransformation a, b;
    set.GetTransformation(a);
    clone->GetTransformation(b);
    EXPECT_EQ(a.GetChecksum(false), b.GetChecksum(false));
    EXPECT_EQ(clone->GetRasterDescriptions()[1].GetStart(), 2);
    EXPECT_EQ(clone->GetRasterDescriptions()[1].GetCount(), 48);
    EXPECT_EQ(clone->GetChecksum(), set.GetChecksum());
    EXPECT_EQ(Walk(*clone->GetPointMap(0)), Walk(*set.GetPointMap(0)));

    // Clone returns null when the representation cannot be copied, so a caller must check the
    // result.
    CPointSet emptyMask(MakeRepresentation<CPSRepPointMapRLE>(2, false));
    EXPECT_EQ(emptyMask.Clone(), nullptr) << "a mask without runs cannot be copied";
}

TEST_F(PointSetTest, NormalizedPolygonsCarryTheirPlacement) {
    auto polygon = MakeRepresentation<CPSRepContour2D>(false);
    const double points[3][2] = {{10, 20}, {30, 20}, {30, 60}};
    for (int32_t i = 0; i < 3; ++i) {
        polygon->AddVertexImage(points[i]);
        const int32_t segment[2] = {i, (i + 1) % 3};
        polygon->AddSegment(segment, 2);
    }
    CPointSet set(std::move(polygon));
    // The box x 10 to 30, y 20 to 60 turns into the set's transformation: its centre x is 20 and
    // its height 40.
    set.NormalizeContours();
    CPSTransformation t;
    set.GetTransformation(t);
    EXPECT_EQ(t.GetTranslation()[0], 20);
    EXPECT_EQ(t.GetSize()[1], 40);
}

TEST_F(PointSetTest, ListsOwnTheirSetsAndSumThemUp) {
    CPointSets sets(true);
    // The list is created as owner, so the released pointers are its to delete.
    sets.AddTail(SquareSet().release());
    sets.AddTail(new CPointSet(MakeRepresentation<CPSRepCircle>()));
    EXPECT_EQ(sets.GetCount(), 2);
    EXPECT_EQ(sets.GetAt(2), nullptr);
    EXPECT_EQ(sets.GetAt(-1), nullptr);
    // The contour is derived before the first checksum is taken, so what differs afterwards comes
    // from moving the set from x = 20 to 22.
    sets.GetAt(0)->GetContourCount();
    const uint32_t before = sets.GetChecksum();
    sets.GetAt(0)->SetTransformation(Placed(10, 4, 22, 30));
    EXPECT_NE(sets.GetChecksum(), before);
}

TEST_F(PointSetTest, TesterAnswersForPointsAndGridCells) {
    CPointSet set(MakeRepresentation<CPSRepSquare>());
    set.SetTransformation(Placed(10, 10, 5, 5));
    CPSPointInsideTester tester;
    tester.SetPointSet(set);
    std::vector<double> minima, maxima;
    int32_t count = 0;
    tester.GetBoundingBoxes(minima, maxima, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(minima, (std::vector<double>{0, 0}));
    const double inside[2] = {3, 3}, outside[2] = {11, 3};
    EXPECT_TRUE(tester.IsInside(inside));
    EXPECT_FALSE(tester.IsInside(outside));

    // Sixteen cells of 4 x 4 units, indexed as x + 4 * y, start at the box minimum (0, 0), and the
    // square reaches to 10. Cell (1, 1) ends at 8 and lies inside, cell (2, 0) runs from 8 to 12
    // across the edge, and cell (3, 3) starts at 12. The codes are 0 for inside, 1 for outside and
    // 2 for cut.
    const int32_t counts[2] = {4, 4};
    const double widths[2] = {4, 4};
    const BYTE* mask = tester.BuildCellMask(counts, widths);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask[0], 0) << "cell (0, 0) lies inside";
    EXPECT_EQ(mask[1 + 4 * 1], 0);
    EXPECT_EQ(mask[2], 2) << "cell (2, 0) is cut by the outline";
    EXPECT_EQ(mask[3 + 4 * 3], 1) << "cell (3, 3) lies outside";
    // A count of zero in one direction gives null rather than an empty mask.
    const int32_t none[2] = {0, 4};
    EXPECT_EQ(tester.BuildCellMask(none, widths), nullptr);
}

} // namespace
