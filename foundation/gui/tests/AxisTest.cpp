#include "foundation/gui/Axis2D.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/tests/ChartTest.h"

#include <algorithm>
#include <set>

namespace {

class AxisTest : public ChartTest {
protected:
    // A horizontal black axis from (10, 50) to (210, 50); ticks point down and are centred.
    static void Configure(C2DAxis& axis, double min, double max, int32_t ticks) {
        axis.m_start = POINT{10, 50};
        axis.m_end = POINT{210, 50};
        axis.m_color = kBlack;
        axis.m_drawMinorTicks = false;
        axis.m_drawEnd = false;
        axis.m_drawLabels = false;
        axis.SetTickCount(ticks);
        axis.m_min = min;
        axis.SetMax(max);
    }
    // Columns with ink in the row just above the axis line, where only ticks reach.
    static std::set<int> TickColumns(const QImage& image) {
        std::set<int> columns;
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, x, 48) == kBlack)
                columns.insert(x);
        return columns;
    }
};

TEST_F(AxisTest, MajorTicksSitAtTheAutomaticSpacingOfTheRange) {
    const struct {
        double min, max;
        int32_t ticks;
        double major, minor;
        std::set<int> columns;
    } cases[] = {
        {0, 1, 5, 0.2, 0.1, {10, 50, 90, 130, 170}},
        {0, 100, 5, 20, 10, {10, 50, 90, 130, 170}},
        {0, 3, 5, 1, 0.1, {10, 76, 143}},
        {0, 10, 10, 1, 0.2, {10, 30, 50, 70, 90, 110, 130, 150, 170, 190}},
        {-50, 150, 4, 50, 10, {10, 60, 110, 160}},
        {2, 2, 5, 1, 0.2, {10}}, // an empty range draws as the range 1
    };
    for (const auto& c : cases) {
        C2DAxis axis;
        Configure(axis, c.min, c.max, c.ticks);
        EXPECT_DOUBLE_EQ(axis.m_majorSpacing, c.major) << c.max;
        EXPECT_NEAR(axis.m_minorSpacing, c.minor, 1e-12) << c.max;
        QImage image = BlankImage(230, 80);
        {
            CDC dc(image);
            axis.Draw(dc);
        }
        EXPECT_EQ(TickColumns(image), c.columns) << c.min << " .. " << c.max;
        EXPECT_EQ(PixelAt(image, 100, 50), kBlack); // the axis line
    }
}

TEST_F(AxisTest, ARemainderOfOnePercentGetsOneMoreTick) {
    C2DAxis axis;
    Configure(axis, 0, 1, 5);
    axis.SetAutoTicks(false);
    axis.m_majorSpacing = 0.3;
    QImage image = BlankImage(230, 80);
    {
        CDC dc(image);
        axis.Draw(dc);
    }
    EXPECT_EQ(axis.m_majorCount, 4);
    EXPECT_EQ(TickColumns(image), (std::set<int>{10, 70, 130, 190}));
}

TEST_F(AxisTest, MinorTicksAreShorterAndTheEndTickClosesTheAxis) {
    C2DAxis axis;
    Configure(axis, 0, 1, 5);
    axis.m_drawMinorTicks = true;
    axis.m_drawEnd = true;
    QImage image = BlankImage(230, 80);
    {
        CDC dc(image);
        axis.Draw(dc);
    }
    EXPECT_EQ(PixelAt(image, 210, 47), kBlack); // end tick, full length
    EXPECT_EQ(PixelAt(image, 30, 48), kBlack);  // minor tick at 0.1
    EXPECT_EQ(PixelAt(image, 30, 47), kWhite);  // two thirds long only
    EXPECT_EQ(PixelAt(image, 50, 47), kBlack);
}

TEST_F(AxisTest, LabelsDropTrailingZeros) {
    C2DAxis axis;
    const struct {
        double value;
        int32_t decimals;
        const wchar_t* text;
    } cases[] = {{2, 2, L"2"},   {0.25, 2, L"0.25"}, {10, 2, L"10"},
                 {10, 0, L"10"}, {1.5, 2, L"1.5"},   {-0.4, 1, L"-0.4"}};
    for (const auto& c : cases) {
        axis.m_decimals = c.decimals;
        EXPECT_EQ(axis.FormatLabel(c.value), c.text);
    }
}

