/*
 * Drives ROIs of several shapes through coordinate contexts and checks the pixel geometry, names,
 * handles and vertices that come out. A shape is built in pixels, as size and then centre, and
 * SetContext ties it to an image format. A later SetContext rescales it, or places it anew from
 * real-world values where those are enabled, so the order of the calls decides the result. Hit
 * tests, cursors and handle positions then read that geometry through the current context.
 */
#include "platform/testing/HermeticTest.h"
#include "roi/core/tests/ROIFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace roi_testing;

class ROIContextTest : public platform::testing::HermeticTest {};

// The pairs are compared with EXPECT_EQ, so the doubles must match to the last bit; arithmetic
// that rounds differently fails here.
std::pair<double, double> Pair(const CLVectorD& v) {
    return {v.x(), v.y()};
}

// The translation takes the factor of its own axis, the size one common factor for both sides.
// From 512 x 512 to 2048 x 1024 the factors are 4 and 2: 100, 50 moves to 400, 100, while 10 x 4
// only doubles to 20 x 8.
TEST_F(ROIContextTest, ANewPixelFormatRescalesByThePixelCountsKeepingTheAspect) {
    struct Case {
        uint32_t width, height;
        std::pair<double, double> translation, size;
    };
    // Fewer lines alone move the shape up with them but leave its size: the factor of x, 1, is kept.
    for (const Case& c : {Case{1024, 512, {200, 50}, {20, 8}}, Case{2048, 1024, {400, 100}, {20, 8}},
                          Case{512, 64, {100, 6.25}, {10, 4}}}) {
        // A fresh shape for each case, so that the factors count from 512 x 512 and don't build on
        // the case before.
        auto roi = ShapeROI<CPSRepSquare>(10, 4, 100, 50);
        roi->SetContext(Context(512, 512), true);
        EXPECT_EQ(Pair(roi->GetTranslation()), (std::pair<double, double>{100, 50})) << "the first context";
        roi->SetContext(Context(c.width, c.height), true);
        EXPECT_EQ(Pair(roi->GetTranslation()), c.translation) << c.width;
        EXPECT_EQ(Pair(roi->GetSize()), c.size) << c.width;
        EXPECT_EQ(roi->GetReferenceContext(), roi->GetContext());
    }
}

// Twice the pixels would move the shape to 200, 100, but with spans of 0 the real-world data is
// invalid and the pixel values stay.
TEST_F(ROIContextTest, ZeroSpansNeitherRescaleNorReplace) {
    auto roi = ShapeROI<CPSRepSquare>(10, 4, 100, 50);
    roi->SetContext(Context(512, 512), true);
    roi->SetContext(Context(1024, 1024, 0, 0), true);
    EXPECT_FALSE(roi->IsRealWorldValid());
    EXPECT_EQ(Pair(roi->GetTranslation()), (std::pair<double, double>{100, 50}));
    EXPECT_EQ(Pair(roi->GetSize()), (std::pair<double, double>{10, 4}));
}

// The values are set before there is a context. 10 becoming 51.2 of 512 pixels means a span of
// 100, or 5.12 pixels a unit. Positions count from the image centre: 256 - 25 * 5.12 = 128.
TEST_F(ROIContextTest, RealWorldValuesPlaceTheShapeInEveryFormat) {
    auto roi = ShapeROI<CPSRepSquare>(1, 1, 0, 0);
    roi->EnableRealWorldSize(true);
    roi->EnableRealWorldPosition(true);
    roi->SetRealWorldSize(10, 20);
    roi->SetRealWorldPosition(25, 0);
    roi->SetContext(Context(512, 512), true);
    EXPECT_EQ(Pair(roi->GetSize()), (std::pair<double, double>{51.2, 102.4}));
    EXPECT_EQ(Pair(roi->GetTranslation()), (std::pair<double, double>{128, 256}))
        << "x runs against the pixels";
    roi->SetContext(Context(1024, 1024), true);
    EXPECT_EQ(Pair(roi->GetSize()), (std::pair<double, double>{102.4, 204.8}));
    EXPECT_EQ(Pair(roi->GetTranslation()), (std::pair<double, double>{256, 512}));
}

