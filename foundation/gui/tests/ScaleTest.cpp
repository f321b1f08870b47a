/*
 * Checks how values and pixels are converted into each other and how the zoom, scroll and range
 * controls build on that conversion. The fixture's CLScaleTransform is handed by pointer to
 * CLZoomIn and CRangeControl, which turn mouse positions into values through it. The scroll axis
 * works without it, from a full range, a view range and a plot rectangle that are set before
 * Setup(). Most expectations follow from the fixture's scale of half a unit per pixel.
 */
#include "foundation/gui/RangeControl.h"
#include "foundation/gui/ScrollChartAxis.h"
#include "foundation/gui/ZoomIn.h"
#include "foundation/gui/tests/ChartTest.h"

namespace {

class ScaleTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        // Plot (40, 16) - (240, 116): 200 × 100 pixels for x 0 .. 100 and y 0 .. 50.
        m_transform.SetRect(RECT{0, 0, 288, 136}, true);
        m_transform.SetRanges(0, 100, 0, 50);
    }
    CLScaleTransform m_transform;
};

TEST_F(ScaleTest, MarginsShrinkThePlotAndScalesFollowTheRanges) {
    CLScaleTransform t;
    // The corners come in swapped and are put in order first. The margins are 40 left, 16 top, 48
    // right and 20 bottom, so the plot ends at 200 - 48 = 152 and 100 - 20 = 80.
    t.SetRect(RECT{200, 100, 0, 0}, true);
    const RECT plot = t.GetPlotRect();
    EXPECT_EQ(plot.left, 40);
    EXPECT_EQ(plot.top, 16);
    EXPECT_EQ(plot.right, 152);
    EXPECT_EQ(plot.bottom, 80);
    EXPECT_EQ(t.m_deviceRect.right, 200);
    // A scale is units per pixel: 100 / 200 and 50 / 100. XToPixel(50) is then 40 + 50 / 0.5 =
    // 140, and y counts upwards from the plot's bottom at 116.
    EXPECT_DOUBLE_EQ(m_transform.m_xScale, 0.5);
    EXPECT_DOUBLE_EQ(m_transform.m_yScale, 0.5);
    EXPECT_DOUBLE_EQ(m_transform.XToPixel(50), 140);
    EXPECT_DOUBLE_EQ(m_transform.YToPixel(50), 16);
    EXPECT_DOUBLE_EQ(m_transform.PixelToY(116), 0);
    // An empty x range keeps the scales.
    m_transform.SetRanges(5, 5, 0, 10);
    // The y range alone would have given 10 / 100 = 0.1, but an empty x range leaves both scales
    // untouched.
    EXPECT_DOUBLE_EQ(m_transform.m_xScale, 0.5);
    EXPECT_DOUBLE_EQ(m_transform.m_yScale, 0.5);
}

TEST_F(ScaleTest, DraggingABandZoomsToItsValuesAndZoomBackWalksTheHistory) {
    CLZoomIn zoom;
    zoom.SetTransform(&m_transform);
    zoom.HandleMouse(60, 96, kChartMouseDown);
    zoom.HandleMouse(140, 36, kChartMouseMove);
    // The drag runs upwards, so its end point (140, 36) supplies left and top, and the start point
    // the other two edges.
    const RECT band = zoom.GetBand();
    EXPECT_EQ(band.top, 36);
    EXPECT_EQ(band.left, 140);
    QImage image = BlankImage(288, 136);
    {
        CDC dc(image);
        zoom.Paint(dc);
    }
    EXPECT_EQ(PixelAt(image, 60, 36), kBlack); // the band is drawn inverted
    // A point within the band is unchanged, since just the outline is drawn.
    EXPECT_EQ(PixelAt(image, 100, 60), kWhite);
    zoom.HandleMouse(140, 36, kChartMouseUp);
    SZoomRange range;
    ASSERT_TRUE(zoom.GetCurrentRange(range));
    // Each edge is converted as it stands in the band: left 140 gives (140 - 40) * 0.5 = 50 and
    // right 60 gives 10. In y, pixel 96 gives (116 - 96) * 0.5 = 10 and pixel 36 gives 40.
    EXPECT_DOUBLE_EQ(range.xMin, 50);
    EXPECT_DOUBLE_EQ(range.xMax, 10);
    EXPECT_DOUBLE_EQ(range.yMin, 10);
    EXPECT_DOUBLE_EQ(range.yMax, 40);
    // The first record is the range before the zoom, the second the selected one; the release also
    // clears the band.
    EXPECT_EQ(zoom.GetHistory().size(), 2u);
    EXPECT_EQ(zoom.GetBand().right, 0);

    zoom.ZoomBack(true);
    ASSERT_TRUE(zoom.GetCurrentRange(range));
    EXPECT_DOUBLE_EQ(range.xMax, 100);
    zoom.ZoomBack(true); // a single record stays
    EXPECT_EQ(zoom.GetHistory().size(), 1u);
    EXPECT_DOUBLE_EQ(zoom.GetHistory().front().yMax, 50);
}

TEST_F(ScaleTest, ASelectionOfTenPercentOrLessIsIgnored) {
    CLZoomIn zoom;
    zoom.SetTransform(&m_transform);
    SZoomRange before;
    zoom.GetCurrentRange(before);
    for (const int32_t width : {20, 10}) { // 20 pixels are exactly 10 % of the x range
        zoom.SetDragging(false);
        zoom.HandleMouse(40, 100, kChartMouseDown);
        // In y the drag covers 80 of 100 pixels, so the width alone makes the selection too small.
        zoom.HandleMouse(40 + width, 20, kChartMouseMove);
        zoom.HandleMouse(40 + width, 20, kChartMouseUp);
    }
    SZoomRange after;
    zoom.GetCurrentRange(after);
    EXPECT_DOUBLE_EQ(after.xMax, before.xMax);
    EXPECT_EQ(zoom.GetHistory().size(), 1u);
    EXPECT_FALSE(CLZoomIn().GetCurrentRange(after)); // no transform
}

