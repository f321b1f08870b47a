#include "foundation/gui/Marks.h"
#include "foundation/gui/tests/ChartTest.h"

namespace {

CUnit UnitOf(const wchar_t* text) {
    CUnit unit;
    EXPECT_TRUE(unit.SetFromText(text));
    return unit;
}

// Pixels of smoothed text in a colour: clearly tinted towards it, or dark for black text.
int CountInk(const QImage& image, const QRect& area, COLORREF color) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const COLORREF p = PixelAt(image, x, y);
            const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
            count += color == RGB(0, 0, 255) ? (b > r + 60 && b > g + 60) : (r < 160 && g < 160 && b < 160);
        }
    return count;
}

class MarksTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        m_transform.SetRect(RECT{0, 0, 288, 136}, true); // plot (40, 16) - (240, 116)
        m_transform.SetRanges(0, 100, 0, 50);            // 2 pixels per x unit and per y unit
    }
    QImage Paint(CLGrObject& object) {
        object.SetTransform(&m_transform);
        QImage image = BlankImage(288, 136);
        CDC dc(image);
        object.Paint(dc);
        return image;
    }
    CLScaleTransform m_transform;
    CUnit m_metre = UnitOf(L"m");
    CUnit m_volt = UnitOf(L"V");
};

TEST_F(MarksTest, IntervalLinesCrossTheWholeDeviceAtPositionsInsideTheRange) {
    CLGrXIntervallMark mark;
    mark.SetColor(200, 0, 0);
    mark.SetPoints(CQuantity(25, m_metre), CQuantity(), CQuantity(150, m_metre), CQuantity());
    const QImage image = Paint(mark);
    // From the bottom edge (outside the image) up to the top row, which a line's end leaves out.
    EXPECT_EQ(PixelAt(image, 90, 1), RGB(200, 0, 0));
    EXPECT_EQ(PixelAt(image, 90, 135), RGB(200, 0, 0));
    EXPECT_EQ(PixelAt(image, 90, 0), RGB(255, 255, 255));
    EXPECT_EQ(CountColor(image, image.rect(), RGB(200, 0, 0)), 135); // 150 lies beyond the range
    EXPECT_EQ(mark.GetDrawOrder(), -1);
}

TEST_F(MarksTest, TriangleMarkJoinsPointsOfOneUnitAndLabelsTheirDistance) {
    CLGrXTriangleMark mark;
    mark.SetPoints(CQuantity(20, m_metre), CQuantity(10, m_metre), CQuantity(80, m_metre),
                   CQuantity(40, m_metre));
    const QImage image = Paint(mark);
    EXPECT_EQ(PixelAt(image, 78, 94), kBlack);               // square at point 1 (pixel 80, 96)
    EXPECT_EQ(PixelAt(image, 140, 66), RGB(0, 0, 255));      // the diagonal's middle
    EXPECT_EQ(PixelAt(image, 120, 135), RGB(128, 128, 128)); // x projection along the bottom
    EXPECT_EQ(PixelAt(image, 0, 60), RGB(128, 128, 128));    // y projection along the left edge
    // The blue distance label below the lower point.
    EXPECT_GT(CountInk(image, QRect(110, 100, 60, 14), RGB(0, 0, 255)), 10);
}

TEST_F(MarksTest, TriangleMarkWithDifferentUnitsOnlyProjects) {
    CLGrXTriangleMark mark;
    mark.SetPoints(CQuantity(20, m_metre), CQuantity(10, m_volt), CQuantity(80, m_metre),
                   CQuantity(40, m_volt));
    const QImage image = Paint(mark);
    EXPECT_EQ(CountColor(image, image.rect(), RGB(0, 0, 255)), 0);
    EXPECT_EQ(PixelAt(image, 120, 135), RGB(0, 0, 128));
    EXPECT_EQ(CountInk(image, QRect(100, 100, 80, 20), kBlack), 0); // no label: the x values differ

    // Coinciding x values show y1, in black, below the lower point.
    mark.SetPoints(CQuantity(50, m_metre), CQuantity(10, m_volt), CQuantity(50, m_metre),
                   CQuantity(40, m_volt));
    const QImage labelled = Paint(mark);
    EXPECT_GT(CountInk(labelled, QRect(110, 100, 60, 14), kBlack), 10);
}

