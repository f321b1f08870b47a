/*
 * Paints line graphs, markers and bars and compares pixels with positions calculated from the
 * transform. The fixture prepares that transform before each test: a value (x, y) lands on pixel
 * (40 + 2x, 116 - 2y), so (10, 10) is (60, 96). The line graph also records the pieces in which it
 * was drawn, each as first index and number of points.
 */
#include "foundation/gui/BarGraph.h"
#include "foundation/gui/tests/ChartTest.h"

namespace {

class GraphTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        m_transform.SetRect(RECT{0, 0, 288, 136}, true); // plot (40, 16) - (240, 116)
        m_transform.SetRanges(0, 100, 0, 50);            // 2 pixels per x unit and per y unit
        m_graph.SetTransform(&m_transform);
    }
    // Does not set a transform: apart from m_graph, which SetUp prepares, an object must be given
    // one before it is passed in.
    QImage Paint(CLGrObject& object) {
        QImage image = BlankImage(288, 136);
        CDC dc(image);
        object.Paint(dc);
        return image;
    }
    // Declared before the graph that is given its address, so it is destroyed after it.
    CLScaleTransform m_transform;
    ValueLineGraph m_graph;
};

TEST_F(GraphTest, LinePixelsAreWhereTheTransformPutsTheValues) {
    m_graph.values = {{10, 10}, {50, 10}, {50, 40}, {90, 40}};
    m_graph.m_lineColor = RGB(200, 0, 0);
    const QImage image = Paint(m_graph);
    const COLORREF line = RGB(200, 0, 0);
    EXPECT_EQ(PixelAt(image, 60, 96), line);  // (10, 10)
    EXPECT_EQ(PixelAt(image, 100, 96), line); // along y = 10
    EXPECT_EQ(PixelAt(image, 140, 70), line); // up x = 50
    EXPECT_EQ(PixelAt(image, 200, 36), line); // along y = 40
    EXPECT_EQ(PixelAt(image, 100, 95), kWhite);
    EXPECT_EQ(PixelAt(image, 100, 97), kWhite);
    // The stretches cover x 60 to 140, y 36 to 96 and x 140 to 220, which is 81, 61 and 81 pixels.
    // The two corners are counted twice and the final end pixel is not drawn, hence the 3.
    EXPECT_EQ(CountColor(image, image.rect(), line), 81 + 61 + 81 - 3);
}

TEST_F(GraphTest, LinesAreClippedToThePlotAndMarkersDrawnAtEveryPoint) {
    m_graph.values = {{-20, 25}, {120, 25}, {60, 10}};
    m_graph.m_marker = CLGraphMarker(CLGraphMarker::kSquare, RGB(0, 160, 0), RGB(0, 0, 0), 3, 3);
    const QImage image = Paint(m_graph);
    // The line would run from pixel 0 to 280 but shows only from 40 to 239; the right edge of the
    // plot is exclusive.
    EXPECT_EQ(PixelAt(image, 39, 66), kWhite);
    EXPECT_EQ(PixelAt(image, 40, 66), kBlack);
    EXPECT_EQ(PixelAt(image, 240, 66), kWhite);
    EXPECT_EQ(PixelAt(image, 160, 96), RGB(0, 160, 0)); // marker centre at (60, 10)
    EXPECT_EQ(PixelAt(image, 157, 93), kBlack);         // its frame
    EXPECT_EQ(PixelAt(image, 164, 96), kWhite);
}

TEST_F(GraphTest, LongStretchesAreDrawnInOverlappingPiecesAndBreaksLeaveGaps) {
    for (int i = 0; i < 250; ++i)
        m_graph.values.emplace_back(i * 0.4, 25);
    Paint(m_graph);
    // A piece holds at most 100 points and starts with the last point of the one before; without
    // that shared point the line would have a gap between 99 and 100. The last piece has 250 - 198
    // = 52 points.
    EXPECT_EQ(m_graph.pieces, (std::vector<std::pair<int, int>>{{0, 100}, {99, 100}, {198, 52}}));

    ValueLineGraph broken;
    broken.SetTransform(&m_transform);
    for (int i = 0; i < 10; ++i)
        broken.values.emplace_back(i * 10, 25);
    // A break at index 4 ends the piece with point 4, and the next one starts at point 5 without
    // sharing it.
    broken.breaks = {4};
    const QImage image = Paint(broken);
    EXPECT_EQ(broken.pieces, (std::vector<std::pair<int, int>>{{0, 5}, {5, 5}}));
    EXPECT_EQ(PixelAt(image, 110, 66), kBlack);
    EXPECT_EQ(PixelAt(image, 130, 66), kWhite); // between points 4 (x 40) and 5 (x 50)
    EXPECT_EQ(PixelAt(image, 150, 66), kBlack);
}