TEST_F(AxisTest, LabelsAreDrawnBesideTheTicksInsideTheLabelArea) {
    C2DAxis axis;
    Configure(axis, -1, 1, 2);
    axis.m_drawLabels = true;
    axis.m_drawEnd = true;
    axis.m_fontHeight = 12;
    axis.m_labelArea = RECT{0, 0, 215, 80};
    QImage image = BlankImage(230, 80);
    {
        CDC dc(image);
        axis.Draw(dc);
    }
    // Labels below the axis; with negative values in the range, positives blue and the rest red.
    EXPECT_GT(CountColor(image, QRect(0, 53, 230, 27), RGB(0, 0, 255)), 0);
    EXPECT_GT(CountColor(image, QRect(0, 53, 230, 27), RGB(255, 0, 0)), 0);
    EXPECT_EQ(CountColor(image, QRect(0, 0, 230, 46), kWhite), 230 * 46);
    // The end label was moved inside the area.
    EXPECT_EQ(CountColor(image, QRect(215, 53, 15, 27), kWhite), 15 * 27);
}

// A chart's labelled axes, its value range ending between two ticks: the end label and each tick label
// read apart, with at least a digit's width between them, and the end is labelled. The end label keeps
// from its neighbour at least half the space that lies between neighbouring tick labels, as on a
// recovery curve's time axis that ends just past a tick, so that the last labels do not crowd.
TEST_F(AxisTest, NoTickLabelRunsIntoTheEndLabel) {
    const struct {
        const char* name;
        POINT start, end, tickDirection;
        RECT labelArea;
        double max;
    } cases[] = {
        {"x", {80, 320}, {1213, 320}, {0, 2}, {80, 320, 1213, 340}, 735.17},
        {"y", {79, 316}, {79, 4}, {-2, 0}, {20, 4, 79, 316}, 254},
        {"time", {255, 262}, {757, 262}, {0, 2}, {255, 262, 757, 280}, 28.435},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C2DAxis axis;
        axis.m_start = c.start;
        axis.m_end = c.end;
        axis.m_tickDirection = c.tickDirection;
        axis.m_tickLength = 2;
        axis.m_labelArea = c.labelArea;
        axis.m_fontHeight = 12;
        axis.m_centredTicks = false;
        axis.m_drawMinorTicks = false;
        axis.m_color = kBlack;
        axis.SetTickCount(12);
        axis.SetMax(c.max);
        QImage image = BlankImage(1240, 360);
        CDC dc(image);
        dc.SelectFont(LogFont{L"Arial", -12, 400, 0});
        const std::vector<C2DAxis::SLabel> labels = axis.Labels(dc);
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.back().text, axis.FormatLabel(c.max));
        const LONG digit = dc.GetTextExtent(L"0").cx;
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j) {
                const RECT& a = labels[i].box;
                const RECT& b = labels[j].box;
                const bool apart = a.right + digit <= b.left || b.right + digit <= a.left ||
                                   a.bottom + digit <= b.top || b.bottom + digit <= a.top;
                EXPECT_TRUE(apart) << QString::fromStdWString(labels[i].text).toStdString() << " and "
                                   << QString::fromStdWString(labels[j].text).toStdString();
            }
        // The spaces between neighbours along the axis, from its start; the last one ends at the end label.
        const bool vertical = c.start.x == c.end.x;
        std::vector<LONG> spaces;
        for (size_t i = 1; i < labels.size(); ++i)
            spaces.push_back(vertical ? labels[i - 1].box.top - labels[i].box.bottom
                                      : labels[i].box.left - labels[i - 1].box.right);
        ASSERT_GE(spaces.size(), 2u);
        const LONG narrowestBetweenTicks = *std::min_element(spaces.begin(), spaces.end() - 1);
        EXPECT_GE(2 * spaces.back(), narrowestBetweenTicks)
            << "the end label " << QString::fromStdWString(labels.back().text).toStdString() << " crowds "
            << QString::fromStdWString(labels[labels.size() - 2].text).toStdString();
    }
}

