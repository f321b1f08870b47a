/*
 * Checks how whole-number positions are spread over a range, how count, step and range are fitted
 * to each other within limits, and how points are placed along a line. Calculate keeps its result
 * in the calculator, which the tests read back by index. The two Adjust functions are static and
 * work through in-out arguments, so the tests fill these with known values first and check which
 * of them changed, also when the call is refused.
 */
#include "scanning/configurators/EquidistantCalculator.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using EquidistantTest = platform::testing::HermeticTest;

// Wide enough that the limits matter only where a test goes past 1000 on purpose.
const CSizeExtended kWideLimits{-1000, 1000};

std::vector<LONG> Positions(const CEquidistantCalculator& calculator) {
    std::vector<LONG> positions;
    for (LONG k = 0; k < calculator.GetCount(); ++k)
        positions.push_back(calculator.GetAt(k));
    return positions;
}

TEST_F(EquidistantTest, RangeWithinTakesEitherOrderOfBothRanges) {
    const CSizeExtended limits{100, 0};
    EXPECT_TRUE(limits.IsRangeWithin({0, 100}));
    EXPECT_TRUE(limits.IsRangeWithin({90, 10}));
    EXPECT_FALSE(limits.IsRangeWithin({-1, 50}));
    EXPECT_FALSE(limits.IsRangeWithin({50, 101}));
    // The span is last minus first and keeps its sign, 3 - 7 = -4. GetAbsSpan drops the sign.
    EXPECT_EQ(CSizeExtended({7, 3}).GetSpan(), -4);
    EXPECT_EQ(CSizeExtended({7, 3}).GetAbsSpan(), 4);
}

TEST_F(EquidistantTest, CalculateSpreadsThePositionsFromTheFirstToTheLast) {
    CEquidistantCalculator calculator;
    ASSERT_TRUE(calculator.Calculate(5, {0, 10}, kWideLimits));
    // The spacing is 10 / 4 = 2.5, so the exact positions 2.5 and 7.5 are rounded to 3 and 8. Both
    // ends are met exactly.
    EXPECT_EQ(Positions(calculator), (std::vector<LONG>{0, 3, 5, 8, 10}));
    EXPECT_EQ(calculator.GetMiddle(), 5);
    ASSERT_TRUE(calculator.Calculate(6, {0, 10}, kWideLimits));
    EXPECT_EQ(Positions(calculator), (std::vector<LONG>{0, 2, 4, 6, 8, 10}));

    ASSERT_TRUE(calculator.Calculate(3, {100, 0}, kWideLimits));
    EXPECT_EQ(Positions(calculator), (std::vector<LONG>{100, 50, 0}));
    // A single position has no interval to divide. It sits at the start, and the end 9 is ignored.
    ASSERT_TRUE(calculator.Calculate(1, {5, 9}, kWideLimits));
    EXPECT_EQ(Positions(calculator), (std::vector<LONG>{5}));
}

TEST_F(EquidistantTest, CalculateRefusesACountBelowOneAndARangeOutsideTheLimits) {
    CEquidistantCalculator calculator;
    // A valid result comes first, so that the refusals below are shown to discard it and not
    // merely to leave an empty calculator empty.
    ASSERT_TRUE(calculator.Calculate(2, {0, 10}, kWideLimits));
    for (const LONG n : {0, -3}) {
        EXPECT_FALSE(calculator.Calculate(n, {0, 10}, kWideLimits)) << n;
        EXPECT_FALSE(calculator.IsValid());
        EXPECT_EQ(calculator.GetCount(), 0);
    }
    EXPECT_FALSE(calculator.Calculate(3, {0, 2000}, kWideLimits));
    EXPECT_EQ(calculator.GetCount(), 0);
}

