/*
 * Checks contours: the outlines that parametric shapes create, inside tests, crossings, length,
 * normalizing, edits, checksums and the POLYGONDATA element. Most fixture tests start from one 10
 * x 4 rectangle and compare either shape coordinates, as stored, or image coordinates, after the
 * transformation. Two helpers flatten vertices and segments into vectors so that one comparison
 * covers a whole outline. The last test stands outside the fixture and compares checksums of
 * unplaced shapes.
 */
#include "platform/testing/HermeticTest.h"
#include "roi/core/PSRepContour.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/tests/ShapeFixtures.h"
#include "store/base/XML_DOMDocument.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;
using roi_testing::ImagePoints;
using roi_testing::Placed;

// Gives x and y of each stored vertex in turn, before the transformation. ImagePoints gives the
// same layout for the placed outline, so the two vectors can be compared directly.
std::vector<double> ShapeVertices(const CPSRepContour& contour) {
    std::vector<double> vertices;
    for (int32_t i = 0; i < contour.GetRawVertexCount(); ++i)
        vertices.insert(vertices.end(), contour.GetRawVertex(i), contour.GetRawVertex(i) + 2);
    return vertices;
}

// Reads exactly two indices per segment, beginning at its firstIndex, so it suits contours whose
// segments are single edges. The order within a pair is kept, which makes the direction of an edge
// part of the comparison.
std::vector<std::pair<int32_t, int32_t>> Segments(const CPSRepContour& contour) {
    std::vector<std::pair<int32_t, int32_t>> segments;
    for (int32_t s = 0; s < contour.GetSegmentCount(); ++s) {
        const CPSSegment& segment = contour.GetSegments()[s];
        segments.emplace_back(contour.GetSegmentIndices()[segment.firstIndex],
                              contour.GetSegmentIndices()[segment.firstIndex + 1]);
    }
    return segments;
}

class ContourTest : public platform::testing::HermeticTest {
protected:
    // The unit square as 10 x 4 at (20, 30): corners (15, 28) and (25, 32).
    static TPSRepPtr<CPSRepContour2D> Rectangle() {
        // The corners lie half the size from the centre: 20 - 5 and 20 + 5, 30 - 2 and 30 + 2.
        // Vertices 0 to 3 are (15, 28), (15, 32), (25, 32) and (25, 28), an order on which the
        // tests that name a vertex index rely.
        CPSRepSquare square;
        square.SetTransformation(Placed(10, 4, 20, 30));
        return square.CreateContour();
    }
};