// A short axis of many ticks, as a small profile window's distance axis: its ticks stand closer than their
// labels are wide, so only every second (or fifth...) tick is labelled, at round values, each label apart
// from its neighbours.
TEST_F(AxisTest, LabelsOfTicksCloserThanTheirWidthAreThinnedToReadApart) {
    C2DAxis axis;
    axis.m_start = POINT{80, 200};
    axis.m_end = POINT{300, 200};
    axis.m_tickDirection = POINT{0, 2};
    axis.m_tickLength = 2;
    axis.m_labelArea = RECT{80, 200, 300, 220};
    axis.m_fontHeight = 12;
    axis.m_centredTicks = false;
    axis.m_drawMinorTicks = false;
    axis.m_color = kBlack;
    axis.SetTickCount(12);
    axis.SetMax(735.17);
    QImage image = BlankImage(320, 240);
    CDC dc(image);
    dc.SelectFont(LogFont{L"Arial", -12, 400, 0});
    const std::vector<C2DAxis::SLabel> labels = axis.Labels(dc);
    ASSERT_GE(labels.size(), 3u);
    const LONG digit = dc.GetTextExtent(L"0").cx;
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_GE(labels[i].box.left, labels[i - 1].box.right + digit)
            << QString::fromStdWString(labels[i - 1].text).toStdString() << " and "
            << QString::fromStdWString(labels[i].text).toStdString();
    EXPECT_EQ(labels[1].text, L"200");
    EXPECT_EQ(labels.back().text, axis.FormatLabel(735.17));
}

// A scale of which only a part is in sight, as beside an image's LUT: the labels its ends would cut and
// those of the values beyond it are left out, the others kept whole.
TEST_F(AxisTest, OnlyLabelsWhollyInSightAreDrawn) {
    C2DAxis axis;
    // From -255 at twice the sight's height below its top to 255 at its top: the sight shows 0 to 255.
    axis.m_start = POINT{0, 270};
    axis.m_end = POINT{0, 0};
    axis.m_tickDirection = POINT{1, 0};
    axis.m_labelArea = RECT{0, INT_MIN, 17, INT_MAX};
    axis.m_labelSight = RECT{0, 0, 18, 136};
    axis.m_drawEnd = false;
    axis.m_color = kBlack;
    axis.m_min = -255;
    axis.SetTickCount(12);
    axis.SetMax(255);
    QImage image = BlankImage(18, 136);
    CDC dc(image);
    axis.Draw(dc);
    std::vector<std::wstring> drawn;
    for (const C2DAxis::SLabel& label : axis.DrawnLabels()) {
        drawn.push_back(label.text);
        EXPECT_TRUE(label.box.top >= 0 && label.box.bottom <= 136 && label.box.right <= 18)
            << QString::fromStdWString(label.text).toStdString();
    }
    EXPECT_EQ(drawn, (std::vector<std::wstring>{L"45", L"95", L"145", L"195", L"245"}));
    EXPECT_EQ(CountColor(image, image.rect(), RGB(255, 0, 0)), 0) << "a negative label shows";
}

// The rulers over a picture: along the top or the left edge, inwards, never beyond the rectangle.
TEST_F(AxisTest, AClippedAxisRunsAlongItsEdgeInsideTheRectangle) {
    const RECT rect{20, 10, 180, 90};
    for (const EAxisOrientation orientation : {EAxisOrientation::kHorizontal, EAxisOrientation::kVertical}) {
        QImage image = BlankImage(200, 100);
        {
            CDC dc(image);
            dc.FillSolidRect(RECT{0, 0, 200, 100}, kBlack);
            DrawClippedAxis(dc, rect, 256, orientation);
        }
        int outside = 0;
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (PixelAt(image, x, y) != kBlack)
                    ++(PtInRect(rect, POINT{x, y}) ? inside : outside);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 0);
        const bool vertical = orientation == EAxisOrientation::kVertical;
        EXPECT_NE(PixelAt(image, vertical ? 20 : 100, vertical ? 50 : 10), kBlack);
        // The ticks point inwards: nothing beyond the axis line's side of the rectangle's middle.
        EXPECT_EQ(PixelAt(image, vertical ? 179 : 100, vertical ? 50 : 89), kBlack);
    }
}

} // namespace