TEST_F(EquidistantTest, SectionsForAStepMoveTheEndToAWholeNumberOfSteps) {
    struct SCase {
        CSizeExtended range;
        LONG step;
        LONG count;
        LONG end;
        bool sound;
    };
    // The number of steps is rounded up and the end moves outwards: 10 / 3 becomes 4 steps, hence
    // 5 positions and an end of 12. A falling range moves downwards, 100 - 4 * 30 = -20, although
    // the step is passed as a positive number. A zero step or a zero span is refused with the end
    // unchanged.
    const SCase cases[] = {
        {{0, 10}, 3, 5, 12, true},
        {{100, 0}, 30, 5, -20, true},
        {{0, 10}, 0, 1, 0, false},
        {{0, 0}, 4, 1, 0, false},
    };
    for (const SCase& c : cases) {
        const CSizeExtended limits = kWideLimits;
        // Starting from -1 shows that the count is written as 1 even when the function returns
        // false.
        LONG count = -1;
        LONG step = c.step;
        CSizeExtended range = c.range;
        EXPECT_EQ(CEquidistantCalculator::AdjustSectionsToStep(count, step, range, limits), c.sound);
        EXPECT_EQ(count, c.count) << c.range.first << ".." << c.range.last << " step " << c.step;
        EXPECT_EQ(range.last, c.end) << c.range.first << ".." << c.range.last << " step " << c.step;
    }
    // 12 would leave the limits: the end retreats by 10 to the start.
    LONG count = 0;
    LONG step = 3;
    CSizeExtended range{0, 10};
    // The result is still true although one position remains, unlike the zero step and zero span
    // cases above.
    EXPECT_TRUE(CEquidistantCalculator::AdjustSectionsToStep(count, step, range, {0, 11}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(range.last, 0);
}

TEST_F(EquidistantTest, StepForACountLowersTheCountToTheSpan) {
    LONG count = 20;
    LONG step = 0;
    CSizeExtended range{0, 10};
    ASSERT_TRUE(CEquidistantCalculator::AdjustStepToSections(count, step, range, kWideLimits));
    // A span of 10 holds at most 11 different whole positions, so 20 is cut to 11 and the step
    // becomes 1.
    EXPECT_EQ(count, 11);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(range.last, 10);

    count = 11;
    // Eleven positions make ten steps: 1005 / 10 = 100.5 is rounded to 101, and the end moves to
    // 100 + 10 * 101 = 1110, still within 2000.
    range = {100, 1105};
    ASSERT_TRUE(CEquidistantCalculator::AdjustStepToSections(count, step, range, {0, 2000}));
    EXPECT_EQ(step, 101);
    EXPECT_EQ(range.last, 1110);

    count = 3;
    range = {100, 0};
    ASSERT_TRUE(CEquidistantCalculator::AdjustStepToSections(count, step, range, kWideLimits));
    // Here the step carries the direction: -100 over two steps is -50.
    EXPECT_EQ(step, -50);
}

TEST_F(EquidistantTest, StepForACountRefusesWhatItCannotSpace) {
    // One range has no span and the other ends beyond the limit of 1000. The values 5 and 7 are
    // markers that a refusal must leave untouched.
    const CSizeExtended cases[] = {{0, 0}, {0, 2000}};
    for (const CSizeExtended& entry : cases) {
        LONG count = 5;
        LONG step = 7;
        CSizeExtended range = entry;
        EXPECT_FALSE(CEquidistantCalculator::AdjustStepToSections(count, step, range, kWideLimits));
        EXPECT_EQ(count, 5);
        EXPECT_EQ(step, 7);
        EXPECT_EQ(range.last, entry.last);
    }
    // One position has no interval from which a step could be derived, so it is refused even
    // though the range is valid.
    LONG count = 1;
    LONG step = 7;
    CSizeExtended range{0, 10};
    EXPECT_FALSE(CEquidistantCalculator::AdjustStepToSections(count, step, range, kWideLimits));
}

// A start outside the limits can never be brought inside by moving the end: both adjustments end and
// leave the range as it was.
TEST_F(EquidistantTest, AdjustmentsEndWhenTheStartLiesOutsideTheLimits) {
    const CSizeExtended limits{0, 100};
    const CSizeExtended entry{150, 50};
    LONG count = 4;
    LONG step = 10;
    CSizeExtended range = entry;
    EXPECT_FALSE(CEquidistantCalculator::AdjustSectionsToStep(count, step, range, limits));
    EXPECT_EQ(range.first, entry.first);
    EXPECT_EQ(range.last, entry.last);
    EXPECT_FALSE(CEquidistantCalculator::AdjustStepToSections(count, step, range, limits));
    EXPECT_EQ(range.last, entry.last);

    // Limits narrower than one step on either side of the start: no end fits.
    count = 0;
    // One step of 50 from the start at 10 ends at 60 or -40, both outside 0..20. The call is
    // refused and the end stays at 15.
    step = 50;
    range = {10, 15};
    EXPECT_FALSE(CEquidistantCalculator::AdjustSectionsToStep(count, step, range, {0, 20}));
    EXPECT_EQ(range.last, 15);
}

TEST_F(EquidistantTest, PointsAlongALineIncludeBothEnds) {
    CEquidistantDoubleCalc calculator;
    ASSERT_TRUE(calculator.Calculate(3, {0.0, 1.0}, {1.0, -1.0}));
    SDoubleDouble point;
    EXPECT_TRUE(calculator.GetAt(1, point));
    // Halfway along, each coordinate is interpolated on its own: x is 0.5, and y is 1 - 0.5 * 2 =
    // 0.
    EXPECT_EQ(point, (SDoubleDouble{0.5, 0.0}));
    EXPECT_TRUE(calculator.GetAt(2, point));
    EXPECT_EQ(point, (SDoubleDouble{1.0, -1.0}));

    ASSERT_TRUE(calculator.Calculate(1, {2.0, 3.0}, {9.0, 9.0}));
    EXPECT_EQ(calculator.GetCount(), 1);
    EXPECT_TRUE(calculator.GetAt(0, point));
    EXPECT_EQ(point, (SDoubleDouble{2.0, 3.0}));
    // An index equal to the count throws instead of returning false.
    EXPECT_THROW(calculator.GetAt(1, point), std::out_of_range);

    EXPECT_FALSE(calculator.Calculate(0, {0.0, 0.0}, {1.0, 1.0}));
    EXPECT_EQ(calculator.GetCount(), 0);
}

} // namespace
