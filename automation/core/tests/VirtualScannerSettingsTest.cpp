#include "automation/core/VirtualScannerSettings.h"

#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

class CFakeInstrument : public IVirtualScannerInstrument {
public:
    bool IsUVShutterOpen() const override { return true; }
    bool IsVisibleShutterOpen() const override { return false; }
    bool IsMPShutterOpen() const override { return true; }
    bool IsChaserUVShutterOpen() const override { return false; }
    bool IsChaserVisibleShutterOpen() const override { return true; }
    LONG GetScanSpeed() const override { return speed; }
    void GetScanFormat(LONG& x, LONG& y) const override {
        x = 1024;
        y = 256;
    }
    LONG GetZoom() const override { return zoom; }
    // Faster speeds allow less zoom.
    LONG GetMaxZoom(LONG atSpeed) const override { return atSpeed >= 800 ? 4 : 32; }
    LONG GetScanDirection() const override { return 2; }
    bool IsRoiScan() const override { return true; }

    LONG speed = 600;
    LONG zoom = 8;
};

class CUpdateLog : public CLSubscriber {
public:
    CUpdateLog() { Subscribe(typeid(TM_Virtual_Scan_Update), kSubscribeDirect); }
    void OnMessage(CLSubscriptive* message) override {
        ids.push_back(static_cast<TM_Virtual_Scan_Update*>(message)->GetId());
    }
    std::vector<DWORD> ids;
};

class VirtualScannerSettingsTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        record = new CVirtualScannerSettings(7);
    }
    void TearDown() override {
        record->Release();
        CVirtualScannerSettings::SetInstrument(nullptr);
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }
    void Install() { CVirtualScannerSettings::SetInstrument(&instrument); }

    CFakeInstrument instrument;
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
    record->SetFormat(512, 512);
    record->SetZoom(1);
    record->SetVisibleShutter(false);
    EXPECT_FALSE(record->IsChanged());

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
    EXPECT_FALSE(record->IsChanged());
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eRoiScan));
}

TEST_F(VirtualScannerSettingsTest, ARisingSpeedOrZoomIsClampedToWhatTheSpeedAllows) {
    Install();
    record->SetZoom(40);
    EXPECT_EQ(record->GetZoom(), 32);
    record->SetZoom(16);
    record->SetScanSpeed(1000);
    EXPECT_EQ(record->GetZoom(), 4);
    // A falling speed never raises the zoom again.
    record->SetScanSpeed(200);
    EXPECT_EQ(record->GetZoom(), 4);
}

TEST_F(VirtualScannerSettingsTest, WithoutAnInstrumentZoomIsNotClampedAndCaptureChangesNothing) {
    record->SetZoom(40);
    EXPECT_EQ(record->GetZoom(), 40);
    record->ClearChangeFlags();
    record->CaptureFromHardware(false);
    EXPECT_FALSE(record->IsChanged());
    EXPECT_EQ(record->GetScanSpeed(), 400);
}

TEST_F(VirtualScannerSettingsTest, CaptureCopiesTheInstrumentsValues) {
    Install();
    record->CaptureFromHardware(false);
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

    record->CaptureFromHardware(true);
    EXPECT_FALSE(record->IsChanged());
}

TEST_F(VirtualScannerSettingsTest, EverySetScanDirectionAnnouncesTheRecord) {
    CUpdateLog log;
    record->SetScanDirection(1);
    EXPECT_FALSE(record->IsChanged());
    record->SetScanDirection(2);
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eScanDirection));
    EXPECT_EQ(log.ids, (std::vector<DWORD>{7, 7}));
}

TEST_F(VirtualScannerSettingsTest, SequentialMethodsAreFoundCaseAside) {
    record->SetSequentialMethods({L"Green", L"Red"});
    record->AddSequentialMethod(L"green");
    EXPECT_TRUE(record->RemoveSequentialMethod(L"GREEN"));
    EXPECT_FALSE(record->RemoveSequentialMethod(L"Blue"));
    EXPECT_FALSE(record->RemoveSequentialMethodAt(2));
    EXPECT_EQ(record->GetSequentialMethods(), (std::vector<CString>{L"Red", L"green"}));
    EXPECT_TRUE(record->RemoveSequentialMethodAt(1));
    EXPECT_EQ(record->GetSequentialMethods(), std::vector<CString>{L"Red"});
    EXPECT_FALSE(record->IsChanged());
}

} // namespace
