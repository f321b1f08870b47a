/*
 * Drives the logical shutter, AOTF crystal and pinhole and checks what reaches the test drivers
 * that the fixture links to them. Expectations compare the driver's recorded calls, the returned
 * values and states, and the bus messages. Initialize is the dividing line in many tests: before
 * it a device refuses or answers with fallback values such as 0 or -1, after it the calls go
 * through. The drivers are steered through members such as m_type, m_devMax and m_refusals, which
 * have to be set before the call they should influence. The last test sends the whole tree through
 * a file.
 */
#include "automation/core/FilterSetting.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/Objective.h"
#include "devices/logical/tests/LightPathFixture.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

using platform::com::testing::GetProperty;

namespace {

using Calls = std::vector<std::string>;
using ShutterTest = LightPathFixture;
using CrystalTest = LightPathFixture;
using PinholeTest = LightPathFixture;

TEST_F(ShutterTest, StartsAndEndsClosedInManualMode) {
    // Opening before Initialize throws and never reaches the driver: the call list checked further
    // down starts with "Initialize", not with "Open".
    EXPECT_EQ(ErrorOf([&] { shutter->Open(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(shutter->GetState(), 63);
    shutter->Initialize();
    EXPECT_EQ(shutter->GetState(), 64);
    shutter->Open();
    shutter->SetAutoOn();
    EXPECT_EQ(shutter->GetTotalDelay(), 42);
    shutter->DeInitialize();
    // Initialize and DeInitialize both expand to three driver calls, and each switches automatic
    // mode off before closing. The shutter is therefore closed in manual mode at both ends,
    // although the test left it open with automatic mode on.
    EXPECT_EQ(shutterDriver->m_calls, (Calls{"Initialize", "SetAutoOff", "Close", "Open", "SetAutoOn",
                                             "SetAutoOff", "Close", "DeInitialize"}));
    EXPECT_EQ(ErrorOf([&] { Add<CShutter>(plain)->Initialize(); })->code, E_HW_CONFIGERROR);
}

TEST_F(ShutterTest, NumbersFollowTheDriversType) {
    for (LONG type = 0; type <= 6; ++type) {
        shutterDriver->m_type = type;
        // Indexed by the driver's type: types 0 and 2 trade places (3 and 1), 1 gives 2, 3 to 5
        // give 4 to 6, and type 6 falls back to 0.
        const LONG expected[] = {3, 2, 1, 4, 5, 6, 0};
        EXPECT_EQ(shutter->GetShutterNumber(), expected[type]) << type;
    }
    // Linked to a plain driver, which is no shutter driver, the shutter has no type to translate
    // and reports 0.
    auto* other = Add<CShutter>(plain);
    other->SetPhysicalDevice(plain);
    EXPECT_EQ(other->GetShutterNumber(), 0);
}

TEST_F(CrystalTest, ForwardsOnlyWhileItHoldsItsDriver) {
    EXPECT_EQ(crystal->GetCrystalNumber(), 0);
    EXPECT_EQ(crystal->GetChannelCount(), 0);
    // Without Initialize the setters are dropped without an error: SetLine and ClearChannel return
    // false, SetTemperature just returns, and the driver's call list stays empty.
    EXPECT_FALSE(crystal->SetLine(1, 2, 1));
    EXPECT_FALSE(crystal->ClearChannel(2));
    EXPECT_EQ(crystal->GetTemperatureSensor(), 0);
    EXPECT_EQ(crystal->GetSwitchingTime(), 0);
    crystal->SetTemperature(25.0);
    EXPECT_TRUE(crystalDriver->m_calls.empty());
    EXPECT_EQ(crystal->GetState(), 141);

    crystal->Initialize();
    EXPECT_EQ(crystal->GetState(), 142);
    EXPECT_EQ(crystal->GetCrystalNumber(), 2);
    EXPECT_EQ(crystal->GetChannelCount(), 8);
    EXPECT_TRUE(crystal->SetLine(1, 2, 1));
    // The refused line is still passed on, as "SetLine 1 2 3" in the call list shows, so a false
    // result after Initialize does not mean that the driver was not asked.
    EXPECT_FALSE(crystal->SetLine(1, 2, 3));
    EXPECT_EQ(crystal->GetSwitchingTime(), 40);
    crystal->SetTemperature(31.0);
    EXPECT_EQ(crystalDriver->m_calls,
              (Calls{"Initialize", "SetLine 1 2 1", "SetLine 1 2 3", "SetTemperature 31"}));

    CAOTFCrystal copy;
    Load(copy, Store(*crystal));
    EXPECT_EQ(copy.GetPhysicalDeviceName(), crystalDriver->GetName());
    std::vector<BYTE> newer = Store(*crystal);
    // The unchanged bytes loaded a moment ago. Raising the first one to 1 is enough for Load to
    // reject the data with an error instead of reading on.
    newer[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(copy, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(CrystalTest, ChoicesListTheCrystalDrivers) {
    VARIANT variant;
    crystal->GetPhysicalDeviceChoices(&variant);
    CPropertyChoices choices;
    choices.SetFromVariant(variant);
    // The tree also holds plain, detector, AOTF, shutter and linear drivers, so a single entry
    // shows that the list is filtered by the kind of driver.
    ASSERT_EQ(choices.GetSize(), 1);
    EXPECT_EQ(choices.GetAt(0).GetValue(), crystalDriver->GetHandle());
}

TEST_F(PinholeTest, RangesComeFromTheDriverOnceInitialized) {
    EXPECT_EQ(pinhole->GetDevMin(), -1);
    EXPECT_EQ(pinhole->GetDevMax(), -1);
    EXPECT_EQ(pinhole->GetPhysicalMin(), -1.0);
    EXPECT_EQ(pinhole->GetPhysicalMax(), -1.0);
    EXPECT_TRUE(pinhole->GetUnit().IsEmpty());
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(pinhole->QueryDispatch(dispatch.Put()), S_OK);
    // The automation properties already give the driver's range here, while the C++ getters above
    // still answer -1 because Initialize has not run.
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PositionDevMax").result.lVal, 255);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"PositionMax").result.dblVal, 600e-6);
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"PositionMin_Unit").result.bstrVal), L"m");
    CComPtr<IDispatch> lone;
    ASSERT_EQ(Add<CPinhole>(plain)->QueryDispatch(lone.Put()), S_OK);
    EXPECT_EQ(GetProperty(lone.Get(), u"PositionDevMin").result.lVal, -1);
    EXPECT_EQ(GetProperty(lone.Get(), u"PositionMin").result.dblVal, -1.0);
    EXPECT_EQ(platform::BstrToWide(GetProperty(lone.Get(), u"PositionMax_Unit").result.bstrVal), L"???");

    LightPathMessages messages;
    pinhole->Initialize();
    // Initialize sends the motor to position 0, and it does so without a bus message.
    EXPECT_EQ(pinholeDriver->m_calls, (Calls{"Initialize", "MoveTo 0"}));
    EXPECT_TRUE(messages.received.empty());
    EXPECT_EQ(pinhole->GetDevMax(), 255);
    EXPECT_EQ(pinhole->GetDevDirection(), 1);
    // The 255 steps span 20e-6 to 600e-6 m, which makes 580e-6 / 255 or about 2.27e-6 m per step.
    EXPECT_DOUBLE_EQ(pinhole->GetResolution(), 580e-6 / 255);
    pinhole->SetPosition(100, true);
    EXPECT_EQ(pinhole->GetPosition(), 100);
    // Both ends of the range are allowed, so 255 would still pass and 256 is the first value
    // refused. The error text names the device, the value and the range.
    const auto error = ErrorOf([&] { pinhole->SetPosition(256, true); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Pinhole 0: Position = 256 is not in [0, 255]");
    pinhole->SetMagnification(4.5);
    pinhole->SetMagnification(5.0);
    EXPECT_EQ(messages.received, (Calls{"Pinhole", "Pinhole"}));
}

TEST_F(PinholeTest, AiryUnitsFollowTheObjective) {
    pinhole->Initialize();
    CObjective objective;
    objective.SetNumericalAperture(0.8);
    objective.SetMagnification(40.0);
    EXPECT_NEAR(pinhole->GetAiryDiscSize(&objective), 159.21e-6, 1e-10);
    // One Airy unit is 159.21e-6 m here. Less the 20e-6 m of position 0 that leaves 139.21e-6, and
    // 139.21 / 580 * 255 = 61.2 gives step 61.
    EXPECT_EQ(pinhole->AiryToDev(1.0, &objective), 61);
    // Ten units would need about 1592e-6 m, beyond the widest opening, so the result is limited to
    // 255 rather than refused.
    EXPECT_EQ(pinhole->AiryToDev(10.0, &objective), 255);
    EXPECT_NEAR(pinhole->DevToAiry(255, &objective), 600.0 / 159.21, 1e-3);
    // With no objective there is no disc size: AiryToDev answers with the widest position and
    // DevToAiry with -1. A zero aperture also yields -1, whereas a zero magnification throws.
    EXPECT_EQ(pinhole->AiryToDev(1.0, nullptr), 255);
    EXPECT_EQ(pinhole->DevToAiry(10, nullptr), -1.0);
    objective.SetNumericalAperture(0.0);
    EXPECT_EQ(pinhole->GetAiryDiscSize(&objective), -1.0);
    objective.SetNumericalAperture(0.8);
    objective.SetMagnification(0.0);
    EXPECT_EQ(ErrorOf([&] { pinhole->DevToAiry(10, &objective); })->code, E_DIVBYZERO);

    EXPECT_DOUBLE_EQ(pinhole->DevToPhysical(255), 600e-6);
    EXPECT_EQ(pinhole->PhysicalToDev(20e-6), 0);
    // Unlike AiryToDev, PhysicalToDev does not limit its argument: 601e-6 lies above the 600e-6
    // maximum and throws.
    EXPECT_EQ(ErrorOf([&] { pinhole->PhysicalToDev(601e-6); })->code, E_VAL_OUTOFRANGE);
    // A maximum of 0 leaves a range without any steps, so conversion and direction would both
    // divide by zero and throw instead.
    pinholeDriver->m_devMax = 0;
    EXPECT_EQ(ErrorOf([&] { pinhole->DevToPhysical(0); })->code, E_DIVBYZERO);
    EXPECT_EQ(ErrorOf([&] { pinhole->GetDevDirection(); })->code, E_DIVBYZERO);
}

TEST_F(PinholeTest, ASettingMovesToTheRecordedPositionWithinTheRange) {
    CInstrumentSettingsMask mask;
    mask.Initialize();
    CFilterSetting setting;
    // Builds a record that addresses the pinhole by object name, class name and attribute; only
    // the value differs between calls.
    auto record = [&](double value) {
        CFilterSettingRecord position;
        position.m_csObjectName = pinhole->GetName();
        position.m_csClassName = L"CPinhole";
        position.m_csAttribute = L"Position";
        position.m_Variant = COleVariant(value);
        return position;
    };
    setting.AddRecord(record(std::numeric_limits<double>::infinity()));
    setting.AddRecord(record(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(pinhole->LoadFilterSetting(setting, mask));
    pinhole->Initialize();
    EXPECT_FALSE(pinhole->LoadFilterSetting(setting, mask));
    // The infinite and NaN records stay in the setting, so this load also shows that they are
    // passed over in favour of the finite one. Positions are recorded in metres: 1.0 is far above
    // 600e-6 and ends at step 255.
    setting.AddRecord(record(1.0));
    LightPathMessages messages;
    EXPECT_TRUE(pinhole->LoadFilterSetting(setting, mask));
    EXPECT_EQ(pinhole->GetPosition(), 255);
    EXPECT_EQ(messages.received, (Calls{"Pinhole"}));
    // The pinhole already stands at 255, so loading the same setting again has nothing to move and
    // returns false.
    EXPECT_FALSE(pinhole->LoadFilterSetting(setting, mask));
    mask.SetGroup(CInstrumentSettingsMask::kGroupPinhole, false);
    // Moves the pinhole away from 255 first. Otherwise the false below could come from an
    // unchanged position instead of from the group that is switched off.
    pinhole->SetPosition(3, false);
    EXPECT_FALSE(pinhole->LoadFilterSetting(setting, mask));
    CFilterSetting saved;
    pinhole->SaveFilterSetting(saved, mask);
    EXPECT_TRUE(saved.empty());
}

TEST_F(PinholeTest, WaitingAsksTheMotorAtMost300Times) {
    EXPECT_TRUE(Add<CPinhole>(plain)->IsMotorReady(0));
    EXPECT_TRUE(CMotorState().IsMotorReady(0));
    EXPECT_TRUE(CMotorState().IsMotorReady(-1));
    EXPECT_TRUE(CMotorState().IsMotorReady(INT_MAX));

    // The two refusals are spread over both calls: IsMotorReady uses up the first, WaitUntilReady
    // meets the second and gets its yes on the third question. The 500 is not handed on; the
    // driver sees a timeout of 0.
    pinholeDriver->m_refusals = 2;
    EXPECT_FALSE(pinhole->IsMotorReady(500));
    EXPECT_EQ(pinholeDriver->m_lastTimeout, 0);
    EXPECT_TRUE(pinhole->WaitUntilReady());
    EXPECT_EQ(pinholeDriver->m_questions, 3);

    pinholeDriver->m_questions = 0;
    // Exactly as many refusals as the limit, so the wait gives up after question 300 without
    // having seen a ready motor.
    pinholeDriver->m_refusals = 300;
    EXPECT_FALSE(pinhole->WaitUntilReady());
    EXPECT_EQ(pinholeDriver->m_questions, 300);
}

TEST_F(PinholeTest, ADeInitializationEndsAWaitAtOnce) {
    pinhole->Initialize();
    // With a motor that never gets ready the wait would run to its limit of 300 questions;
    // stopping at 2 can only come from the DeInitialize in the callback.
    pinholeDriver->m_refusals = INT_MAX;
    pinholeDriver->m_onQuestion = [&](int question) {
        if (question == 2)
            pinhole->DeInitialize();
    };
    EXPECT_FALSE(pinhole->WaitUntilReady());
    EXPECT_EQ(pinholeDriver->m_questions, 2);
    EXPECT_EQ(pinhole->GetState(), 27);
    // A later wait is not cut short.
    pinholeDriver->m_questions = 0;
    // Three refusals followed by a yes make four questions.
    pinholeDriver->m_refusals = 3;
    EXPECT_TRUE(pinhole->WaitUntilReady());
    EXPECT_EQ(pinholeDriver->m_questions, 4);
}

TEST_F(PinholeTest, ATreeFileKeepsEveryLightPathDevice) {
    aotf->put_UVThreshold(380);
    CDeviceTreeContainer loaded;
    ASSERT_TRUE(SaveAndReload(loaded));
    auto* loadedAotf = dynamic_cast<CAotf*>(loaded.FindByName(aotf->GetName()));
    ASSERT_TRUE(loadedAotf);
    EXPECT_EQ(loadedAotf->GetUVThreshold(), 380);
    // SaveAndReload compares list order, class, name, ID and driver link but not the parents, so
    // the crystal's place below the AOTF is checked here.
    EXPECT_EQ(loaded.GetParent(loaded.FindByName(crystal->GetName())), loadedAotf);
    loaded.DeleteAllDevices();

    for (const wchar_t* name : {L"CAotf", L"CAOTFCrystal", L"CShutter", L"CPinhole"}) {
        const CDeviceOwner created = CreateDeviceByClassName(name);
        ASSERT_TRUE(created) << name;
        EXPECT_EQ(created->GetClassName(), CString(name));
    }
}

} // namespace
