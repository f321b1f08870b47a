/*
 * Drives a CRotator through a test driver that records its position, covering unit conversion,
 * moves, stored settings and set-up errors. The fixture links the two but leaves the rotator
 * uninitialized, so a test calls Initialize itself when it needs limits. Angles go in through the
 * rotator and come out as steps in the driver's m_position, while position announcements collect
 * in messages. Tests also change the driver's limits midway and expect the rotator to follow them
 * without a new Initialize.
 */
#include "devices/logical/Rotator.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "devices/logical/tests/TestScanPath.h"
#include "devices/logical/tests/TestSpectralDevices.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class RotatorTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        // The subscription is optional so that it can start after the base SetUp and end before
        // the base TearDown, instead of living as long as the fixture object.
        messages.emplace();
        rotatorDriver = Add<CTestRotatorDriver>(plain);
        rotator = Add<CRotator>(plain);
        rotator->SetPhysicalDevice(rotatorDriver);
        mask.Initialize();
        mask.SetGroup(CInstrumentSettingsMask::kGroupRotator, true);
    }
    void TearDown() override {
        messages.reset();
        LogicalDeviceFixture::TearDown();
    }

    // Builds a record by hand so that a test can load angles the rotator could never have saved.
    // Class name, object name and attribute together address the rotator's angle.
    CFilterSettingRecord AngleRecord(double angle) const {
        CFilterSettingRecord record;
        record.m_csClassName = L"CRotator";
        record.m_csObjectName = rotator->GetName();
        record.m_csAttribute = L"Scan Rotation";
        record.m_Variant = COleVariant(angle);
        return record;
    }

    CTestRotatorDriver* rotatorDriver = nullptr;
    CRotator* rotator = nullptr;
    CInstrumentSettingsMask mask;
    std::optional<SpectralMessages> messages;
};

