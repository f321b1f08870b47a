/*
 * Checks a scale that spreads its support values evenly over a position range and converts in both
 * directions, reporting success separately from the result. Conversion needs at least two strictly
 * rising or falling values and a range that isn't empty; otherwise the output argument must keep
 * its old content.
 */
#include "numerics/core/SupportPointScale.h"

#include "platform/testing/HermeticTest.h"

#include <vector>

namespace {

class SupportPointScaleTest : public platform::testing::HermeticTest {
protected:
    static CSupportPointScale Scale(std::vector<double> values, double minimum = 0, double maximum = 100) {
        CSupportPointScale scale;
        scale.SetSupportValues(std::move(values));
        scale.SetPositionRange(minimum, maximum);
        return scale;
    }
};

TEST_F(SupportPointScaleTest, InterpolatesBetweenEvenlySpreadSupportValues) {
    const CSupportPointScale scale = Scale({1, 10, 100});
    const std::pair<double, double> cases[] = {{0, 1},     {25, 5.5}, {50, 10},  {75, 55},
                                               {100, 100}, {-10, 1},  {130, 100}};
    for (const auto& [position, expected] : cases) {
        double value = -1;
        ASSERT_TRUE(scale.PositionToValue(position, value));
        EXPECT_DOUBLE_EQ(value, expected) << position;
    }
    // The inverse undoes the interpolation: 55 is halfway from 10 to 100, so it lies at 75. Values
    // outside the support points clamp to 0 or 100.
    const std::pair<double, double> inverse[] = {{5.5, 25}, {55, 75}, {0, 0}, {1000, 100}};
    for (const auto& [value, expected] : inverse) {
        double position = -1;
        ASSERT_TRUE(scale.ValueToPosition(value, position));
        EXPECT_DOUBLE_EQ(position, expected) << value;
    }
}

TEST_F(SupportPointScaleTest, FallingValuesConvertBothWays) {
    const CSupportPointScale scale = Scale({8, 4, 0});
    double value = 0;
    ASSERT_TRUE(scale.PositionToValue(25, value));
    EXPECT_DOUBLE_EQ(value, 6);
    double position = 0;
    ASSERT_TRUE(scale.ValueToPosition(2, position));
    EXPECT_DOUBLE_EQ(position, 75);
}

TEST_F(SupportPointScaleTest, InvalidScaleConvertsNothing) {
    // One value, equal neighbours, a change of direction and an empty position range: each alone
    // is enough to make the scale invalid.
    const CSupportPointScale invalid[] = {Scale({1}), Scale({1, 1, 2}), Scale({1, 3, 2}),
                                          Scale({1, 2}, 5, 5)};
    for (const CSupportPointScale& scale : invalid) {
        EXPECT_FALSE(scale.IsValid());
        // The preset 42 would reveal a failed conversion that still writes its output.
        double out = 42;
        EXPECT_FALSE(scale.PositionToValue(10, out));
        EXPECT_FALSE(scale.ValueToPosition(1, out));
        EXPECT_EQ(out, 42);
    }
    // A default-made scale becomes valid once it has copied values and a position range of its
    // own.
    CSupportPointScale copy;
    copy.CopySupportValues(Scale({1, 2}));
    copy.SetPositionRange(0, 10);
    EXPECT_TRUE(copy.IsValid());
}

} // namespace
