/*
 * Paints objects through the object list and the chart view and checks the result in two ways: by
 * the pixels left in an image, and by a log in which each painted object writes its order. The log
 * belongs to the fixture, so it starts empty in every test and outlives the objects that write to
 * it. Objects are handed over as plain pointers and stay owned by the test. The later tests go
 * through the view and cover its background, the guard against nested painting and the data range.
 */
#include "foundation/gui/ChartView.h"
#include "foundation/gui/BarGraph.h"
#include "foundation/gui/tests/ChartTest.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace {

// Fills the whole plot with its colour and tells that it painted.
class PlotFiller : public CLGrObject {
public:
    PlotFiller(int order, COLORREF color, std::string* log) : m_order(order), m_color(color), m_log(log) {}
    void Paint(CDC& dc) override {
        *m_log += std::to_string(m_order) + " ";
        dc.FillSolidRect(RECT{0, 0, 20, 20}, m_color);
        // Runs after the log entry and the fill, so a nested paint started here finds both done.
        // An empty function would throw when called, hence the test.
        if (during)
            during(dc);
    }
    int GetDrawOrder() const override {
        // Order 99 is reserved for the failure case: such an object throws as soon as it is asked
        // for its order.
        if (m_order == 99)
            throw std::runtime_error("no order");
        return m_order;
    }
    std::function<void(CDC&)> during;

private:
    int m_order;
    COLORREF m_color;
    std::string* m_log;
};

COLORREF ColorOf(int order) {
    return order < 0 ? RGB(255, 0, 0) : order == 0 ? RGB(0, 255, 0) : RGB(0, 0, 255);
}

class ChartViewTest : public ChartTest {
protected:
    std::string m_log;
};

TEST_F(ChartViewTest, ObjectsArePaintedFromTheLowestDrawingOrderToTheHighest) {
    // The three rotations put each order once first, once in the middle and once last, so the
    // result cannot depend on the order of adding.
    const int orders[][3] = {{0, INT_MAX, -1}, {-1, 0, INT_MAX}, {INT_MAX, -1, 0}};
    for (const auto& sequence : orders) {
        CLGrObjList list;
        // The list gets plain pointers; separate allocations keep those addresses valid while the
        // vector grows.
        std::vector<std::unique_ptr<PlotFiller>> objects;
        for (const int order : sequence) {
            objects.push_back(std::make_unique<PlotFiller>(order, ColorOf(order), &m_log));
            EXPECT_TRUE(list.AddObject(objects.back().get(), nullptr));
        }
        // The log is shared by the three rounds and has to be emptied to show one paint alone.
        m_log.clear();
        QImage image = BlankImage(20, 20);
        CDC dc(image);
        list.Paint(dc);
        EXPECT_EQ(m_log, "-1 0 2147483647 ");
        EXPECT_EQ(dc.GetPixel(5, 5), ColorOf(INT_MAX)); // the front object covers the rest
    }
}

TEST_F(ChartViewTest, AnObjectIsListedOnceAndAFailingOrderIsRefused) {
    CLGrObjList list;
    PlotFiller grid(0, kBlack, &m_log);
    PlotFiller broken(99, kBlack, &m_log);
    EXPECT_TRUE(list.AddObject(&grid, nullptr));
    EXPECT_FALSE(list.AddObject(&grid, nullptr));
    EXPECT_FALSE(list.AddObject(&broken, nullptr));
    EXPECT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.GetFirst(), &grid);
    list.RemoveObject(&grid);
    EXPECT_FALSE(list.Contains(&grid));
    // With nothing listed the limits come back inverted, maximum -1e36 and minimum 1e36, and must
    // not be taken for data.
    EXPECT_DOUBLE_EQ(list.GetMaxY(nullptr), -1e36);
    EXPECT_DOUBLE_EQ(list.GetMinX(nullptr), 1e36);
}

