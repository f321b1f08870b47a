/*
 * Checks that editing a settings record leaves the simulated devices alone, and that applying it
 * reaches the stage, the AOTF and the scan's trigger pair. The fixture builds the device tree,
 * puts a CScannerInstrument over the responder of CScanND and registers it class-wide, so a record
 * finds its instrument without being handed one. The tests prepare the live devices, call Capture,
 * edit the record, apply it and compare both sides. Capture has to follow the live preparation,
 * because the record takes the state of that moment.
 */
#include "jobs/ScannerInstrument.h"

#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/XYZStage.h"
#include "drivers/optics/DrvStageControllerSimulator.h"
#include "jobs/tests/SimulatedStage.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

using Position = std::pair<LONG, LONG>;

// The records over the simulated scan path, with a visible AOTF, a transmission channel and a stand
// whose stage runs on the stage controller simulator.
class ScannerInstrumentTest : public SimulatedInstrumentTest {
protected:
    ScannerInstrumentTest() : SimulatedInstrumentTest(u"jobs_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        // The number 10 is the key by which the records and GetAotf address this AOTF in the
        // tests.
        aotf = AddAotf(10);
        aotf->put_LaserLineOf(0, 488);
        aotf->put_PhysicalChannelOf(0, 0);
        AddDetectionChannel(100);
        const SSimulatedStage added = AddSimulatedStage(root, AddStageController());
        stageController = added.controller;
        stand = added.stand;
        stage = added.stage;
        Initialize();
        CScanND::GetInstance()->Initialize();
        stand->Initialize();
        // Built after CScanND is initialised, because it takes that singleton's responder.
        instrument = std::make_unique<CScannerInstrument>(Responder());
        CVirtualScannerSettings::SetInstrument(instrument.get());
    }
    void TearDown() override {
        // The record stays null in a test that captured nothing. It is released while its
        // instrument is still registered and alive.
        if (record)
            record->Release();
        // The class-wide pointer is cleared before the object behind it is destroyed, or it would
        // dangle into the next test.
        CVirtualScannerSettings::SetInstrument(nullptr);
        instrument.reset();
        stand->DeInitialize();
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    static CScanSettingsResponder& Responder() { return CScanND::GetInstance()->GetResponder(); }
    CVirtualScannerSettings& Capture() {
        // TearDown releases just the record kept here, so a test calls Capture once; a second call
        // would overwrite the pointer to the first record.
        record = store.GetAt(store.Create());
        return *record;
    }
    Position StagePosition() const {
        LONG x = 0, y = 0;
        stage->GetPositionXY(x, y);
        return {x, y};
    }

    CDrvAotfSimulator* aotf = nullptr;
    CDrvStageControllerSimulator* stageController = nullptr;
    CMicroscopeStand* stand = nullptr;
    CXYZStage* stage = nullptr;
    std::unique_ptr<CScannerInstrument> instrument;
    CVirtualScannerSettingsStore store;
    CVirtualScannerSettings* record = nullptr;
};

TEST_F(ScannerInstrumentTest, TheStageMovesWhenItsChangeIsAppliedAndNeverWithEverything) {
    // The z given as -1 is read back from the record as 0, hence the expected 1000, 2000, 0.
    stage->SetPositionXY(1000, 2000, -1);
    CVirtualScannerSettings& settings = Capture();
    LONG x = 0, y = 0, z = -1;
    settings.GetStagePosition(x, y, z);
    EXPECT_EQ((std::vector<LONG>{x, y, z}), (std::vector<LONG>{1000, 2000, 0}));

    settings.SetStagePosition(3000, 4000, 0);
    EXPECT_EQ(StagePosition(), Position(1000, 2000)) << "the record alone changed";
    // ApplyAll passes over the pending stage change without discarding it: the ApplyChanged that
    // follows still moves the stage to 3000, 4000 and clears the category's changed mark.
    settings.ApplyAll(false);
    EXPECT_EQ(StagePosition(), Position(1000, 2000));
    settings.ApplyChanged(true);
    EXPECT_EQ(StagePosition(), Position(3000, 4000));
    EXPECT_FALSE(settings.IsCategoryChanged(CVirtualScannerSettings::eStage));
}

TEST_F(ScannerInstrumentTest, WithoutAnInitialisedStageTheRecordHoldsNoneAndApplyMovesNothing) {
    stage->SetPositionXY(1000, 2000, -1);
    stage->DeInitialize();
    CVirtualScannerSettings& settings = Capture();
    settings.SetStagePosition(3000, 4000, 0);
    settings.ApplyChanged(true);
    // Read from the controller and not through StagePosition, since the logical stage is no longer
    // initialised.
    EXPECT_EQ(Position(stageController->GetPosition(kStageAxisX), stageController->GetPosition(kStageAxisY)),
              Position(1000, 2000));
}

TEST_F(ScannerInstrumentTest, ApplyingSwitchesTheAotfOnOrOffAsTheRecordHoldsIt) {
    CVirtualScannerSettings& settings = Capture();
    EXPECT_FALSE(settings.IsAotfEnabled(10)) << "an AOTF at rest is off";
    settings.EnableAotf(10);
    settings.SetLaserLineIntensity(10, 0, 200);
    EXPECT_FALSE(aotf->IsSwitchedOn());
    settings.ApplyChanged(true);
    EXPECT_TRUE(aotf->IsSwitchedOn());
    EXPECT_EQ(GetAotf(10)->GetLaserLineIntensity(0, 0), 200);
    settings.DisableAotf(10);
    settings.ApplyChanged(true);
    EXPECT_FALSE(aotf->IsSwitchedOn());
}

TEST_F(ScannerInstrumentTest, TheTriggerOutputsTimingBecomesTheNextScansTriggerPair) {
    CVirtualScannerSettings& settings = Capture();
    ASSERT_TRUE(settings.IsTriggerOutSupported()) << "the simulated controller takes trigger masks";
    // The timing is held back and not lost: once output 4 is chosen below, 3 and 7 are handed over
    // without being set again, 3 as the return value and 7 through the parameter.
    settings.SetTriggerOutTiming(3, 7);
    settings.ApplyChanged(true);
    LONG value = -1;
    EXPECT_EQ(Responder().GetAotfTriggerOut(value), -1) << "no output chosen: nothing is handed over";
    settings.SetTriggerOut(4);
    settings.ApplyChanged(true);
    EXPECT_EQ(Responder().GetAotfTriggerOut(value), 3);
    EXPECT_EQ(value, 7);
}

TEST_F(ScannerInstrumentTest, TheScanQueriesAnswerForTheRecordsValuesAndLeaveTheInstrumentAlone) {
    scanCtrl->SetSpeed(100, false);
    CVirtualScannerSettings& settings = Capture();
    EXPECT_FALSE(settings.IsBidirectionalPossible());
    const LONG liveChannels = settings.GetMaxChannels();
    std::vector<std::pair<LONG, LONG>> formats;
    settings.GetPossibleFormats(formats);
    EXPECT_FALSE(formats.empty());

    // From here the record says 400 while the controller stays at 100, so an answer that changes
    // must come from the record.
    settings.SetScanSpeed(400);
    EXPECT_TRUE(settings.IsBidirectionalPossible());
    EXPECT_LT(settings.GetMaxChannels(), liveChannels) << "the controller allows fewer channels when fast";
    std::vector<LONG> speeds;
    settings.GetPossibleSpeeds(speeds);
    EXPECT_FALSE(speeds.empty());
    EXPECT_EQ(scanCtrl->GetSpeed(), 100);
}

TEST_F(ScannerInstrumentTest, CaptureCopiesTheDetectionListsCounts) {
    CVirtualScannerSettings& settings = Capture();
    EXPECT_EQ(settings.GetTransmissionChannelCount(), 1);
    EXPECT_EQ(settings.GetExternalChannelCount(), 0);
}

} // namespace
