/*
 * Paints whole charts through a CLChartWindow and compares single pixels of the grabbed picture
 * with the places the transform computes. The view holds the transform and the graph objects, and
 * the window paints the view and passes its mouse events to a handler. The first test saves a
 * chart made of six objects as a PNG. The second zooms with simulated mouse events, gives the
 * selected range to the transform and grabs the window again.
 */
#include "foundation/gui/BarGraph.h"
#include "foundation/gui/ChartView.h"
#include "foundation/gui/ChartWindow.h"
#include "foundation/gui/Grid.h"
#include "foundation/gui/Marks.h"
#include "foundation/gui/RangeControl.h"
#include "foundation/gui/ZoomIn.h"
#include "foundation/gui/tests/ChartTest.h"

#include <QTest>
#include <cmath>
#include <filesystem>

namespace {

class ScreenshotTest : public ChartTest {};

TEST_F(ScreenshotTest, AWholeChartIsPaintedIntoItsWindowAndSaved) {
    CLScaleTransform transform;
    transform.SetRect(RECT{0, 0, 480, 300}, true); // plot (40, 16) - (432, 280)
    transform.SetRanges(0, 10, 0, 100);
    CLChartView view;
    view.SetScaleTransform(&transform);
    CLChartWindow window(view);
    window.resize(480, 300);

    CLHintGrid grid;
    grid.SetLabels(L"Time", L"s", L"Intensity", L"");
    CLBarGraph bars;
    // Bar i reaches from i + 0.2 to i + 0.8 with height 10 + 6 * i, which leaves gaps between the
    // bars where other objects can be probed.
    for (int i = 0; i < 10; ++i)
        bars.AddBar(CLSingleBar(i + 0.2, i + 0.8, 10 + 6 * i, 0, RGB(120, 170, 230)), &window);
    ValueLineGraph line;
    line.m_lineColor = RGB(200, 0, 0);
    line.m_penWidth = 2;
    line.m_marker = CLGraphMarker(CLGraphMarker::kCircle, RGB(255, 200, 0), RGB(0, 0, 0), 3, 3);
    for (int i = 0; i <= 20; ++i)
        line.values.emplace_back(i * 0.5, 50 + 35 * std::sin(i * 0.5));
    CLGrXIntervallMark interval;
    interval.SetColor(0, 150, 0);
    CUnit second;
    ASSERT_TRUE(second.SetFromText(L"s"));
    // The interval has ends in x alone, so its y quantities are left default-constructed.
    interval.SetPoints(CQuantity(1.5, second), CQuantity(), CQuantity(8.5, second), CQuantity());
    CLGrXTriangleMark triangle;
    triangle.SetPoints(CQuantity(2, second), CQuantity(20, second), CQuantity(6, second),
                       CQuantity(80, second));
    CRangeControl range;
    for (CLGrObject* object :
         std::initializer_list<CLGrObject*>{&grid, &bars, &line, &interval, &triangle, &range})
        ASSERT_TRUE(view.AddObject(object, &window));
    // The control's edges are pixel positions, so the values go through the transform first: 392
    // pixels for 10 units put 6.5 at 40 + 6.5 * 39.2 = 294.8.
    range.SetLeft(transform.XToPixel(6.5));
    range.SetRight(transform.XToPixel(7.5));

    // grab() renders the widget without its having been shown. The fixed format makes the later
    // comparison with the reloaded file one of like with like.
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(480, 300));
    const std::filesystem::path folder = CHART_ARTIFACT_DIR;
    std::filesystem::create_directories(folder);
    const QString file = QString::fromStdString((folder / "chart.png").string());
    ASSERT_TRUE(shot.save(file, "PNG"));
    // PNG is lossless, so the reloaded picture has to match pixel for pixel.
    EXPECT_EQ(QImage(file).convertToFormat(QImage::Format_RGB32), shot);