TEST_F(ContourTest, UnitShapesOfTheParametricClasses) {
    auto square = CPSRepSquare().CreateContour();
    EXPECT_EQ(ShapeVertices(*square), (std::vector<double>{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5, 0.5, -0.5}));
    EXPECT_EQ(Segments(*square), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));
    EXPECT_TRUE(square->IsClosed());
    EXPECT_FALSE(square->IsInverted());

    auto band = CPSRepXTSquare().CreateContour();
    // Same vertex order and x range as the unit square; only y reaches further.
    EXPECT_EQ(ShapeVertices(*band),
              (std::vector<double>{-0.5, -262144, -0.5, 262144, 0.5, 262144, 0.5, -262144}));

    auto point = CPSRepPoint().CreateContour();
    EXPECT_EQ(ShapeVertices(*point), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(point->GetSegmentCount(), 0);
    EXPECT_FALSE(point->IsClosed()) << "no segments";

    auto line = CPSRepLine().CreateContour();
    EXPECT_EQ(Segments(*line), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
    EXPECT_FALSE(line->IsClosed());

    auto circle = CPSRepCircle().CreateContour();
    ASSERT_EQ(circle->GetRawVertexCount(), 72);
    EXPECT_EQ(circle->GetRawVertex(0)[0], 0);
    EXPECT_EQ(circle->GetRawVertex(0)[1], 0.5);
    // From (0, 0.5), 18 steps of five degrees make a quarter turn, which leads to x = -0.5; a
    // positive step would lead to +0.5. All 72 steps make the full 360 degrees, so the last
    // segment returns to vertex 0.
    EXPECT_NEAR(circle->GetRawVertex(18)[0], -0.5, 1e-12) << "the step is minus five degrees";
    EXPECT_EQ(Segments(*circle).back(), (std::pair<int32_t, int32_t>{71, 0}));
    EXPECT_TRUE(circle->IsClosed());
}

TEST_F(ContourTest, ACircleHasSeventyTwoVerticesWhateverItsSize) {
    // The sides span more than three orders of magnitude, so a vertex count that adapted to the
    // size would show up here.
    for (const double side : {1.0, 3.0, 250.0, 4000.0}) {
        CPSRepCircle circle;
        circle.SetTransformation(Placed(side, side / 2, 10, 20, 0.3));
        EXPECT_EQ(circle.CreateContour()->GetRawVertexCount(), 72) << side;
    }
}

TEST_F(ContourTest, InsideTestIsBoundaryInclusiveExceptForTheUpperEnds) {
    auto contour = Rectangle();
    EXPECT_EQ(ImagePoints(*contour), (std::vector<double>{15, 28, 15, 32, 25, 32, 25, 28}));
    struct Case {
        double x, y;
        bool inside;
    };
    // In y the lower end belongs to the shape and the upper end does not: row 28 is inside, row 32
    // is outside. In x both edges belong to it, so (25, 30) is inside and (25.01, 30) is not.
    for (const Case& c : {Case{15, 28, true}, Case{25, 30, true}, Case{20, 30, true}, Case{25, 32, false},
                          Case{15, 32, false}, Case{25.01, 30, false}, Case{14.99, 30, false}}) {
        const double point[2] = {c.x, c.y};
        EXPECT_EQ(contour->IsInside(point), c.inside) << c.x << ", " << c.y;
    }
    EXPECT_FALSE(contour->IsInside(nullptr));

    // Each rectangle is minimum x, minimum y, maximum x, maximum y, and the question is whether
    // the contour lies within it. The bounds themselves still count as inside; the last one starts
    // at x = 16 and so leaves the corners at x = 15 out.
    const double inner[4] = {14, 27, 26, 33}, tight[4] = {15, 28, 25, 32}, cut[4] = {16, 27, 26, 33};
    EXPECT_TRUE(contour->IsInsideRect(inner));
    EXPECT_TRUE(contour->IsInsideRect(tight));
    EXPECT_FALSE(contour->IsInsideRect(cut));

    CPSRepSquare small;
    // Covers (19, 29) to (21, 31), well within the larger rectangle. The contour that is asked is
    // the inner one, the argument the outer one.
    small.SetTransformation(Placed(2, 2, 20, 30));
    auto smaller = small.CreateContour();
    EXPECT_TRUE(smaller->IsInsideContour(*contour));
    EXPECT_FALSE(contour->IsInsideContour(*smaller));
}

TEST_F(ContourTest, CrossingsOfRowsAndColumns) {
    auto contour = Rectangle();
    std::vector<double> row = contour->GetRowCrossings(30, -1);
    // Sorted so that the test does not depend on the order in which the edges report their
    // crossings.
    std::sort(row.begin(), row.end());
    EXPECT_EQ(row, (std::vector<double>{15, 25}));
    std::vector<double> column = contour->GetColumnCrossings(20, -1);
    std::sort(column.begin(), column.end());
    EXPECT_EQ(column, (std::vector<double>{28, 32}));
    // Both vertical edges have their upper end at row 32, and the horizontal edge along it adds no
    // crossing. The second argument names the one row on which upper ends do count; the -1 used
    // elsewhere matches no row of this shape.
    EXPECT_TRUE(contour->GetRowCrossings(32, -1).empty()) << "upper ends do not count";
    EXPECT_EQ(contour->GetRowCrossings(32, 32).size(), 2u) << "except on the closing line";
}

TEST_F(ContourTest, SegmentsCrossOnlyInTheirInteriors) {
    struct Case {
        double p0[2], p1[2], q0[2], q1[2];
        bool cross;
        const char* what;
    };
    // The first and the last pair both meet at (1, 1). In the first that point is interior to both
    // segments; in the last it is the end of one of them, which is not a crossing.
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true, "crossing"},
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false, "collinear"},
        {{0, 0}, {2, 2}, {2, 2}, {3, 0}, false, "touching at an end"},
        {{0, 0}, {1, 1}, {0, 2}, {2, 0}, false, "ending on the other"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentsCross(c.p0, c.p1, c.q0, c.q1), c.cross) << c.what;

    auto contour = Rectangle();
    // The first point lies left of the rectangle, so the way to (20, 30) crosses the edge at x =
    // 15. The other two points are both inside, and only edges are tested, not the area.
    const double a[2] = {10, 30}, b[2] = {20, 30}, c[2] = {16, 29};
    EXPECT_TRUE(contour->IntersectsLine(a, b));
    EXPECT_FALSE(contour->IntersectsLine(b, c)) << "inside, crossing no edge";
}

