// The wavelength scale drawn into an image: which columns carry a tick from which row, and the labels it
// hands out.

#include "viewer/sectioning/SpectrumAxis.h"

#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr int kHeight = 15;
constexpr COLORREF kBackground = RGB(200, 210, 220);

// The widgets' application before the axis is made.
struct WidgetsApplication {
    WidgetsApplication() { platform::testing::EnsureWidgetsApplication(); }
};

// Base classes are constructed before members, so the application exists when axis is made.
// Calling it from SetUp would be too late, because Qt aborts when a widget is created without an
// application.
class SpectrumAxisTest : public testing::Test, private WidgetsApplication {
protected:
    void SetUp() override {
        // The default range runs from 300 to 900, so 600 pixels give one pixel per unit and x is
        // simply value - 300.
        axis.resize(600, kHeight);
        axis.SetBackgroundColor(kBackground);
    }
    QImage Drawn() {
        QImage image(axis.width(), kHeight, QImage::Format_RGB32);
        CDC dc(image);
        axis.DrawItem(dc);
        return image;
    }
    // The first row of the column that is black down to the baseline; kHeight for none.
    static int TickTop(const QImage& image, int x) {
        // Climbs from the baseline while the pixel above is black. If the first pixel above is not
        // black, top never moves and the column counts as having no tick.
        int top = kHeight - 1;
        while (top > 0 && image.pixel(x, top - 1) == qRgb(0, 0, 0))
            --top;
        return top == kHeight - 1 ? kHeight : top;
    }

    CSpectrumAxis axis;
};

TEST_F(SpectrumAxisTest, DefaultRangeTicksEveryTenLongestAtTheHundreds) {
    const QImage image = Drawn();
    for (int value = 300; value < 900; value += 10) {
        const int x = value - 300;
        // With a height of 15, hundreds start at row 0, fifties at row 5 and the other tens at row
        // 7.
        const int expected = value % 100 == 0 ? 0 : value % 50 == 0 ? kHeight / 3 : kHeight / 2;
        EXPECT_EQ(TickTop(image, x), expected) << value;
        EXPECT_EQ(image.pixel(x + 5, kHeight / 2), qRgb(200, 210, 220)) << value;
    }
    for (int x = 0; x < axis.width(); ++x)
        EXPECT_EQ(image.pixel(x, kHeight - 1), qRgb(0, 0, 0)) << x;

    std::vector<HundredPoint> labels;
    axis.GetLabels(labels);
    // The seventh label, 900, sits at x = 600, one past the last column, which is why the tick
    // loop ends at 890.
    ASSERT_EQ(labels.size(), 7u);
    for (size_t index = 0; index < labels.size(); ++index) {
        EXPECT_EQ(labels[index].x, int(index) * 100);
        EXPECT_EQ(labels[index].y, 0);
        EXPECT_EQ(labels[index].label, std::to_wstring(300 + index * 100));
    }
}

TEST_F(SpectrumAxisTest, OffsetAndEmptyRangesDrawOnlyTheBaseline) {
    for (const auto& [minimum, maximum] : {std::pair{305, 905}, std::pair{500, 500}}) {
        axis.SetRange(minimum, maximum);
        const QImage image = Drawn();
        for (int x = 0; x < axis.width(); ++x)
            ASSERT_EQ(TickTop(image, x), kHeight) << minimum << " at " << x;
        std::vector<HundredPoint> labels;
        axis.GetLabels(labels);
        EXPECT_TRUE(labels.empty()) << minimum;
        // 700 - 305 = 395 at one pixel per unit; an empty range has no scale and answers 0.
        EXPECT_EQ(axis.ValueToX(700), minimum == maximum ? 0 : 395);
    }
}

TEST_F(SpectrumAxisTest, ValuesScaleToTheClientWidth) {
    axis.resize(472, kHeight);
    axis.SetRange(300, 801);
    EXPECT_EQ(axis.ValueToX(300), 0);
    // 100 of 501 units over 472 pixels is 94.2, cut to 94.
    EXPECT_EQ(axis.ValueToX(400), 94);
    EXPECT_EQ(axis.ValueToX(801), 472);
}

} // namespace