    // Each object shows where the transform puts it.
    EXPECT_EQ(PixelAt(shot, int(transform.XToPixel(9.5)), int(transform.YToPixel(30))), RGB(120, 170, 230));
    // Row 2 lies above the plot, which starts at 16: the interval is marked in the top margin.
    EXPECT_EQ(PixelAt(shot, int(transform.XToPixel(1.5)), 2), RGB(0, 150, 0));
    // At x = 6.8 the bar ends at 46 and the curve is near 67, so y = 93 shows the range control's
    // body alone.
    EXPECT_EQ(PixelAt(shot, int(transform.XToPixel(6.8)), int(transform.YToPixel(93))), RGB(250, 249, 238));
    // x = 5 is the eleventh point of the curve and lies between the bars ending at 4.8 and
    // starting at 5.2, so no bar shares the marker's place.
    EXPECT_EQ(PixelAt(shot, int(transform.XToPixel(5)), int(transform.YToPixel(50 + 35 * std::sin(5.0)))),
              RGB(255, 200, 0)); // a marker on the line
    EXPECT_GT(CountColor(shot, shot.rect(), RGB(200, 0, 0)), 300);
    // This colour is set nowhere in the test, so it is a default of one of the objects.
    EXPECT_GT(CountColor(shot, shot.rect(), RGB(228, 228, 128)), 500);
}

TEST_F(ScreenshotTest, TheWindowsMouseZoomsTheChartAndTheGraphFollowsTheNewRange) {
    CLScaleTransform transform;
    transform.SetRect(RECT{0, 0, 288, 136}, true); // plot (40, 16) - (240, 116)
    transform.SetRanges(0, 100, 0, 50);
    CLChartView view;
    view.SetScaleTransform(&transform);
    CLChartWindow window(view);
    // The size matches the transform's rectangle, so the window's mouse positions are also the
    // transform's pixels.
    window.resize(288, 136);
    CLZoomIn zoom;
    ValueLineGraph line;
    // The points make a horizontal line at y = 25, a slanted way back to (60, 0) and a vertical
    // line at x = 60.
    line.values = {{0, 25}, {100, 25}, {60, 0}, {60, 50}};
    ASSERT_TRUE(view.AddObject(&zoom, &window));
    ASSERT_TRUE(view.AddObject(&line, &window));
    std::vector<int> codes;
    window.SetMouseHandler([&](int32_t x, int32_t y, int code) {
        codes.push_back(code);
        zoom.HandleMouse(x, y, code);
    });
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(80, 36));
    QTest::mouseMove(&window, QPoint(200, 96));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 96));
    // The number of moves is left open; the press has to come first and the release last.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), kChartMouseDown);
    EXPECT_EQ(codes.back(), kChartMouseUp);
    EXPECT_NE(std::find(codes.begin(), codes.end(), kChartMouseMove), codes.end());

    SZoomRange range;
    ASSERT_TRUE(zoom.GetCurrentRange(range));
    // Pixels 80 and 200 give (80 - 40) * 0.5 = 20 and 80; rows 96 and 36 give 10 and 40.
    EXPECT_DOUBLE_EQ(range.xMin, 20);
    EXPECT_DOUBLE_EQ(range.xMax, 80);
    EXPECT_DOUBLE_EQ(range.yMin, 10);
    EXPECT_DOUBLE_EQ(range.yMax, 40);
    transform.SetRanges(range.xMin, range.xMax, range.yMin, range.yMax);
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // y = 25 is now the plot's middle row and x = 60 lies two thirds across.
    EXPECT_EQ(PixelAt(shot, 100, 66), kBlack);
    // x = 60 now falls at 40 + 200 * 40 / 60 = 173.3, and two rows are probed to show that the
    // line is vertical.
    EXPECT_EQ(PixelAt(shot, 173, 30), kBlack);
    EXPECT_EQ(PixelAt(shot, 173, 100), kBlack);
    EXPECT_EQ(PixelAt(shot, 100, 60), kWhite);
}

} // namespace
