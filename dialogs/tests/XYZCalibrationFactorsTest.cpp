/*
 * Checks Solve, which takes two measured lines with their true lengths and returns one factor for
 * each axis. Dividing a line's x and y by the factors must give its true length, so each line sets
 * one condition on the two factors. The outcome tells whether the lines settle both factors, are
 * parallel or allow no solution; a factor that stays undetermined is 1.
 */
#include "dialogs/XYZCalibrationFactors.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using xyz_calibration::SFactors;
using xyz_calibration::SLine;
using xyz_calibration::Solve;
using EOutcome = SFactors::EOutcome;

TEST(XYZCalibrationFactorsTest, TwoLinesGiveTheFactorsThatMakeBothTakeTheirTrueLengths) {
    const struct {
        SLine first, second;
        double x, y;
    } cases[] = {
        // A horizontal and a vertical line.
        {{100.0, 0.0, 50.0}, {0.0, 80.0, 80.0}, 2.0, 1.0},
        {{0.0, 60.0, 30.0}, {40.0, 0.0, 40.0}, 1.0, 2.0},
        // One slanted line with a straight one, and two slanted ones.
        {{30.0, 40.0, 25.0}, {0.0, 80.0, 40.0}, 2.0, 2.0},
        {{30.0, 40.0, std::hypot(10.0, 20.0)}, {30.0, 20.0, std::hypot(10.0, 10.0)}, 3.0, 2.0},
    };
    for (const auto& c : cases) {
        const SFactors factors = Solve(c.first, c.second);
        EXPECT_EQ(factors.outcome, EOutcome::kSolved) << c.x << ", " << c.y;
        EXPECT_NEAR(factors.x, c.x, 1e-9);
        EXPECT_NEAR(factors.y, c.y, 1e-9);
        // Both lines take their true lengths.
        for (const SLine& line : {c.first, c.second})
            EXPECT_NEAR(std::hypot(line.x / factors.x, line.y / factors.y), line.length, 1e-9);
    }
}

TEST(XYZCalibrationFactorsTest, ParallelLinesKeepWhatTheFirstLineAloneDetermines) {
    const SFactors vertical = Solve({0.0, 60.0, 30.0}, {0.0, 80.0, 80.0});
    EXPECT_EQ(vertical.outcome, EOutcome::kParallel);
    EXPECT_DOUBLE_EQ(vertical.y, 2.0);
    EXPECT_DOUBLE_EQ(vertical.x, 1.0);
    // The first line alone cannot tell how its scale splits between the axes, so both factors stay
    // 1, although its 50 against a true length of 25 would fit a common factor of 2.
    const SFactors slanted = Solve({30.0, 40.0, 25.0}, {60.0, 80.0, 10.0});
    EXPECT_EQ(slanted.outcome, EOutcome::kParallel);
    EXPECT_DOUBLE_EQ(slanted.x, 1.0);
    EXPECT_DOUBLE_EQ(slanted.y, 1.0);
}

// In the first case the vertical line gives y = 2. The second line's 100 then already takes 50 of
// a true length of 10, which leaves 100 - 2500 for the square of its x part.
TEST(XYZCalibrationFactorsTest, LengthsWithoutARealSolutionGiveNoFactors) {
    const SLine cases[][2] = {
        // The second line would need a negative square.
        {{0.0, 60.0, 30.0}, {40.0, 100.0, 10.0}},
        // A line without any extent.
        {{0.0, 0.0, 30.0}, {40.0, 0.0, 40.0}},
        // A true length of 0.
        {{100.0, 0.0, 0.0}, {0.0, 80.0, 80.0}},
    };
    for (const auto& c : cases) {
        const SFactors factors = Solve(c[0], c[1]);
        EXPECT_EQ(factors.outcome, EOutcome::kNoSolution) << c[0].x << ", " << c[1].x;
        EXPECT_EQ(factors.x, 1.0);
        EXPECT_EQ(factors.y, 1.0);
    }
}

} // namespace
