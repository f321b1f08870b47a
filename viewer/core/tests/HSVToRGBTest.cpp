/*
 * Checks the colour conversion against bytes worked out by hand, and the double rectangle's
 * rounding and growth. The conversion tests go through Convert, which fixes the scales, so a case
 * states only hue, saturation and value. The expected bytes depend on truncation, and rounding
 * instead would break several of them.
 */
#include "viewer/core/HSVToRGB.h"
#include "viewer/core/DoubleRect.h"

#include "platform/testing/HermeticTest.h"

#include <tuple>

namespace {

class HSVToRGBTest : public platform::testing::HermeticTest {};

struct SCase {
    double hue;
    double saturation;
    double value;
    std::tuple<int, int, int> rgb;
};

// Hue runs to 359, saturation and value to 100, and the channels to 255.
std::tuple<int, int, int> Convert(double hue, double saturation, double value) {
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    HSVToRGB(red, green, blue, hue, saturation, value, 359, 100, 255);
    return {red, green, blue};
}

TEST_F(HSVToRGBTest, SectorsOnTheScalesOfTheColourTables) {
    // Hue 60 gives h = 60 / 359 * 6 = 1.0028, so red is (1 - 0.0028) * 255 = 254.29, cut to 254.
    const SCase cases[] = {
        {0, 100, 100, {255, 0, 0}},       {359, 100, 100, {255, 0, 0}}, // the end of the hue range is hue 0
        {179.5, 100, 100, {0, 255, 255}},                               // h exactly 3
        {60, 100, 100, {254, 255, 0}},                                  // sector 1, truncated
        {90, 100, 100, {126, 255, 0}},    {120, 100, 90, {0, 229, 1}},  // sector 2
        {120, 100, 100, {0, 255, 1}},                                   // h just above 2
        {252, 100, 100, {53, 0, 255}},                                  // the tenth ROI's hue
        {240, 100, 100, {2, 0, 255}},                                   // sector 4
        {300, 50, 80, {204, 102, 202}},                                 // sector 5
        {30, 0, 40, {102, 102, 102}},                                   // no saturation: grey of the value
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Convert(c.hue, c.saturation, c.value), c.rgb) << c.hue << " " << c.saturation;
}

TEST_F(HSVToRGBTest, HuesOutsideTheRangeWrapAndValuesStayInBytes) {
    // 419 gives h = 7.0028 and -299 gives -4.9972; both wrap to 1.0028, the h of hue 60.
    EXPECT_EQ(Convert(359 + 60, 100, 100), Convert(60, 100, 100));
    EXPECT_EQ(Convert(60 - 359, 100, 100), Convert(60, 100, 100));
    // A value of 200 on a scale of 100 would give 510 and is held at 255.
    EXPECT_EQ(Convert(0, 0, 200), std::make_tuple(255, 255, 255));
}

TEST_F(HSVToRGBTest, ADoubleRectTruncatesTowardZeroAndInflatesOnEverySide) {
    // Rounding down would turn -0.7 into -1; truncation gives 0.
    const RECT rect = CDoubleRect(-0.7, 1.9, 2.5, 3.99).ToRect();
    EXPECT_EQ(std::make_tuple(rect.left, rect.top, rect.right, rect.bottom), std::make_tuple(0, 1, 2, 3));
    CDoubleRect inflated(1, 2, 3, 4);
    inflated.Inflate(0.5, 1);
    EXPECT_EQ(std::make_tuple(inflated.left, inflated.top, inflated.right, inflated.bottom),
              std::make_tuple(0.5, 1.0, 3.5, 5.0));
}

} // namespace
