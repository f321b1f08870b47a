/*
 * Checks what a settings record writes to the instrument and when. CaptureFromHardware fills the
 * record from a recording instrument, setters edit it and flag categories, and ApplyChanged writes
 * the flagged categories back, where the instrument logs each write. The record is never handed
 * the instrument; both only have to exist when capture or apply runs. Most expectations compare
 * the log, so it is cleared wherever earlier writes would blur the result.
 */
#include "automation/core/VirtualScannerSettings.h"

#include "automation/core/testing/RecordingVirtualInstrument.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Categories = std::vector<std::string>;

class VirtualScannerApplyTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // The router has to exist before the record is created and until it is released; TearDown
        // undoes these steps in reverse.
        CLSubscriptionRouter::CreateInstance();
        SVirtualAOTF visible;
        visible.Kind = 10;
        SLaserLineSetting line;
        line.Wavelength = 488;
        line.Intensity = 30;
        visible.Lines.push_back(line);
        instrument.aotfs = {visible};
        instrument.detectors = {SDetectorCondition{.Channel = 1, .Active = 1, .HighVoltage = 500}};
        SWheel wheel;
        wheel.Kind = 20;
        wheel.SlotNames = {L"Empty (slot 1)", L"LP 610"};
        instrument.wheels = {wheel};
        record = new CVirtualScannerSettings(4);
        record->CaptureFromHardware(true);
        // Tests start from an empty log, so what they find there comes from their own calls.
        instrument.log.clear();
    }
    void TearDown() override {
        record->Release();
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }

    CRecordingVirtualInstrument instrument;
    CVirtualScannerSettings* record = nullptr;
};

TEST_F(VirtualScannerApplyTest, ApplyChangedWritesOnlyFlaggedCategoriesInItsOrder) {
    // The setters run in the reverse of the expected write order, so a record that wrote in order
    // of editing would fail.
    record->AddStagePoint(SStagePoint{});
    record->SetLaserLineIntensity(10, 0, 44);
    record->SetPhase(3);
    record->SetDetectorGain(1, 600);
    record->SetZoom(2);
    record->SetMPShutter(true);
    record->ApplyChanged(true);
    // No stage: its flag moves nothing.
    EXPECT_EQ(instrument.Categories(), (Categories{"shutter", "zoom", "detector", "phase", "aotf"}));
    EXPECT_EQ(instrument.zoom, 2);
    EXPECT_EQ(instrument.detectors[0].HighVoltage, 600);
    EXPECT_FALSE(record->IsChanged());

    // A completed apply has cleared the flags, so a second one has nothing to write.
    instrument.log.clear();
    record->ApplyChanged(true);
    EXPECT_TRUE(instrument.log.empty());
}

TEST_F(VirtualScannerApplyTest, TheStageMovesOnlyWhenFlaggedAndPresentAndNeverWithApplyAll) {
    instrument.stage.present = true;
    record->CaptureFromHardware(true);
    record->ApplyChanged(true);
    EXPECT_TRUE(instrument.log.empty());

    record->SetStagePosition(10, 20, 30);
    // ApplyAll writes ten categories whether flagged or not, but leaves the stage where it is and
    // its flag raised. The next ApplyChanged is what moves it.
    record->ApplyAll(true);
    EXPECT_EQ(instrument.Categories(), (Categories{"shutter", "speed", "format", "zoom", "detector", "wheel",
                                                   "direction", "phase", "roiscan", "aotf"}));
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eStage));

    instrument.log.clear();
    record->ApplyChanged(true);
    EXPECT_EQ(instrument.log, (std::vector<std::string>{"stage"}));
    EXPECT_EQ(instrument.stage.x, 10);
}

TEST_F(VirtualScannerApplyTest, TheRoiScanIsWrittenAgainAfterClearing) {
    record->EnableRoiScan(true);
    record->ClearChangeFlags();
    // The flag was just cleared, so this write happens because the ROI scan is on, not because
    // something changed.
    record->ApplyChanged(true);
    EXPECT_EQ(instrument.Categories(), (Categories{"roiscan"}));
    EXPECT_TRUE(instrument.roiScan);
}

TEST_F(VirtualScannerApplyTest, TheTriggerOutputTimingGoesOutWheneverAnOutputIsSet) {
    // Both arguments are below their limits: the cycle is stored as -1 and the returned value as
    // 0, not as -5.
    record->SetTriggerOutTiming(-5, -5);
    LONG cycle = 0;
    EXPECT_EQ(record->GetTriggerOutTiming(cycle), 0);
    EXPECT_EQ(cycle, -1);
    record->ApplyChanged(true);
    EXPECT_TRUE(instrument.log.empty()) << "no output line";

    // Once an output is set, the timing is written even with the flags cleared, and with the
    // limited values: "trigger:-1,0".
    record->SetTriggerOut(5);
    record->ClearChangeFlags();
    record->ApplyChanged(true);
    EXPECT_EQ(instrument.log, (std::vector<std::string>{"trigger:-1,0"}));
}

