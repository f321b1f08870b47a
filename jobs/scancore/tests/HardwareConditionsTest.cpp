/*
 * Checks how the state of the simulated AOTFs and detection units is captured into arrays of
 * records. Each test puts known values on the devices, captures them and compares the records.
 * Arrays are reused between calls, which also shows that a capture replaces what the array held. A
 * second fixture adds the beam splitter, whose values are merged into the records of the visible
 * lines.
 */
#include "jobs/scancore/HardwareConditions.h"

#include "devices/logical/DetectionUnit.h"
#include "jobs/scancore/tests/ActionInstrument.h"

#include <gtest/gtest.h>

namespace {

// The defaults -1, -1 and 0 describe a line without beam splitter values. The parameter order
// differs from the member order: value set and kind come before the beam splitter values here,
// after them in the record.
SLaserLineSetting Expected(LONG wavelength, LONG index, LONG intensity, LONG low, LONG valueSet, LONG kind,
                           LONG welvar = -1, LONG lowWelvar = -1, BYTE doubleMode = 0) {
    return SLaserLineSetting{wavelength, index,      intensity, low, welvar,
                             lowWelvar,  doubleMode, valueSet,  kind};
}

class HardwareConditionsTest : public ActionInstrumentTest {};

TEST_F(HardwareConditionsTest, EveryLineOfEveryAotfIsTakenWithTheIntensityOfTheValueSet) {
    visible->SetLaserLineIntensity(1, 300, false, 1);
    visible->SetLowIntensity(1, 40, false);
    uv->SetLaserLineIntensity(0, 70, false, 1);

    // Starts with one stale record: a capture that appended would give 7 instead of 5 visible + 1
    // UV = 6.
    CLaserLineSettingArray lines{SLaserLineSetting{}};
    CaptureAllAotfs(lines, 1);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], Expected(458, 0, 0, 0, 1, 10));
    EXPECT_EQ(lines[1], Expected(488, 1, 300, 40, 1, 10));
    EXPECT_EQ(lines[5], Expected(kUvLine, 0, 70, 0, 1, 20));

    CaptureAllAotfs(lines, 0);
    // Only value set 1 was given 300, so set 0 reads 0; the low value 40 belongs to the line and
    // is the same for both sets.
    EXPECT_EQ(lines[1], Expected(488, 1, 0, 40, 0, 10));

    CaptureAotf(lines, 20, 1);
    EXPECT_EQ(lines, CLaserLineSettingArray{Expected(kUvLine, 0, 70, 0, 1, 20)});
    // No MP AOTF in this instrument.
    CaptureAotf(lines, 50, 1);
    EXPECT_TRUE(lines.empty());
}

TEST_F(HardwareConditionsTest, DetectorsAreTakenInChannelOrderAllOrOnlyTheActiveOnes) {
    CDetectionUnit* first = GetDetectionUnit(1);
    CDetectionUnit* second = GetDetectionUnit(2);
    first->Activate(false);
    second->Deactivate(false);
    first->SetHighVoltage(first->GetHighVoltageDevMin() + 100, false);

    CDetectorConditionArray conditions;
    CaptureAllUnits(conditions, 1);
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_EQ(conditions[0].Channel, 1);
    EXPECT_EQ(conditions[0].Active, 1);
    EXPECT_EQ(conditions[0].HighVoltage, first->GetHighVoltageDevMin() + 100);
    EXPECT_EQ(conditions[0].Offset, first->GetVideoOffset());
    EXPECT_EQ(conditions[0].ValueSet, 1);
    EXPECT_EQ(conditions[1].Channel, 2);
    EXPECT_EQ(conditions[1].Active, 0);

    // The second unit was deactivated above, so one record remains of two.
    CaptureActiveUnits(conditions, 0);
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].Channel, 1);
    EXPECT_EQ(conditions[0].ValueSet, 0);
}

class BeamSplitterConditionsTest : public ActionInstrumentTest {
protected:
    BeamSplitterConditionsTest() : ActionInstrumentTest(true) {}
};

TEST_F(BeamSplitterConditionsTest, VisibleLinesCarryTheBeamSplitterValuesOfTheirWavelength) {
    visible->SetLaserLineIntensity(1, 100, true, 0);
    CWelvarConfigurator& welvar = *CWelvarConfigurator::GetInstance();
    welvar.SetIntensity(488, 1234);
    welvar.SetLowIntensity(488, 55);

    CLaserLineSettingArray lines;
    CaptureAllAotfs(lines, 0);
    // The beam splitter itself is no AOTF of the list.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], Expected(488, 1, 100, 0, 0, 10, 1234, 55, welvar.IsDoubleMode(488) ? 1 : 0));
    // A wavelength without a crystal line, and every line of another kind: none.
    EXPECT_EQ(lines[4], Expected(633, 4, 0, 0, 0, 10));
    EXPECT_EQ(lines[5], Expected(kUvLine, 0, 0, 0, 0, 20));

    // The lines still hold 1234 and 55. Filling them without an initialised configurator has to
    // put back -1, -1 and 0, not leave the old values.
    welvar.DeInitialize();
    FillWelvarValues(lines);
    EXPECT_EQ(lines[1], Expected(488, 1, 100, 0, 0, 10));
}

} // namespace