TEST_F(ScaleTest, ScrollingKeepsTheViewWidthAndStaysInsideTheFullRange) {
    CScrollChartAxis scroll;
    scroll.m_fullMin = 0;
    scroll.m_fullMax = 100;
    scroll.m_viewMin = 20;
    scroll.m_viewMax = 40;
    scroll.m_plotRect = RECT{40, 0, 240, 10};
    scroll.Setup();
    EXPECT_TRUE(scroll.m_initialised);
    // The plot's 200 pixels show 20 of 100 units, so the full range would need 200 * 100 / 20 =
    // 1000 pixels.
    EXPECT_DOUBLE_EQ(scroll.m_virtualWidth, 1000);
    EXPECT_EQ(scroll.GetPage(), 20);
    EXPECT_EQ(scroll.GetPosition(), 20);
    EXPECT_EQ(scroll.value(), 20);

    scroll.OnScroll(SB_LINERIGHT, 0);
    EXPECT_DOUBLE_EQ(scroll.m_newViewMin, 21);
    EXPECT_DOUBLE_EQ(scroll.m_newViewMax, 41);
    EXPECT_EQ(scroll.value(), 21);
    scroll.OnScroll(SB_THUMBTRACK, 0);
    scroll.OnScroll(SB_LINELEFT, 0);
    // The thumb went to 0, and the step to the left after it may not go below the full range's
    // minimum.
    EXPECT_EQ(scroll.GetPosition(), 0);
    EXPECT_TRUE(scroll.IsAtMinimum());
    EXPECT_DOUBLE_EQ(scroll.m_newViewMax - scroll.m_newViewMin, 20);
    for (int i = 0; i < 120; ++i)
        scroll.OnScroll(SB_PAGERIGHT, 0);
    // The last position is 100 - 20 = 80, where the view's end meets the full range's end. Even
    // steps of one unit would have got there within the 120 calls.
    EXPECT_EQ(scroll.GetPosition(), 80);
    EXPECT_TRUE(scroll.IsAtMaximum());
    EXPECT_DOUBLE_EQ(scroll.m_newViewMax, 100);
    // The bar's own buttons scroll the same way.
    scroll.triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(scroll.GetPosition(), 79);
    EXPECT_EQ(scroll.value(), 79);
    EXPECT_DOUBLE_EQ(scroll.m_newViewMin, 79);
}

TEST_F(ScaleTest, RangeControlEdgesAreDraggedWithinThePlotAndCarryTheirValues) {
    CRangeControl control;
    control.SetTransform(&m_transform);
    control.SetLeft(80);
    control.SetRight(160);
    EXPECT_DOUBLE_EQ(control.GetLeftValue(), 20);
    EXPECT_DOUBLE_EQ(control.GetRightValue(), 60);
    EXPECT_TRUE(control.IsLeftGrabbed(81, 50));
    // 120 lies between the edges at 80 and 160, but the left edge was just grabbed. After
    // ReleaseAll() below, a point between the edges hits the body again.
    EXPECT_FALSE(control.HitBody(120, 50));
    EXPECT_TRUE(control.MoveLeft(100.7));
    // The position loses its fraction before it is converted: 100.7 becomes 100, and (100 - 40) *
    // 0.5 = 30.
    EXPECT_DOUBLE_EQ(control.GetLeftValue(), 30);
    // The plot's right edge at 240 is still a valid position, 241 is not, and a refused move
    // leaves the edge at 100.
    EXPECT_FALSE(control.MoveLeft(241));
    EXPECT_TRUE(control.MoveRight(240));
    int32_t left = 0;
    int32_t right = 0;
    control.GetEdges(left, right);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(right, 240);
    control.ReleaseAll();
    EXPECT_TRUE(control.HitBody(170, 50));

    QImage image = BlankImage(288, 136);
    {
        CDC dc(image);
        control.Paint(dc);
    }
    EXPECT_EQ(PixelAt(image, 170, 50), RGB(250, 249, 238));
    EXPECT_EQ(PixelAt(image, 98, 50), RGB(192, 192, 192));
    EXPECT_EQ(PixelAt(image, 100, 16), kBlack); // dotted edge starts at the plot top
    EXPECT_EQ(PixelAt(image, 170, 10), kWhite);
    control.SetVisible(false);
    QImage hidden = BlankImage(288, 136);
    {
        CDC dc(hidden);
        control.Paint(dc);
    }
    EXPECT_EQ(CountColor(hidden, hidden.rect(), kWhite), 288 * 136);
}

TEST_F(ScaleTest, RangeControlKeepsMarksAndOwnerPairs) {
    CRangeControl control;
    control.SetMark(7);
    control.SetMarkEnd(9);
    EXPECT_TRUE(control.HasMark());
    int32_t a = 0;
    int32_t b = 0;
    control.GetMark(a, b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 9);
    control.SetPair(5, 2, 0);
    control.SetPair(3, 4, 1);
    // The pair stored as 5, 2 comes back as 2, 5 when the last argument is true.
    control.GetPair(a, b, true);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    control.GetSecondPair(a, b);
    EXPECT_EQ(a, 3);
    control.ReleaseAll();
    EXPECT_FALSE(control.HasMark());
    EXPECT_TRUE(control.MoveLeft(-500)); // without a transform any x goes
}

} // namespace