TEST_F(ROIContextTest, AContextWithoutAnImageAreaIsRefused) {
    auto roi = ShapeROI<CPSRepSquare>(10, 4, 100, 50);
    CROIContext point = Context(512, 512);
    // Empty in both dimensions, so the ROI stays without a valid context.
    point.imageRect = {3, 3, 3, 3};
    roi->SetContext(point, true);
    EXPECT_FALSE(roi->GetContext().IsValid());
    CROIContext line = Context(512, 512);
    line.imageRect = {3, 0, 3, 10};
    roi->SetContext(line, true);
    EXPECT_EQ(roi->GetContext(), line) << "one empty dimension is still an image";

    // Once locked, the ROI ignores a new context, even a valid one.
    roi->LockContext(true);
    roi->SetContext(Context(64, 64), true);
    EXPECT_EQ(roi->GetContext(), line);
}

TEST_F(ROIContextTest, MappingToTheDisplayMirrorsAndComesBack) {
    CROIContext context = Context(100, 50);
    context.displayRect = {10, 20, 210, 120};
    const BYTE mirrors[2] = {1, 0};
    context.SetFlagPair(mirrors);
    // 100 x 50 pixels on 200 x 100 of display give a scale of 2. The mirrored x runs back from the
    // right edge, 210 - 25 * 2 = 160; y is 20 + 10 * 2 = 40.
    const SROIPoint display = context.ToDisplay({25, 10});
    EXPECT_EQ(display, (SROIPoint{160, 40}));
    EXPECT_EQ(context.FromDisplay(display), (SROIPoint{25, 10}));
    CROIContext empty;
    EXPECT_EQ(empty.FromDisplay({7, 8}), (SROIPoint{7, 8})) << "no display area";

    context.keepInBounds = true;
    context.boundsRect = {0, 0, 100, 50};
    // The y extent from -5 to 45 is shifted down by 5 to 0 to 50; left stays greater than right.
    EXPECT_EQ(context.KeepRectInBounds({90, 45, 80, -5}), (SROIRect{90, 50, 80, 0}))
        << "moved, not resized, order kept";
    EXPECT_EQ(context.ClampPoint({-4, 70}), (SROIPoint{0, 50}));
}

TEST_F(ROIContextTest, ADefaultNameIsStoredAsNoNameWhateverItsCase) {
    CROI empty;
    empty.SetName(L"kept out");
    EXPECT_EQ(empty.GetName(), CString(L"ROI 0")) << "no point set, no name";

    auto roi = ShapeROI<CPSRepSquare>(10, 4, 100, 50);
    roi->SetNumber(3, false);
    // Matches the default name but for its case, so no name is stored and the next number shows
    // through.
    roi->SetName(L"roi 3");
    EXPECT_EQ(roi->GetName(), CString(L"ROI 3"));
    roi->SetNumber(4, false);
    EXPECT_EQ(roi->GetName(), CString(L"ROI 4")) << "the name follows the number";
    EXPECT_EQ(roi->GetDefaultLabel(), CString(L"ROI 4"));
}

TEST_F(ROIContextTest, ALineShowsOnlyItsEndHandles) {
    auto line = ShapeROI<CPSRepLine>(20, 20, 50, 50);
    ASSERT_EQ(line->GetHandleCount(), 8);
    std::vector<int> active;
    for (int i = 0; i < 8; ++i)
        if (line->IsHandleActive(i))
            active.push_back(i);
    EXPECT_EQ(active, (std::vector<int>{0, 4}));
    auto square = ShapeROI<CPSRepSquare>(20, 20, 50, 50);
    EXPECT_TRUE(square->IsHandleActive(1));
}