// The physiology job applies on its own thread while the GUI may edit the record.
TEST_F(VirtualScannerApplyTest, ApplyHoldsNoLockWhileWritingAndKeepsAnEditMadeMeanwhile) {
    // The hook runs in the middle of ApplyChanged and waits for its thread. If the record held its
    // lock during the write, SetZoom would wait for the lock and apply for the thread, and neither
    // would go on. A separate thread is needed, since a recursive lock would let the applying
    // thread in again.
    instrument.onWrite = [&](const std::string& entry) {
        if (entry.rfind("zoom", 0) == 0)
            std::thread([&] { record->SetZoom(7); }).join();
    };
    record->SetZoom(3);
    record->SetScanSpeed(500);
    record->ApplyChanged(true);
    // The instrument gets the 3 that apply set out to write, while the record keeps the later 7.
    // Clearing the zoom flag here would lose that edit; the scan speed had no such edit, so its
    // flag does go.
    EXPECT_EQ(instrument.zoom, 3);
    EXPECT_EQ(record->GetZoom(), 7);
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eZoom));
    EXPECT_FALSE(record->IsCategoryChanged(CVirtualScannerSettings::eScanSpeed));
    EXPECT_TRUE(record->IsChanged());

    // With the hook still in place, the second zoom write would edit the record again.
    instrument.onWrite = nullptr;
    instrument.log.clear();
    record->ApplyChanged(true);
    EXPECT_EQ(instrument.log, (std::vector<std::string>{"zoom:7"}));
}

TEST_F(VirtualScannerApplyTest, AFailingWriteLeavesTheFlagsSet) {
    instrument.onWrite = [](const std::string& entry) {
        if (entry.rfind("detector", 0) == 0)
            throw std::runtime_error("detector out of range");
    };
    record->SetZoom(2);
    record->SetDetectorGain(1, 900);
    EXPECT_THROW(record->ApplyChanged(true), std::runtime_error);
    // Zoom is written before the detector fails, so the instrument already has it. Its flag stays
    // up all the same: flags are not cleared one by one as categories succeed, and a repeated
    // apply writes zoom again.
    EXPECT_EQ(instrument.zoom, 2);
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eZoom));
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eDetectors));
}

TEST_F(VirtualScannerApplyTest, CaptureTakesWheelsAndDetectorsWithoutFlags) {
    // The instrument is changed behind the record's back; only a capture can bring these values
    // in.
    instrument.detectors[0].HighVoltage = 650;
    instrument.wheels[0].Position = 1;
    record->CaptureFromHardware(false);
    EXPECT_EQ(record->GetDetectorGain(1), 650);
    EXPECT_EQ(record->GetFilterName(20), L"LP 610");
    EXPECT_EQ(record->GetFilterSlotNames(20)[0], L"Empty (slot 1)");
    EXPECT_EQ(record->GetLaserLineIntensity(10, 0), 30);
    EXPECT_FALSE(record->IsChanged());
}

TEST_F(VirtualScannerApplyTest, ANewStageReferenceShiftsThePositionAndEveryPoint) {
    struct Case {
        const char* name;
        bool useZ;
        LONG expectedZ;
        LONG expectedPointZ;
    };
    // A new reference shifts coordinates by old minus new. X: 10 + (100 - 90) = 20; Y: 20 + (200 -
    // 230) = -10; Z: 30 + (50 - 44) = 36. The point moves by the same amounts, from 1, 2, 3 to 11,
    // -28, 9. Without Z the position reads 0 there and the point keeps its 3.
    for (const Case& c : {Case{"with z", true, 30 + 6, 3 + 6}, Case{"without z", false, 0, 3}}) {
        SCOPED_TRACE(c.name);
        // Both rounds share the record and the instrument, so the stage is reset before it is
        // captured again.
        instrument.stage = {};
        instrument.stage.present = true;
        instrument.stage.useZ = c.useZ;
        instrument.stage.referenceX = 100;
        instrument.stage.referenceY = 200;
        instrument.stage.referenceZ = c.useZ ? 50 : 0;
        record->CaptureFromHardware(true);
        record->SetStagePosition(10, 20, 30);
        SStagePoint point;
        point.PosX = 1;
        point.PosY = 2;
        point.PosZ = 3;
        record->AddStagePoint(point);
        record->SetStageReference(90, 230, 44);
        LONG x = 0, y = 0, z = 0;
        record->GetStagePosition(x, y, z);
        EXPECT_EQ(x, 20);
        EXPECT_EQ(y, -10);
        EXPECT_EQ(z, c.expectedZ);
        CStagePointList points;
        record->GetStagePoints(points);
        // In the second round this also shows that the capture dropped the point added in the
        // first.
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].PosX, 11);
        EXPECT_EQ(points[0].PosY, -28);
        EXPECT_EQ(points[0].PosZ, c.expectedPointZ);
        EXPECT_EQ(record->GetStageAxisPosition(100), 20);
        EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eStage));
    }
}

TEST_F(VirtualScannerApplyTest, PhysiologyValuesKeepTheirLimits) {
    record->SetTimeInterval(2.5);
    // A negative interval is ignored, not limited to 0: the earlier 2.5 stays.
    record->SetTimeInterval(-1.0);
    EXPECT_DOUBLE_EQ(record->GetTimeInterval(), 2.5);
    record->SetFollowOnId(3);
    record->SetFrameCount(12);
    // The interval, follow-on id and frame count are stored without a flag, unlike the trigger
    // input below.
    EXPECT_FALSE(record->IsChanged());
    EXPECT_EQ(record->GetFollowOnId(), DWORD(3));
    record->SetTriggerIn(2);
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eTrigger));
}

TEST_F(VirtualScannerApplyTest, AotfReadinessNeedsBidirectionalSupportForABidirectionalScan) {
    EXPECT_TRUE(record->CheckAotfReadiness());
    // Direction 2 is the bidirectional scan. The same instrument was ready before this call, so
    // only the missing support can make the check fail.
    record->SetScanDirection(2);
    instrument.bidirectional = false;
    EXPECT_FALSE(record->CheckAotfReadiness());
    // Support is restored first, so that the next failure can only come from the AOTFs.
    instrument.bidirectional = true;
    instrument.aotfsReady = false;
    EXPECT_FALSE(record->CheckAotfReadiness());
}

} // namespace