TEST_F(ContourTest, LengthIsTheSumOfTheEdges) {
    auto contour = Rectangle();
    // The arguments scale x and y before the edges are summed: 2 * (10 + 4) = 28, and with x
    // doubled 2 * (20 + 4) = 48.
    EXPECT_DOUBLE_EQ(contour->GetLength(1, 1), 28);
    EXPECT_DOUBLE_EQ(contour->GetLength(2, 1), 48);
}

TEST_F(ContourTest, NormalizingMovesSizeAndPositionIntoTheTransformation) {
    CPSRepContour2D contour;
    const double points[3][2] = {{10, 20}, {30, 20}, {30, 60}};
    // In a contour that was never placed, shape and image coordinates are equal. The comparison
    // after the flat rectangle depends on this.
    for (const auto& point : points)
        contour.AddVertexImage(point);
    const int32_t segments[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& segment : segments)
        contour.AddSegment(segment, 2);
    const std::vector<double> image = ImagePoints(contour);

    // Both x values are 10, and a width of 0 gives no scale to divide by, so the call has to leave
    // the vertices alone.
    const double flat[4] = {10, 20, 10, 60};
    contour.NormalizeToRect(flat);
    EXPECT_EQ(ShapeVertices(contour), image) << "a rectangle of width 0 changes nothing";

    contour.NormalizeToBounds();
    // The bounds are 10 to 30 and 20 to 60, so size 20 x 40 and centre (20, 40) move into the
    // transformation. For x = 30 this leaves (30 - 20) / 20 = 0.5. The image points must come out
    // unchanged, apart from rounding.
    EXPECT_EQ(ShapeVertices(contour), (std::vector<double>{-0.5, -0.5, 0.5, -0.5, 0.5, 0.5}));
    const std::vector<double> after = ImagePoints(contour);
    for (size_t i = 0; i < image.size(); ++i)
        EXPECT_NEAR(after[i], image[i], 1e-12);
    CPSTransformation t;
    contour.GetTransformation(t);
    EXPECT_EQ(t.GetSize()[0], 20);
    EXPECT_EQ(t.GetTranslation()[1], 40);
}

TEST_F(ContourTest, RemovingAVertexDropsItsSegmentsAndRenumbersTheRest) {
    auto contour = Rectangle();
    contour->RemoveVertex(1);
    EXPECT_EQ(contour->GetVertexCount(), 3);
    // Segments 0-1 and 1-2 used the vertex and go with it; 2-3 and 3-0 become 1-2 and 2-0. No new
    // edge joins the neighbours, so the outline is left open between vertices 0 and 1.
    EXPECT_EQ(Segments(*contour), (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 0}}));
    EXPECT_EQ(ImagePoints(*contour), (std::vector<double>{15, 28, 25, 32, 25, 28}));
}