// Handle 0 is the corner at 200 - 100 / 2 = 150, so 142 and 158 are just within reach and 141 is
// not.
TEST_F(ROIContextTest, AHandleIsFoundEightDisplayPixelsAwayButNotNine) {
    auto roi = ShapeROI<CPSRepSquare>(100, 100, 200, 200);
    roi->SetContext(Context(512, 512), true);
    double corner[2];
    roi->GetShapeHandle(0, corner);
    ASSERT_EQ(corner[0], 150);
    EXPECT_EQ(roi->HitTestHandle({142, 142}), 0);
    EXPECT_EQ(roi->HitTestHandle({158, 158}), 0);
    EXPECT_EQ(roi->HitTestHandle({141, 150}), -1);
    int handle = -1;
    EXPECT_EQ(roi->HitTest(handle, {200, 158}, true), CROI::kHitHandle);
    // Handle 1 is the top middle at 200, 150, eight pixels above the point tested.
    EXPECT_EQ(handle, 1);
    EXPECT_EQ(roi->HitTest(handle, {300, 300}, true), CROI::kHitNothing);
    EXPECT_EQ(roi->HitTest(handle, {300, 300}, false), CROI::kHitBody) << "disabled: anywhere counts";
    auto point = ShapeROI<CPSRepPoint>(1, 1, 49.5, 49.5);
    point->SetContext(Context(512, 512), true);
    EXPECT_EQ(point->HitTest(handle, {53, 47}, true), CROI::kHitBody) << "a point has no handles of its own";
}

TEST_F(ROIContextTest, TheHandleCursorFollowsTheFrameAndItsMirror) {
    auto roi = ShapeROI<CPSRepSquare>(100, 100, 200, 200);
    roi->SetContext(Context(512, 512), true);
    EXPECT_EQ(roi->GetHandleCursor(1, false), IDC_SIZEWE) << "top middle: neighbours left and right";
    EXPECT_EQ(roi->GetHandleCursor(1, true), IDC_SIZENS);
    EXPECT_EQ(roi->GetHandleCursor(0, false), IDC_SIZENWSE) << "top left";
    CROIContext mirrored = Context(512, 512);
    const BYTE mirrors[2] = {1, 0};
    mirrored.SetFlagPair(mirrors);
    roi->SetContext(mirrored, true);
    // Mirroring x puts handle 0 at the top right on the display, which turns its diagonal.
    EXPECT_EQ(roi->GetHandleCursor(0, false), IDC_SIZENESW);
}

// In x the band moves and then scales about 0: (100 + 5) * 2 = 210, with its size going from 10 to
// 20. In y the delta 7 and the factor 3 are dropped, leaving 0 and 1.
TEST_F(ROIContextTest, AnAxisThatIsNotEditableKeepsItsNeutralValue) {
    auto band = ShapeROI<CPSRepXTSquare>(10, 1, 100, 0);
    band->m_yEditable = false;
    const double delta[2] = {5, 7}, factors[2] = {2, 3}, origin[2] = {0, 0};
    band->Translate(delta);
    band->Scale(factors, origin);
    EXPECT_EQ(Pair(band->GetTranslation()), (std::pair<double, double>{210, 0}));
    EXPECT_EQ(Pair(band->GetSize()), (std::pair<double, double>{20, 1}));
}

// The square holds vertices 0 to 3 and the triangle 4 to 6; 7 is past the end and gives -1. Index
// 5 is thus the triangle's second vertex, and setting it leaves the square alone.
TEST_F(ROIContextTest, VertexIndicesCountTheContoursInOrder) {
    auto roi = PolygonROI(Square(0, 0, 10, 10));
    roi->GetPointSet()->AddRepresentation(Polygon({20, 20, 30, 20, 25, 30}, true));
    EXPECT_EQ(roi->GetVertexCount(), 7);
    EXPECT_EQ(roi->GetContourOfVertex(3), 0);
    EXPECT_EQ(roi->GetContourOfVertex(4), 1);
    EXPECT_EQ(roi->GetContourOfVertex(7), -1);
    roi->SetVertex(5, {31, 21});
    EXPECT_EQ(roi->GetVertex(5), (SROIPoint{31, 21}));
    EXPECT_EQ(roi->GetVertex(1), (SROIPoint{10, 0}));
    // In this mode the handles are the vertices themselves, numbered alike across both contours.
    roi->m_handleMode = CROI::kHandlesVertices;
    EXPECT_EQ(roi->GetHandleCount(), 7);
    SROIPoint handle;
    roi->GetHandlePosition(6, handle);
    EXPECT_EQ(handle, (SROIPoint{25, 30}));
}

} // namespace
