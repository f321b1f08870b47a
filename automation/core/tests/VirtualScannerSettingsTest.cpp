/*
 * Checks a single settings record: its defaults, the change flag of each category, the zoom limit,
 * capture from the instrument, the announcement of the scan direction and the list of sequential
 * methods. The fixture makes the router first and then the record. An instrument exists only after
 * a test calls Install, so the same fixture also covers the cases without one. The usual pattern
 * is to call a setter and then read both the value and the flags.
 */
#include "automation/core/VirtualScannerSettings.h"

#include "automation/core/testing/RecordingVirtualInstrument.h"
#include "foundation/LErrorPtr.h"

#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Collects the record numbers of the update messages in the order they arrive. The router must
// exist before a log is made, since the constructor subscribes at once. The test reads the list
// straight after the setters, so it relies on direct delivery within the call.
class CUpdateLog : public CLSubscriber {
public:
    CUpdateLog() { Subscribe(typeid(TM_Virtual_Scan_Update), kSubscribeDirect); }
    void OnMessage(CLSubscriptive* message) override {
        // The cast is unchecked; it holds because the constructor subscribes to this one message
        // type.
        ids.push_back(static_cast<TM_Virtual_Scan_Update*>(message)->GetId());
    }
    std::vector<DWORD> ids;
};

class VirtualScannerSettingsTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        // The number 7 is what the announcement test expects to find in its log.
        record = new CVirtualScannerSettings(7);
    }
    void TearDown() override {
        // The record goes first, while the instrument and the router still exist, and the router
        // goes after the instrument.
        record->Release();
        instrument.reset();
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }
    void Install() {
        // The speed, zoom, format, direction and ROI values all differ from a new record's
        // defaults, so a value that capture failed to copy would show. The shutters alternate, so
        // a swap of two neighbours would show as well.
        instrument.emplace();
        instrument->shutters = {true, false, true, false, true};
        instrument->speed = 600;
        instrument->zoom = 8;
        instrument->formatX = 1024;
        instrument->formatY = 256;
        instrument->direction = 2;
        instrument->roiScan = true;
    }

    // Empty until Install fills it, which leaves a test without an instrument by default.
    std::optional<CRecordingVirtualInstrument> instrument;
    CVirtualScannerSettings* record = nullptr;
};

TEST_F(VirtualScannerSettingsTest, ANewRecordHoldsTheDefaultsAndNoChange) {
    LONG x = 0;
    LONG y = 0;
    record->GetFormat(x, y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 512);
    EXPECT_EQ(record->GetScanSpeed(), 400);
    EXPECT_EQ(record->GetZoom(), 1);
    EXPECT_EQ(record->GetScanDirection(), 1);
    EXPECT_EQ(record->GetSequentialScanMode(), 1);
    EXPECT_FALSE(record->GetUVShutter());
    EXPECT_FALSE(record->IsRoiScan());
    EXPECT_FALSE(record->IsChanged());
}

TEST_F(VirtualScannerSettingsTest, OnlyAChangedValueRaisesItsFlag) {
    // These three calls set the values a new record already has, so no flag may rise.
    record->SetFormat(512, 512);
    record->SetZoom(1);
    record->SetVisibleShutter(false);
    EXPECT_FALSE(record->IsChanged());

    // A change of one side is enough: 512 x 512 becomes 512 x 256 and raises the format flag, but
    // not the zoom flag.
    record->SetFormat(512, 256);
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eFormat));
    EXPECT_FALSE(record->IsCategoryChanged(CVirtualScannerSettings::eZoom));
    EXPECT_TRUE(record->IsChanged());
    record->ClearChangeFlags();
    EXPECT_FALSE(record->IsChanged());
    EXPECT_FALSE(record->IsCategoryChanged(CVirtualScannerSettings::eFormat));
}

TEST_F(VirtualScannerSettingsTest, TheRoiScanFlagOutlivesClearing) {
    record->EnableRoiScan(true);
    record->ClearChangeFlags();
    // IsChanged leaves the ROI scan flag out, so a record can report no change while that category
    // still reads as changed.
    EXPECT_FALSE(record->IsChanged());
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eRoiScan));
}

