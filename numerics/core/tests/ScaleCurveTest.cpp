/*
 * Checks how a curve of support points maps positions to values and back, and the linear mapping
 * helpers in LinearMapping.h. Each curve spreads its points evenly over a position range, so a
 * position picks a segment and is interpolated inside it. The same curves are read in both
 * directions, and curves with too few points or no proper range must answer 0 rather than fail.
 * The expected numbers are small enough to work out by hand.
 */
#include "numerics/core/ScaleCurve.h"
#include "numerics/core/LinearMapping.h"

#include "platform/testing/HermeticTest.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace {

class ScaleCurveTest : public platform::testing::HermeticTest {
protected:
    // The default range of 0 to 100 puts three values at 0, 50 and 100. A start that isn't below
    // the end makes a curve that the tests expect to be invalid.
    static CScaleCurve Curve(std::initializer_list<double> values, double start = 0, double end = 100) {
        CScaleCurve curve;
        for (double value : values)
            curve.AddPoint(value);
        curve.SetRange(start, end);
        return curve;
    }
};

TEST_F(ScaleCurveTest, LogarithmicCurveHasFiveValuesAtSevenths) {
    CScaleCurve curve;
    ASSERT_TRUE(curve.CreateLogarithmic(1, 1000, false));
    ASSERT_EQ(curve.GetCount(), 7);
    EXPECT_EQ(curve.GetPoint(0), 1);
    // The exponent runs over three decades in sevenths, so k = 3 gives 10^(9/7), about 19.3. The
    // end point is checked apart because it is 1000, not 10^(18/7).
    for (int k = 1; k <= 5; ++k)
        EXPECT_NEAR(curve.GetPoint(k), std::pow(10.0, 3.0 * k / 7), 1e-12 * curve.GetPoint(k)) << k;
    EXPECT_EQ(curve.GetPoint(6), 1000);
    EXPECT_THROW(curve.GetPoint(7), std::out_of_range);

    // The same object is reused: a count of 8 shows that the earlier seven points are replaced,
    // and that the flag adds a leading 0.
    ASSERT_TRUE(curve.CreateLogarithmic(0.0001, 0.01, true));
    EXPECT_EQ(curve.GetCount(), 8);
    EXPECT_EQ(curve.GetPoint(0), 0);
    double minimum = -1, maximum = -1;
    curve.GetValueRange(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 0.01);

    for (const auto& [low, high] :
         {std::pair{0.0, 10.0}, {-1.0, 10.0}, {1.0, 0.0}, {10.0, 10.0}, {10.0, 1.0}}) {
        // The limits must be positive and rising; a refused call also drops the points the curve
        // had.
        EXPECT_FALSE(curve.CreateLogarithmic(low, high, true)) << low << " " << high;
        EXPECT_EQ(curve.GetCount(), 0);
    }
}

TEST_F(ScaleCurveTest, ValueAtPositionInterpolates) {
    const CScaleCurve curve = Curve({1, 10, 100});
    // Position 25 is halfway from 1 to 10, so 5.5; 75 is halfway from 10 to 100, so 55. Positions
    // outside the range take the nearer end value.
    const std::pair<double, double> cases[] = {{0, 1},     {25, 5.5}, {50, 10},  {75, 55},
                                               {100, 100}, {-10, 1},  {130, 100}};
    for (const auto& [position, expected] : cases)
        EXPECT_DOUBLE_EQ(curve.ValueAtPosition(position), expected) << position;
    // Invalid curves: one value, an empty range, a reversed range.
    for (const CScaleCurve& zero : {Curve({5}), Curve({1, 2}, 5, 5), Curve({1, 2}, 100, 0)})
        EXPECT_EQ(zero.ValueAtPosition(3), 0);
    // An all-zero segment maps the position to itself.
    EXPECT_EQ(Curve({0, 0, 4}).ValueAtPosition(20), 20);
}

TEST_F(ScaleCurveTest, PositionOfValueFindsTheSegmentInBothDirections) {
    // Value 55 lies halfway through the second segment, hence 75. On the falling curve, 2 is
    // halfway from 4 to 0, also 75. Values beyond either end clamp to that end's position.
    const std::tuple<CScaleCurve, double, double> cases[] = {
        {Curve({1, 10, 100}), 55, 75}, {Curve({1, 10, 100}), 0.5, 0}, {Curve({1, 10, 100}), 1e6, 100},
        {Curve({8, 4, 0}), 2, 75},     {Curve({8, 4, 0}), 6, 25},     {Curve({8, 4, 0}), -3, 100},
        {Curve({1, 2}, 5, 5), 1.5, 0},
    };
    for (const auto& [curve, value, expected] : cases)
        EXPECT_DOUBLE_EQ(curve.PositionOfValue(value), expected) << value;
}

TEST_F(ScaleCurveTest, StrictMonotony) {
    EXPECT_TRUE(Curve({1, 2, 3}).IsStrictlyMonotonic());
    EXPECT_TRUE(Curve({3, 2, 1}).IsStrictlyMonotonic());
    for (const CScaleCurve& curve : {Curve({1, 1, 2}), Curve({1, 3, 2}), Curve({1}), Curve({1, 2}, 4, 4)})
        EXPECT_FALSE(curve.IsStrictlyMonotonic());
}

TEST_F(ScaleCurveTest, LineThroughPoints) {
    double slope = 0, intercept = 0;
    EXPECT_FALSE(LineThroughPoints(1, 1, 0, 5, slope, intercept));
    // Two points with the same x define no line, yet the outputs are written: they become the
    // identity, slope 1 and intercept 0.
    EXPECT_EQ(slope, 1);
    EXPECT_EQ(intercept, 0);
    // Both x values come first, then both y values: the points are (1, 2) and (3, 6).
    ASSERT_TRUE(LineThroughPoints(1, 3, 2, 6, slope, intercept));
    EXPECT_EQ(slope, 2);
    EXPECT_EQ(intercept, 0);
}

TEST_F(ScaleCurveTest, MapLinearPassesEmptyRangesThroughOrFails) {
    struct Case {
        double value, a0, a1, b0, b1;
        bool ok;
        double out;
    };
    // A range of 0 to 0 on either side passes the value through. An empty source or target range
    // elsewhere yields b0, with success only if both are empty. A falling target works too: 40 of
    // 100 onto 10 to 0 gives 6.
    const Case cases[] = {
        {7, 0, 0, 10, 20, true, 7}, {7, 10, 20, 0, 0, true, 7},     {5, 5, 5, 0, 10, false, 0},
        {5, 5, 5, 3, 3, true, 3},   {0.25, 0, 1, 0, 100, true, 25}, {40, 0, 100, 10, 0, true, 6},
        {5, 0, 10, 4, 4, false, 4},
    };
    for (const Case& c : cases) {
        double out = -1;
        EXPECT_EQ(MapLinear(c.a0, c.a1, c.value, c.b0, c.b1, out), c.ok)
            << c.value << " " << c.a0 << " " << c.a1;
        EXPECT_DOUBLE_EQ(out, c.out) << c.value << " " << c.a0 << " " << c.a1;
    }
}

} // namespace
