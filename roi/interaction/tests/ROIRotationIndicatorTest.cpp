/*
 * Renders a rotation indicator into a black 400 x 400 image and checks it by sampling pixels along
 * the dial. The fixture draws through a CDC over the image; its sampling helper then turns a value
 * angle into a screen angle with the indicator's own ScreenAngle and looks for paint near that
 * point. The drawing tests set the public fields of a test subclass first, because the overridden
 * getters hand them to the indicator. The last test leaves drawing out and checks the placement
 * arithmetic on the plain class.
 */
#include "roi/interaction/ROIRotationIndicator.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/tests/ROIFixtures.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace roi_testing;

// Radians in one degree: the indicator's getters and ScreenAngle work in radians, while the tests
// count in degrees.
constexpr double kDegree = 3.14159265359 / 180;
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// An indicator on a device from -45 to +45 degrees, centred in a 400 x 400 view.
class CTestIndicator : public CROIRotationIndicator {
public:
    CTestIndicator() {
        SetContext(Context(400, 400), true);
        // Puts the centre at (200, 200), half of 400, which the sampling code below uses as a
        // literal.
        PlaceInView(SIZE{400, 400});
    }
    int GetRotationDirection() const override { return direction; }
    double GetCurrentAngle() const override { return current; }
    double GetMaxAngle() const override { return 45 * kDegree; }
    double GetMinAngle() const override { return minimum * kDegree; }
    bool IsScaleShown() const override { return scale; }
    double GetScanLineFactor() const override { return factor; }

    // In degrees, converted by GetMinAngle; current below is in radians and is returned as it
    // stands.
    double minimum = -45;
    int direction = 1;
    double current = 0.0;
    bool scale = true;
    double factor = -1.0;
};

class ROIRotationIndicatorTest : public platform::testing::WidgetsTest {
protected:
    QImage Drawn(CTestIndicator& indicator) {
        QImage image(400, 400, QImage::Format_RGB32);
        // A new QImage has undefined contents, and black stands for "nothing drawn" in every check
        // that follows.
        image.fill(Qt::black);
        CDC dc(image);
        indicator.Draw(dc);
        return image;
    }
    // The colour found at the radius of the dial for a value angle in degrees, within a pixel: black
    // when nothing else is there.
    static COLORREF At(const QImage& image, const CTestIndicator& indicator, double degrees, double radius) {
        // Sine goes to x and cosine to y, so screen angle 0 points down and half of pi points
        // right: radius 50 at half of pi gives about (250, 200).
        const double a = indicator.ScreenAngle(degrees * kDegree);
        const int x = int(200 + radius * std::sin(a)), y = int(200 + radius * std::cos(a));
        // The casts above truncate and can miss a thin line by a pixel, so a 3 x 3 block is
        // searched. The first pixel that is not black wins, whatever its colour.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (const COLORREF pixel = FromQColor(image.pixelColor(x + dx, y + dy)); pixel != kBlack)
                    return pixel;
        return kBlack;
    }
};

TEST_F(ROIRotationIndicatorTest, TheRangeGetsTicksEveryFiveDegreesAndLabelsEveryTenInside) {
    CTestIndicator indicator;
    indicator.factor = 5; // the scan line far off the dial
    // The radius of the current value is white. At 2 degrees and radius 97 it runs about 3 pixels
    // from the tick at 0, beyond the reach of the one-pixel search.
    indicator.current = 2 * kDegree;
    const QImage image = Drawn(indicator);
    for (int degrees = -45; degrees <= 45; degrees += 5) {
        EXPECT_EQ(At(image, indicator, degrees, 97), kGrey) << degrees;
        if (degrees != -45 && degrees != 45) { // where the limit radius runs
            // Radius 92 meets just the longer ticks at multiples of ten: grey at -40, not grey at
            // -35. The remainder is 0 for negative multiples too.
            EXPECT_EQ(At(image, indicator, degrees, 92) == kGrey, degrees % 10 == 0) << degrees;
        }
    }
    EXPECT_EQ(At(image, indicator, 50, 97), kBlack) << "no tick outside the range";
    EXPECT_EQ(At(image, indicator, 45, 50), kGrey) << "the limit radius";
    EXPECT_EQ(At(image, indicator, -45, 50), kGrey);
    // Any paint in a 25 x 17 pixel box around radius 118 counts as a label, so the check does not
    // depend on the font.
    const auto labelled = [&](double degrees) {
        const double a = indicator.ScreenAngle(degrees * kDegree);
        const int cx = int(200 + 118 * std::sin(a)), cy = int(200 + 118 * std::cos(a));
        for (int x = cx - 12; x <= cx + 12; ++x)
            for (int y = cy - 8; y <= cy + 8; ++y)
                if (image.valid(x, y) && FromQColor(image.pixelColor(x, y)) != kBlack)
                    return true;
        return false;
    };
    for (double degrees : {-40.0, 0.0, 40.0})
        EXPECT_TRUE(labelled(degrees)) << degrees;
    EXPECT_FALSE(labelled(50)) << "beyond the range";
}