TEST_F(GraphTest, MarkersOfEachKindFillTheirShape) {
    const struct {
        int kind;
        // Offsets from the marker's centre. Pixel y grows downwards, so the upward triangle is
        // wide at positive y and empty at its upper corners.
        POINT inside;
        POINT outside;
    } cases[] = {
        {CLGraphMarker::kSquare, {-4, -4}, {6, 6}},
        {CLGraphMarker::kCircle, {0, 4}, {-5, -5}},
        {CLGraphMarker::kTriangleUp, {0, 3}, {-4, -4}},
        {CLGraphMarker::kTriangleDown, {0, -3}, {-4, 4}},
    };
    for (const auto& c : cases) {
        // Frame and fill have the same colour, so it does not matter which of the two covers a
        // sampled pixel.
        CLGraphMarker marker(c.kind, RGB(0, 0, 255), RGB(0, 0, 255), 5, 5);
        QImage image = BlankImage(30, 30);
        {
            CDC dc(image);
            marker.Draw(POINT{15, 15}, dc);
        }
        EXPECT_EQ(PixelAt(image, 15, 15), RGB(0, 0, 255)) << c.kind;
        EXPECT_EQ(PixelAt(image, 15 + c.inside.x, 15 + c.inside.y), RGB(0, 0, 255)) << c.kind;
        EXPECT_EQ(PixelAt(image, 15 + c.outside.x, 15 + c.outside.y), kWhite) << c.kind;
    }
    CLGraphMarker none(CLGraphMarker::kNone, 0, 0, 5, 7);
    EXPECT_FALSE(none.IsVisible());
    // Without a kind the sizes 5 and 7 are ignored and both halves are 1.
    EXPECT_EQ(none.GetHalfWidth(), 1);
    EXPECT_EQ(none.GetHalfHeight(), 1);
    QImage image = BlankImage(30, 30);
    {
        CDC dc(image);
        none.Draw(POINT{15, 15}, dc);
    }
    EXPECT_EQ(CountColor(image, image.rect(), kWhite), 900);
}

TEST_F(GraphTest, BarsFillTheirValueRectangleWithABlackOutline) {
    CLBarGraph bars;
    EXPECT_DOUBLE_EQ(bars.GetMaxY(nullptr), -1e36);
    EXPECT_DOUBLE_EQ(bars.GetMinX(nullptr), 1e36);
    bars.SetTransform(&m_transform);
    // The arguments are left, right, top and bottom, so this bar covers pixels 60 to 100 across
    // and 76 to 116 down.
    bars.AddBar(CLSingleBar(10, 30, 20, 0, RGB(0, 0, 255)), nullptr);
    bars.AddBar(CLSingleBar(60, 70, 45, 5, RGB(255, 128, 0)), nullptr);
    EXPECT_TRUE(bars.IsScaledBy(&m_transform));
    EXPECT_DOUBLE_EQ(bars.GetMaxY(nullptr), 45);
    EXPECT_DOUBLE_EQ(bars.GetMaxX(nullptr), 70);
    EXPECT_DOUBLE_EQ(bars.GetMinY(nullptr), 0);
    EXPECT_DOUBLE_EQ(bars.GetMinX(nullptr), 10);
    const QImage image = Paint(bars);
    EXPECT_EQ(PixelAt(image, 80, 100), RGB(0, 0, 255)); // x 20, y 8
    EXPECT_EQ(PixelAt(image, 60, 100), kBlack);         // left edge x 10
    EXPECT_EQ(PixelAt(image, 80, 76), kBlack);          // top edge y 20
    EXPECT_EQ(PixelAt(image, 80, 74), kWhite);
    EXPECT_EQ(PixelAt(image, 170, 50), RGB(255, 128, 0));
    bars.DeleteAllBars();
    EXPECT_EQ(bars.GetBarCount(), 0u);
}

} // namespace