TEST_F(ContourTest, DerivedDataFollowsTheTransformationAndTheVertices) {
    auto contour = Rectangle();
    const uint32_t before = contour->GetChecksum();
    contour->SetTransformation(Placed(10, 4, 21, 30));
    EXPECT_NE(contour->GetChecksum(), before);
    // The centre moved from 20 to 21, so the left edge is at 21 - 5 = 16.
    EXPECT_EQ(contour->GetVertex(0)[0], 16);
    const double moved[2] = {0, 0};
    contour->SetVertex(0, moved);
    EXPECT_NEAR(contour->GetVertex(0)[0], 0, 1e-12);
    // SetVertex takes image coordinates and converts them back: (0 - 21) / 10 = -2.1.
    EXPECT_NEAR(contour->GetRawVertex(0)[0], -2.1, 1e-12) << "stored in shape coordinates";
    double minimum[2], maximum[2] = {100, 100};
    // With false the arrays are pure output: the minimum may be unset, and the 100 gives way to
    // the right edge, 21 + 5 = 26. With true, as below, they are input too and can only grow.
    contour->GetBoundingBox(minimum, maximum, false);
    EXPECT_NEAR(minimum[0], 0, 1e-12);
    EXPECT_EQ(maximum[0], 26);
    minimum[0] = -5;
    maximum[1] = 100;
    contour->GetBoundingBox(minimum, maximum, true);
    EXPECT_EQ(minimum[0], -5) << "merging keeps the wider box";
    EXPECT_EQ(maximum[1], 100);

    TPSRepPtr<CPSRepresentation> clone = contour->Clone();
    auto* copy = dynamic_cast<CPSRepContour2D*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ImagePoints(*copy), ImagePoints(*contour));
    EXPECT_EQ(Segments(*copy), Segments(*contour));
}

TEST_F(ContourTest, TheChecksumFollowsEveryEditMadeAfterItWasAsked) {
    // Static arrays can be used in the lambdas below without a capture.
    static const double point[2] = {3, 7};
    static const int32_t segment[2] = {0, 2};
    static const double rectangle[4] = {0, 0, 8, 6};
    // The indices fit the rectangle's four vertices and four segments. Setting segment index 0 to
    // 2 turns the edge 0-1 into 2-1 without touching a vertex.
    const std::pair<const char*, std::function<void(CPSRepContour&)>> edits[] = {
        {"set vertex", [](CPSRepContour& c) { c.SetVertex(1, point); }},
        {"add vertex", [](CPSRepContour& c) { c.AddVertex(point); }},
        {"add segment", [](CPSRepContour& c) { c.AddSegment(segment, 2); }},
        {"set segment index", [](CPSRepContour& c) { c.SetSegmentIndex(0, 2); }},
        {"remove vertex", [](CPSRepContour& c) { c.RemoveVertex(2); }},
        {"normalize", [](CPSRepContour& c) { c.NormalizeToRect(rectangle); }},
        {"place anew", [](CPSRepContour& c) { c.SetTransformation(Placed(10, 4, 21, 30)); }},
    };
    for (const auto& [what, edit] : edits) {
        // A fresh rectangle for each edit keeps the edits independent. The checksum is asked for
        // before the edit on purpose: a value kept from that call and not renewed would show up as
        // unchanged afterwards.
        auto contour = Rectangle();
        const uint32_t before = contour->GetChecksum();
        EXPECT_EQ(contour->GetChecksum(), before) << what;
        edit(*contour);
        const uint32_t after = contour->GetChecksum();
        EXPECT_NE(after, before) << what;
        // A copy hashes its outline afresh.
        TPSRepPtr<CPSRepresentation> clone = contour->Clone();
        auto* copy = dynamic_cast<CPSRepContour*>(clone.get());
        ASSERT_NE(copy, nullptr);
        // Equality shows that the edited contour's value depends on its present outline and not on
        // having been asked before.
        EXPECT_EQ(copy->GetChecksum(), after) << what;
    }
}