TEST_F(RotatorTest, BeforeInitializationTheLimitsAreUnknown) {
    EXPECT_EQ(rotator->GetDevMin(), -1);
    EXPECT_EQ(rotator->GetDevMax(), -1);
    EXPECT_EQ(rotator->GetAngleMin(), -1.0);
    EXPECT_EQ(rotator->GetAngleMax(), -1.0);
    EXPECT_EQ(rotator->GetAngleUnit(), CString());
    // Both device limits read -1, so the device span is -1 - (-1) = 0 and neither the scale nor
    // the sign can be worked out.
    EXPECT_EQ(ErrorOf([&] { rotator->GetAnglePerDevUnit(); })->code, E_DIVBYZERO);
    EXPECT_EQ(ErrorOf([&] { rotator->GetDirectionSign(); })->code, E_DIVBYZERO);
    EXPECT_EQ(ErrorOf([&] { rotator->SetDevPosition(0, true); })->code, E_HW_PERFORMACTIONERROR);
    // Nothing to save from a rotator that cannot tell its position.
    CFilterSetting setting;
    EXPECT_EQ(ErrorOf([&] { rotator->SaveFilterSetting(setting, mask); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_TRUE(setting.empty());
    // Without a driver in use there is nothing to wait for, so the motor counts as ready.
    EXPECT_TRUE(rotator->IsMotorReady(0));
}

TEST_F(RotatorTest, AnglesMapOntoStepsWhicheverWayTheDriverCounts) {
    rotator->Initialize();
    EXPECT_EQ(rotator->GetAngleUnit(), CString(L"°"));
    // 360 degrees over 3600 steps gives 0.1 degree per step, with step 1800 at angle 0.
    EXPECT_DOUBLE_EQ(rotator->GetAnglePerDevUnit(), 0.1);
    EXPECT_EQ(rotator->GetDirectionSign(), 1);
    EXPECT_EQ(rotator->DevToPhysicalAngle(1800), 0.0);
    EXPECT_EQ(rotator->PhysicalToDevAngle(0.0), 1800);
    EXPECT_EQ(rotator->PhysicalToDevAngle(-180.0), 0);
    EXPECT_EQ(rotator->PhysicalToDevAngle(180.0), 3600);
    // Rounding goes to the nearest step: 0.04 degrees is step 1800.4 and gives 1800, while 0.05 is
    // step 1800.5 and gives 1801.
    EXPECT_EQ(rotator->PhysicalToDevAngle(0.04), 1800);
    EXPECT_EQ(rotator->PhysicalToDevAngle(0.05), 1801);
    EXPECT_EQ(ErrorOf([&] { rotator->DevToPhysicalAngle(3601); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(ErrorOf([&] { rotator->PhysicalToDevAngle(180.5); })->code, E_VAL_OUTOFRANGE);

    // A driver may count downwards. Its minimum step is then the larger number, so the range check
    // has to order the two limits before comparing: 3600 is inside and -1 outside.
    rotatorDriver->m_devMin = 3600;
    rotatorDriver->m_devMax = 0;
    EXPECT_EQ(rotator->GetDirectionSign(), -1);
    EXPECT_EQ(rotator->DevToPhysicalAngle(3600), -180.0);
    EXPECT_EQ(rotator->DevToPhysicalAngle(0), 180.0);
    EXPECT_TRUE(rotator->IsDevInRange(3600));
    EXPECT_FALSE(rotator->IsDevInRange(-1));

    // The simulated rotator's steps miss 0 by a quarter step: the step nearest 0 reads 0, its
    // neighbours their own angles.
    rotatorDriver->m_devMin = -533;
    rotatorDriver->m_devMax = 5333;
    rotatorDriver->m_angleMin = -10.0;
    rotatorDriver->m_angleMax = 100.0;
    // One step is 110 / 5866 = 0.01875 degrees, which puts angle 0 at step 0.27. Step 0 really
    // lies at about -0.005 degrees but is reported as exactly 0.
    EXPECT_EQ(rotator->PhysicalToDevAngle(0.0), 0);
    EXPECT_EQ(rotator->DevToPhysicalAngle(0), 0.0);
    EXPECT_NEAR(rotator->DevToPhysicalAngle(1), 0.0136, 1e-4);
    EXPECT_NEAR(rotator->DevToPhysicalAngle(-1), -0.0239, 1e-4);
}

TEST_F(RotatorTest, AMovePublishesOnlyWhenAsked) {
    rotator->Initialize();
    rotator->SetDevPosition(900, false);
    EXPECT_EQ(rotatorDriver->m_position, 900);
    EXPECT_TRUE(messages->received.empty());
    rotator->SetDevPosition(1000, true);
    EXPECT_EQ(messages->received, (std::vector<std::string>{"Rotator"}));
    // The range is checked before the driver is told, so a refused move leaves the last position,
    // 1000, in place.
    EXPECT_EQ(ErrorOf([&] { rotator->SetDevPosition(3601, true); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(rotatorDriver->m_position, 1000);
}

TEST_F(RotatorTest, SettingsKeepTheAngleClampedIntoTheRange) {
    rotator->Initialize();
    rotator->SetDevPosition(2700, false);
    CFilterSetting saved;
    rotator->SaveFilterSetting(saved, mask);
    const std::vector<CFilterSettingRecord> records = saved.FindRecords(L"CRotator" + rotator->GetName());
    ASSERT_EQ(records.size(), 2u);
    double angle = 0.0;
    records[0].m_Variant.GetAsDouble(angle);
    // Step 2700 lies 900 steps above the middle, and 900 x 0.1 = 90 degrees.
    EXPECT_EQ(angle, 90.0);
    EXPECT_EQ(records[1].m_csAttribute, CString(L"Rotation Direction"));
    EXPECT_EQ(records[1].m_Variant.lVal, 1);

    // The same angle moves nothing.
    EXPECT_FALSE(rotator->LoadFilterSetting(saved, mask));
    EXPECT_TRUE(messages->received.empty());

    CFilterSetting beyond;
    // Loading clamps where a direct conversion would throw: 200 degrees becomes 180 and lands on
    // step 3600, and -1000 becomes -180 and lands on step 0.
    beyond.AddRecord(AngleRecord(200.0));
    EXPECT_TRUE(rotator->LoadFilterSetting(beyond, mask));
    EXPECT_EQ(rotatorDriver->m_position, 3600);
    EXPECT_EQ(messages->received, (std::vector<std::string>{"Rotator"}));
    CFilterSetting below;
    below.AddRecord(AngleRecord(-1000.0));
    EXPECT_TRUE(rotator->LoadFilterSetting(below, mask));
    EXPECT_EQ(rotatorDriver->m_position, 0);

    mask.SetGroup(CInstrumentSettingsMask::kGroupRotator, false);
    // The saved 90 degrees would move the rotator to step 2700, but with its group switched off
    // the setting is ignored and the position stays 0.
    EXPECT_FALSE(rotator->LoadFilterSetting(saved, mask));
    EXPECT_EQ(rotatorDriver->m_position, 0);
}

// Reports system type 5, the one for which the rotator is expected to turn the other way.
class TurnedOverScanCtrlDriver : public CTestScanCtrlDriver {
public:
    LONG GetSystemType() override { return 5; }
};

TEST_F(RotatorTest, TheTurnedOverSystemRotatesTheOtherWay) {
    rotator->Initialize();
    EXPECT_EQ(rotator->GetRotationDirection(), 1);
    rotator->DeInitialize();
    auto* scanCtrl = Add<CScanCtrlUnit>(plain);
    scanCtrl->SetPhysicalDevice(Add<TurnedOverScanCtrlDriver>(plain));
    scanCtrl->Initialize();
    // The scan control unit is initialized and activated before the rotator starts again, so its
    // system type can already be found when the direction is determined.
    container.SetActivated(scanCtrl, true);
    rotator->Initialize();
    EXPECT_EQ(rotator->GetRotationDirection(), -1);
}

TEST_F(RotatorTest, InitializationNeedsALinearDriver) {
    auto* unlinked = Add<CRotator>(plain);
    EXPECT_EQ(ErrorOf([&] { unlinked->Initialize(); })->code, E_HW_CONFIGERROR);
    // The fixture's general driver is linked but offers no linear positioning, which fails with
    // the same code as having no driver at all. The failure also shows in the error flag and in
    // the state, base + 2 instead of base + 1.
    unlinked->SetPhysicalDevice(driver);
    EXPECT_EQ(ErrorOf([&] { unlinked->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(unlinked->HasError());
    EXPECT_FALSE(unlinked->IsInitialized());
    EXPECT_EQ(unlinked->GetState(), CRotator::kStateBase + 2);

    rotator->Initialize();
    EXPECT_EQ(rotator->GetState(), CRotator::kStateBase + 1);
    // The driver refuses once, and the rotator reports that as not ready instead of throwing.
    rotatorDriver->m_refusals = 1;
    EXPECT_FALSE(rotator->IsMotorReady(100));
    EXPECT_EQ(rotatorDriver->m_lastTimeout, 0);
    rotator->DeInitialize();
    EXPECT_FALSE(rotator->IsInitialized());
    // DeInitialize takes the limits back to unknown although the driver is still linked.
    EXPECT_EQ(rotator->GetDevMin(), -1);
}

} // namespace