TEST_F(VirtualScannerSettingsTest, ARisingSpeedOrZoomIsClampedToWhatTheSpeedAllows) {
    Install();
    // At the default speed of 400 a zoom of 40 is cut to 32. A zoom of 16 then fits, but raising
    // the speed to 1000 cuts it to 4.
    record->SetZoom(40);
    EXPECT_EQ(record->GetZoom(), 32);
    record->SetZoom(16);
    record->SetScanSpeed(1000);
    EXPECT_EQ(record->GetZoom(), 4);
    // A falling speed never raises the zoom again.
    record->SetScanSpeed(200);
    EXPECT_EQ(record->GetZoom(), 4);
}

TEST_F(VirtualScannerSettingsTest, WithoutAnInstrumentZoomIsNotClampedAndCaptureAndApplyFail) {
    record->SetZoom(40);
    // The zoom limit comes from the instrument, so without one the value stays as given.
    EXPECT_EQ(record->GetZoom(), 40);
    // Clears the zoom flag, so that the check after the failed capture sees just what the capture
    // did.
    record->ClearChangeFlags();
    EXPECT_THROW(record->CaptureFromHardware(false), CLErrorPtr);
    EXPECT_FALSE(record->IsChanged());
    record->SetScanSpeed(500);
    EXPECT_THROW(record->ApplyChanged(true), CLErrorPtr);
    EXPECT_THROW(record->ApplyAll(true), CLErrorPtr);
    // Failed applies keep the flag, so the edit still counts as not applied.
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eScanSpeed));
    record->SetScanSpeed(400);
    EXPECT_EQ(record->GetScanSpeed(), 400);
}

TEST_F(VirtualScannerSettingsTest, CaptureCopiesTheInstrumentsValues) {
    Install();
    record->CaptureFromHardware(false);
    // The five shutters are read in the order of the instrument's list: true, false, true, false,
    // true.
    EXPECT_TRUE(record->GetUVShutter());
    EXPECT_FALSE(record->GetVisibleShutter());
    EXPECT_TRUE(record->GetMPShutter());
    EXPECT_FALSE(record->GetChaserUVShutter());
    EXPECT_TRUE(record->GetChaserVisibleShutter());
    EXPECT_EQ(record->GetScanSpeed(), 600);
    EXPECT_EQ(record->GetZoom(), 8);
    LONG x = 0;
    LONG y = 0;
    record->GetFormat(x, y);
    EXPECT_EQ(x, 1024);
    EXPECT_EQ(y, 256);
    EXPECT_EQ(record->GetScanDirection(), 2);
    EXPECT_TRUE(record->IsRoiScan());
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eScanSpeed));
    // The ROI scan state is taken as it is, not as an edit.
    EXPECT_FALSE(record->IsCategoryChanged(CVirtualScannerSettings::eRoiScan));

    // The values are equal this time, so no new flag could rise; it is the argument true that
    // clears those left by the first capture.
    record->CaptureFromHardware(true);
    EXPECT_FALSE(record->IsChanged());
}

TEST_F(VirtualScannerSettingsTest, EverySetScanDirectionAnnouncesTheRecord) {
    CUpdateLog log;
    // Direction 1 is already set, so no flag rises, yet the record is announced. With the change
    // to 2 the log holds 7 twice.
    record->SetScanDirection(1);
    EXPECT_FALSE(record->IsChanged());
    record->SetScanDirection(2);
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eScanDirection));
    EXPECT_EQ(log.ids, (std::vector<DWORD>{7, 7}));
}

TEST_F(VirtualScannerSettingsTest, SequentialMethodsAreFoundCaseAside) {
    // The list grows to Green, Red, green. Removing GREEN takes the first match and leaves Red,
    // green. Index 2 is then past the end and refused, and index 1 removes green.
    record->SetSequentialMethods({L"Green", L"Red"});
    record->AddSequentialMethod(L"green");
    EXPECT_TRUE(record->RemoveSequentialMethod(L"GREEN"));
    EXPECT_FALSE(record->RemoveSequentialMethod(L"Blue"));
    EXPECT_FALSE(record->RemoveSequentialMethodAt(2));
    EXPECT_EQ(record->GetSequentialMethods(), (std::vector<CString>{L"Red", L"green"}));
    EXPECT_TRUE(record->RemoveSequentialMethodAt(1));
    EXPECT_EQ(record->GetSequentialMethods(), std::vector<CString>{L"Red"});
    // Edits of the method list raise no change flag.
    EXPECT_FALSE(record->IsChanged());
}

} // namespace