TEST_F(ContourTest, PolygonDataRoundTrips) {
    struct Case {
        bool closed, inverted;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        CPSRepContour2D contour(c.inverted);
        // These values are exact in binary and short in decimal, so the vertices can be compared
        // for equality after passing through text.
        const double points[4][2] = {{1.25, 2}, {8, 2.5}, {8, 9}, {-3, 7.75}};
        for (int32_t i = 0; i < 4; ++i) {
            contour.AddVertexImage(points[i]);
            // Links each vertex to the one before it, giving 0-1, 1-2 and 2-3. Only the extra
            // segment 3-0 makes the contour closed.
            if (i > 0) {
                const int32_t segment[2] = {i - 1, i};
                contour.AddSegment(segment, 2);
            }
        }
        if (c.closed) {
            const int32_t segment[2] = {3, 0};
            contour.AddSegment(segment, 2);
        }
        CXML_DOMDocument document;
        ASSERT_TRUE(document.LoadXML(CVeskString(u"<ROI/>")));
        CXML_DOMNode root = document.GetRootElementNode();
        contour.WritePolygonData(root);

        // WritePolygonData adds a child of this name to the node it is given, and the constructor
        // expects that child, not its parent.
        CPSRepContour2D read(root.GetChildNode(CVeskString(u"POLYGONDATA")));
        EXPECT_EQ(ShapeVertices(read), ShapeVertices(contour));
        EXPECT_EQ(Segments(read), Segments(contour));
        EXPECT_EQ(read.IsClosed(), c.closed);
        EXPECT_EQ(read.IsInverted(), c.inverted);
    }
}

TEST_F(ContourTest, PolygonDataWithoutAttributesOrWithBrokenVertices) {
    CXML_DOMDocument document;
    // The second vertex has no Y and the third is not finite; both are skipped. Segments are built
    // from the vertices that remain, so (1, 2) and (3, 4) become neighbours joined by 0-1. Without
    // attributes the contour is open and not inverted.
    ASSERT_TRUE(
        document.LoadXML(CVeskString(u"<POLYGONDATA><Vertices><Vertex X=\"1\" Y=\"2\"/><Vertex X=\"5\"/>"
                                     u"<Vertex X=\"inf\" Y=\"1\"/><Vertex X=\"3\" Y=\"4\"/></Vertices>"
                                     u"</POLYGONDATA>")));
    CPSRepContour2D read(document.GetRootElementNode());
    EXPECT_FALSE(read.IsClosed());
    EXPECT_FALSE(read.IsInverted());
    EXPECT_EQ(ShapeVertices(read), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Segments(read), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
}

} // namespace

TEST(ContourStampTest, TheStampFollowsTheOutlineNotTheCountOfItsEdits) {
    const double here[2] = {16, 29}, there[2] = {17, 31};
    // Both contours get one SetVertex on the same index, so a stamp that merely counted edits
    // would be the same for the two.
    auto movedHere = CPSRepSquare().CreateContour();
    auto movedThere = CPSRepSquare().CreateContour();
    movedHere->SetVertex(0, here);
    movedThere->SetVertex(0, there);
    auto square = CPSRepSquare().CreateContour();
    auto band = CPSRepXTSquare().CreateContour();
    EXPECT_NE(square->GetChecksum(), band->GetChecksum()) << "two outlines made in as many steps";
    EXPECT_NE(movedHere->GetChecksum(), movedThere->GetChecksum()) << "one vertex moved to two places";

    const TPSRepPtr<CPSRepresentation> copy = movedHere->Clone();
    // The cast to a reference throws when the clone is not a contour, so no null check is needed.
    EXPECT_EQ(dynamic_cast<const CPSRepContour&>(*copy).GetChecksum(), movedHere->GetChecksum());
    const uint32_t before = square->GetChecksum();
    // The first point is the unit square's own vertex 0. The square is unplaced, so setting that
    // vertex back restores the stored value exactly, and the checksum has to return to its earlier
    // value after two edits.
    const double corner[2] = {-0.5, -0.5}, away[2] = {-0.25, -0.5};
    square->SetVertex(0, away);
    EXPECT_NE(square->GetChecksum(), before);
    square->SetVertex(0, corner);
    EXPECT_EQ(square->GetChecksum(), before) << "back where it was";
}
