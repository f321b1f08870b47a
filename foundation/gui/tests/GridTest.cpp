#include "foundation/gui/Grid.h"
#include "foundation/gui/tests/ChartTest.h"

#include <set>

namespace {

constexpr COLORREF kGridColor = RGB(192, 192, 192);

class GridTest : public ChartTest {
protected:
    // Columns of the row that carry the colour.
    static std::set<int> Columns(const QImage& image, int row, COLORREF color) {
        std::set<int> columns;
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, x, row) == color)
                columns.insert(x);
        return columns;
    }
    QImage Paint(CLGrObject& grid, double xMin, double xMax, double yMin, double yMax) {
        m_transform.SetRect(RECT{0, 0, 288, 136}, true); // plot (40, 16) - (240, 116)
        m_transform.SetRanges(xMin, xMax, yMin, yMax);
        grid.SetTransform(&m_transform);
        QImage image = BlankImage(288, 136);
        CDC dc(image);
        grid.Paint(dc);
        return image;
    }
    CLScaleTransform m_transform;
};

TEST_F(GridTest, PlainGridLinesSitAtMultiplesOfTheSpacingInsideThePlot) {
    CLGrGrid grid;
    grid.SetXSpacing(1);
    grid.SetYSpacing(0); // steps by 1
    const QImage image = Paint(grid, -2.5, 2.5, 0, 4);
    // x = -2 .. 2 at 40 pixels per unit; 3 lies beyond the plot and is clipped.
    EXPECT_EQ(Columns(image, 60, kGridColor), (std::set<int>{60, 100, 140, 180, 220}));
    // y lines at 0 (the plot bottom is outside the clip), 1, 2, 3 and 4.
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (PixelAt(image, 70, y) == kGridColor)
            rows.insert(y);
    EXPECT_EQ(rows, (std::set<int>{16, 41, 66, 91}));
    EXPECT_EQ(CountColor(image, QRect(0, 0, 40, 136), kGridColor), 0);
}

TEST_F(GridTest, HintSpacingFollowsTheRange) {
    const struct { double range, spacing; } cases[] = {{8, 1}, {37, 5}, {100, 10}, {150, 50}, {0.5, 0.1}};
    for (const auto& c : cases)
        EXPECT_NEAR(CLHintGrid::HintSpacing(c.range), c.spacing, 1e-12) << c.range;
}

TEST_F(GridTest, HintGridStartsAtTheRangeMinimumAndLabelsBothAxes) {
    CLHintGrid grid;
    grid.SetLabels(L"Distance", L"µm", L"Intensity", L"");
    const QImage image = Paint(grid, 0.3, 8.3, 0, 100);
    // x spacing 1 from 0.3: 25 pixels apart from the plot's left edge.
    std::set<int> expected;
    for (int i = 0; i < 8; ++i)
        expected.insert(40 + 25 * i);
    // Text covers parts of some lines: a column is a grid line when most of its plot height is.
    std::set<int> found;
    for (int x = 0; x < image.width(); ++x)
        if (CountColor(image, QRect(x, 16, 1, 100), RGB(228, 228, 128)) > 50)
            found.insert(x);
    EXPECT_EQ(found, expected);
    // Titles and tick labels draw text in grey and black beside the plot edges.
    EXPECT_GT(288 * 136 - CountColor(image, QRect(0, 0, 288, 136), kWhite), 0);
    EXPECT_GT(CountColor(image, QRect(40, 100, 200, 16), kBlack), 0);
    EXPECT_GT(CountColor(image, QRect(40, 16, 40, 100), kBlack), 0);
    EXPECT_EQ(CountColor(image, QRect(0, 120, 288, 16), kBlack), 0);
}

} // namespace
