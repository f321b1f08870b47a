/*
 * Feeds a scan image monitor hand-made channel statistics and watches the high voltages of the
 * simulated detection units. Reset sets the bit depth and the units, then one CheckValues call
 * stands for one image and returns whether the monitor has finished. The monitor keeps state
 * between calls: the first correction of a dark channel differs from the next, and the iteration
 * count alone can end the run.
 */
#include "scanning/engine/ScanImageMonitor.h"

#include "devices/logical/DetectionUnit.h"
#include "devices/logical/ScanPath.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ScanImageMonitorTest : public SimulatedInstrumentTest {
protected:
    ScanImageMonitorTest() : SimulatedInstrumentTest(u"scanning_engine_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        Initialize();
        units = GetDetectionUnits();
    }
    CDetectionUnitArray units;
};

TEST_F(ScanImageMonitorTest, TheTargetLiesAtNinetyFivePercentOfFullScale) {
    CScanImageMonitor monitor;
    // 95 percent of 255 is 242.25, of 4095 is 3890.25 and of 65535 is 62258.25; the target drops
    // the fraction.
    const std::tuple<LONG, LONG, LONG> rows[] = {{8, 255, 242}, {12, 4095, 3890}, {16, 65535, 62258}};
    for (const auto& [bits, fullScale, target] : rows) {
        monitor.Reset(bits, units);
        EXPECT_EQ(monitor.GetFullScale(), fullScale) << bits;
        EXPECT_EQ(monitor.GetTarget(), target) << bits;
    }
}

TEST_F(ScanImageMonitorTest, AChannelJustBelowTheTargetIsDoneAtOnceWithoutTouchingItsDetector) {
    ASSERT_EQ(units.GetSize(), 2u);
    CScanImageMonitor monitor;
    monitor.Reset(8, units);
    const LONG voltage = units.GetAt(0)->GetHighVoltage();
    // Against the target of 242 the second number of each pair counts: 235 lies 7 below and 250
    // lies 8 above, and both channels are done.
    EXPECT_TRUE(monitor.CheckValues({{3, 235}, {0, 250}}));
    EXPECT_EQ(monitor.GetDoneFlags(), (std::vector<bool>{true, true}));
    EXPECT_EQ(units.GetAt(0)->GetHighVoltage(), voltage);
}

TEST_F(ScanImageMonitorTest, ADarkChannelRaisesItsHighVoltageFromAThirdOfItsRange) {
    CScanImageMonitor monitor;
    monitor.Reset(8, units);
    CDetectionUnit& unit = *units.GetAt(0);
    EXPECT_FALSE(monitor.CheckValues({{0, 10}, {0, 240}}));
    // The first correction ignores the voltage found and starts from a fixed point of the range;
    // later ones add to the voltage reached.
    EXPECT_EQ(unit.GetHighVoltage(), unit.GetHighVoltageDevMin() + unit.GetHighVoltageDevRange() / 3);
    const LONG first = unit.GetHighVoltage();
    EXPECT_FALSE(monitor.CheckValues({{0, 10}, {0, 240}}));
    // 232 below the target is above three quarters of full scale: a fifth of the range.
    const LONG range = unit.GetHighVoltageDevMax() - unit.GetHighVoltageDevMin();
    EXPECT_EQ(unit.GetHighVoltage(), std::min(first + range / 5, unit.GetHighVoltageDevMax()));
}

TEST_F(ScanImageMonitorTest, TheHighVoltageStepFollowsTheDeviationsShareOfFullScale) {
    CScanImageMonitor monitor;
    monitor.Reset(8, units);
    const CDetectionUnit& unit = *units.GetAt(0);
    const LONG range = unit.GetHighVoltageDevMax() - unit.GetHighVoltageDevMin();
    ASSERT_GE(range, 20);
    // Deviation and divisor of the range; a step is at least 1.
    const std::pair<DWORD, LONG> cases[] = {{192, 5},  {191, 10}, {77, 20},
                                            {26, 300}, {7, 1500}, {6, range + 1}};
    // 192 and 191 lie on either side of three quarters of full scale, 191.25. The last divisor
    // exceeds the range, so the quotient is 0 and the minimum step of 1 applies.
    for (const auto& [deviation, divisor] : cases)
        EXPECT_EQ(monitor.CalcHighVoltageStep(deviation, unit), std::max(LONG(1), range / divisor))
            << deviation;
}

TEST_F(ScanImageMonitorTest, TheMonitorEndsAfterThirtyOneIterationsWhateverTheChannelsDo) {
    CScanImageMonitor monitor;
    monitor.Reset(8, units);
    // Images without the channels' statistics never finish a channel.
    for (int iteration = 1; iteration <= 30; ++iteration)
        ASSERT_FALSE(monitor.CheckValues({})) << iteration;
    EXPECT_TRUE(monitor.CheckValues({}));
    EXPECT_EQ(monitor.GetIteration(), 31);
}

} // namespace