TEST_F(ROIRotationIndicatorTest, DirectionMinusOneMirrorsTheDial) {
    CTestIndicator counter;
    CTestIndicator clockwise;
    // The range must be lopsided here. With -45 to +45 the mirrored dial would have a limit radius
    // at the same place, and the last check would find grey instead of black.
    counter.minimum = clockwise.minimum = -20;
    clockwise.direction = -1;
    const QImage up = Drawn(counter), down = Drawn(clockwise);
    // +45 degrees lies up and to the right counter-clockwise, down and to the right clockwise.
    EXPECT_EQ(At(up, counter, 45, 50), kGrey);
    // The constant is half of pi, the horizontal to the right. A larger screen angle has a
    // negative cosine, which puts the point above the centre.
    EXPECT_GT(counter.ScreenAngle(45 * kDegree), 1.570796326795);
    EXPECT_LT(clockwise.ScreenAngle(45 * kDegree), 1.570796326795);
    EXPECT_EQ(At(down, clockwise, 45, 50), kGrey);
    EXPECT_EQ(At(down, counter, 45, 50), kBlack) << "nothing where the other direction puts it";
}

TEST_F(ROIRotationIndicatorTest, TheHandleLiesOnTheWhiteRadiusInBothDirections) {
    for (int direction : {1, -1}) {
        CTestIndicator indicator;
        indicator.direction = direction;
        indicator.current = 30 * kDegree;
        indicator.factor = 5;
        const QImage image = Drawn(indicator);
        SROIPoint handle;
        indicator.GetHandlePosition(3, handle);
        const double a = indicator.ScreenAngle(indicator.current);
        // The expected place is 100 pixels from the centre along the current value's radius; the
        // tolerance of 1 allows for rounding to whole pixels.
        EXPECT_NEAR(handle.x, 200 + 100 * std::sin(a), 1) << direction;
        EXPECT_NEAR(handle.y, 200 + 100 * std::cos(a), 1) << direction;
        EXPECT_EQ(At(image, indicator, 30, 60), RGB(255, 255, 255)) << direction;
    }
}

TEST_F(ROIRotationIndicatorTest, WithoutTheScaleOnlyTheScanLineIsDrawnAndFactorZeroCrossesTheCentre) {
    CTestIndicator indicator;
    indicator.scale = false;
    indicator.factor = 0;
    const QImage image = Drawn(indicator);
    int grey = 0, red = 0;
    // Counts over the whole image, so a piece of the scale left anywhere would show up.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const COLORREF pixel = FromQColor(image.pixelColor(x, y));
            grey += pixel == kGrey;
            red += pixel == kRed;
        }
    EXPECT_EQ(grey, 0);
    // The count alone would also fit a line elsewhere; the loop below ties it to row 200 or 199.
    EXPECT_EQ(red, 400) << "one row across the view";
    // Truncation towards zero leaves the ends a pixel apart.
    for (int x : {0, 100, 200, 399})
        EXPECT_TRUE(FromQColor(image.pixelColor(x, 200)) == kRed ||
                    FromQColor(image.pixelColor(x, 199)) == kRed)
            << x;
}

TEST_F(ROIRotationIndicatorTest, PlacingInAViewHalvesItsSizeTowardsZero) {
    CROIRotationIndicator indicator;
    // Odd sizes make the integer halving visible: 101 gives 50 and 81 gives 40.
    indicator.PlaceInView(SIZE{101, 81});
    EXPECT_EQ(indicator.GetTranslation().x(), 50);
    EXPECT_EQ(indicator.GetSize().x(), 50);
    EXPECT_EQ(indicator.GetTranslation().y(), 40);
    // Values that would show if they were obeyed: moving by 30 would turn 50 into 80, and scaling
    // by 3 would turn a size of 50 into 150.
    const double delta[2] = {30, 30}, factors[2] = {3, 3}, origin[2] = {0, 0};
    indicator.Translate(delta);
    indicator.Scale(factors, origin);
    EXPECT_EQ(indicator.GetTranslation().x(), 50) << "only rotation and placing change it";
    EXPECT_EQ(indicator.GetSize().x(), 50);
    EXPECT_FALSE(indicator.IsRegularROI());
}

} // namespace