TEST_F(MarksTest, TriangleMarkOnOnePointShowsTheYValueInBlack) {
    CLGrXTriangleMark mark;
    mark.SetPoints(CQuantity(50, m_metre), CQuantity(25, m_metre), CQuantity(50, m_metre),
                   CQuantity(25, m_metre));
    const QImage image = Paint(mark);
    EXPECT_EQ(CountInk(image, QRect(100, 70, 80, 20), RGB(0, 0, 255)), 0);
    EXPECT_GT(CountInk(image, QRect(110, 70, 60, 14), kBlack), 10);
}

TEST_F(MarksTest, DraggingTheLeftEdgePastTheRightSwapsThem) {
    CLRangeMarker marker(100, 160, 0, 0);
    marker.SetTransform(&m_transform);
    marker.m_leftIndex = 1;
    marker.m_rightIndex = 2;
    EXPECT_TRUE(marker.HitLeftHandle(101, 50));
    EXPECT_EQ(marker.GetCursorKind(), CLRangeMarker::kCursorSizeWE);
    marker.MoveEdge(120, 50);
    EXPECT_DOUBLE_EQ(marker.GetLeft(), 120);
    marker.MoveEdge(200, 50);
    EXPECT_DOUBLE_EQ(marker.GetLeft(), 160);
    EXPECT_DOUBLE_EQ(marker.GetRight(), 200);
    EXPECT_TRUE(marker.m_rightGrabbed);
    EXPECT_FALSE(marker.m_leftGrabbed);
    EXPECT_EQ(marker.m_leftIndex, 2);
    EXPECT_EQ(marker.m_rightIndex, 1);
    marker.MoveEdge(260, 50); // beyond the plot
    EXPECT_DOUBLE_EQ(marker.GetRight(), 200);

    const QImage image = Paint(marker);
    EXPECT_EQ(PixelAt(image, 180, 60), RGB(0, 0, 200));
    EXPECT_EQ(PixelAt(image, 150, 60), kWhite);
    EXPECT_EQ(PixelAt(image, 180, 10), kWhite); // the band spans the plot height only
}

TEST_F(MarksTest, CreateModeStartsAtThePressAndMovingFollowsTheMouseCodes) {
    CLRangeMarker marker;
    marker.SetTransform(&m_transform);
    marker.m_createMode = true;
    marker.m_leftIndex = 0;
    marker.m_rightIndex = 0;
    marker.OnButtonDown(20, 50, 0); // outside the plot: created there, no edge moved
    EXPECT_TRUE(marker.m_created);
    EXPECT_DOUBLE_EQ(marker.GetLeft(), 20);
    EXPECT_DOUBLE_EQ(marker.GetRight(), 20);
    marker.MoveEdge(150, 50); // the right edge is grabbed after creation
    EXPECT_DOUBLE_EQ(marker.GetRight(), 150);
    EXPECT_DOUBLE_EQ(marker.GetLeft(), 20);

    marker.HandleMouse(80, 60, kChartMouseDown);
    EXPECT_TRUE(marker.IsMoving());
    EXPECT_EQ(marker.GetCursorKind(), CLRangeMarker::kCursorSizeAll);
    marker.HandleMouse(95, 61, kChartMouseMove);
    EXPECT_EQ(marker.GetGrabPoint().x, 80);
    EXPECT_EQ(marker.GetCurrentPoint().x, 95);
    marker.HandleMouse(95, 61, kChartMouseUp);
    EXPECT_FALSE(marker.IsMoving());
    EXPECT_EQ(marker.GetCursorKind(), CLRangeMarker::kCursorArrow);
    marker.HandleMouse(10, 60, kChartMouseDown); // outside the grab area
    EXPECT_FALSE(marker.IsMoving());
}

TEST_F(MarksTest, UnsetIndicesMakeTheOtherEdgeFollow) {
    CLRangeMarker marker(100, 160, 0, 0);
    marker.SetTransform(&m_transform);
    marker.m_rightIndex = 3;
    marker.HitRightHandle(160, 50);
    marker.MoveEdge(180, 50);
    EXPECT_DOUBLE_EQ(marker.GetRight(), 180);
    EXPECT_DOUBLE_EQ(marker.GetLeft(), 180);
    EXPECT_EQ(marker.m_leftIndex, 3);
}

} // namespace