TEST_F(ChartViewTest, DrawInRectPaintsThroughTheBufferOntoTheBackground) {
    CLScaleTransform transform;
    CLChartView view;
    view.SetScaleTransform(&transform);
    view.SetBackgroundColor(RGB(0, 128, 0));
    PlotFiller filler(5, RGB(200, 0, 0), &m_log);
    ASSERT_TRUE(view.AddObject(&filler, nullptr));
    EXPECT_EQ(filler.GetTransform(), &transform);
    EXPECT_TRUE(view.ContainsObject(&filler));
    QImage target = BlankImage(100, 60);
    CDC dc(target);
    // The rectangle is 50 x 40, so the filler's 20 x 20 square lands on x 30 to 49 and y 10 to 29;
    // the rest shows the view's background. Right and bottom edges are exclusive, which leaves
    // (80, 50) white.
    EXPECT_TRUE(view.DrawInRect(RECT{30, 10, 80, 50}, dc));
    EXPECT_EQ(dc.GetPixel(35, 15), RGB(200, 0, 0)); // the object's corner, moved with the rectangle
    EXPECT_EQ(dc.GetPixel(60, 40), RGB(0, 128, 0));
    EXPECT_EQ(dc.GetPixel(29, 10), kWhite);
    EXPECT_EQ(dc.GetPixel(80, 50), kWhite);
    EXPECT_FALSE(view.DrawInRect(RECT{200, 200, 250, 250}, dc)); // not visible
}

TEST_F(ChartViewTest, AViewPaintedWhileAnotherPaintsOnlyAsksForARepaint) {
    CLChartView outer;
    CLChartView inner;
    QWidget window;
    window.resize(40, 40);
    PlotFiller outerObject(1, RGB(10, 10, 10), &m_log);
    PlotFiller innerObject(2, RGB(20, 20, 20), &m_log);
    outer.AddObject(&outerObject, &window);
    inner.AddObject(&innerObject, &window);
    bool nestedSawPainting = false;
    outerObject.during = [&](CDC& dc) {
        nestedSawPainting = CLChartView::IsPainting();
        // The outer view is still painting, so this call must not reach innerObject: the log stays
        // at "1 " until inner is painted again below.
        inner.Paint(dc);
    };
    QImage image = BlankImage(20, 20);
    CDC dc(image);
    outer.Paint(dc);
    EXPECT_TRUE(nestedSawPainting);
    EXPECT_EQ(m_log, "1 ");
    EXPECT_FALSE(CLChartView::IsPainting());
    inner.Paint(dc);
    EXPECT_EQ(m_log, "1 2 ");
}

TEST_F(ChartViewTest, DrawClientFillsTheWindowsClientArea) {
    CLChartView view;
    QWidget window;
    window.resize(30, 20);
    PlotFiller filler(5, RGB(0, 0, 200), &m_log);
    view.AddObject(&filler, &window);
    QImage target = BlankImage(40, 40, kBlack);
    CDC dc(target);
    EXPECT_TRUE(view.DrawClient(window, dc));
    EXPECT_EQ(dc.GetPixel(25, 5), RGB(255, 255, 255)); // background beyond the object
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 200));
    EXPECT_EQ(dc.GetPixel(31, 21), kBlack);
}

TEST_F(ChartViewTest, DataRangeIsRoundedOutwardInY) {
    CLScaleTransform transform;
    transform.SetRanges(-4, 10, 2, 8);
    CLChartView view;
    view.SetScaleTransform(&transform);
    CLBarGraph bars;
    view.AddObject(&bars, nullptr);
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bars.AddBar(CLSingleBar(1.5, 2.5, 57.9, 3.2, 0), nullptr);
    bars.AddBar(CLSingleBar(4, 9.25, 20, 10, 0), nullptr);
    view.GetDataRange(xMin, xMax, yMin, yMax);
    EXPECT_DOUBLE_EQ(xMin, 1.5);
    EXPECT_DOUBLE_EQ(xMax, 9.25);
    EXPECT_DOUBLE_EQ(yMin, 2);
    EXPECT_DOUBLE_EQ(yMax, 58);

    // No object is scaled by this transform, so the bars do not count: xMax is 5 although a bar
    // reaches 9.25.
    CLScaleTransform other;
    other.SetRanges(-4, 10, 2, 8);
    view.GetDataRange(xMin, xMax, yMin, yMax, &other);
    EXPECT_DOUBLE_EQ(xMin, -2);
    EXPECT_DOUBLE_EQ(xMax, 5);
    EXPECT_DOUBLE_EQ(yMin, 3);
    EXPECT_DOUBLE_EQ(yMax, 4);
}

} // namespace
