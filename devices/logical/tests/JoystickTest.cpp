/*
 * Tests how the joystick and the FCS placeholder device link to a driver, initialize and react to
 * a filter setting. Drivers are linked either directly with SetPhysicalDevice or through the
 * automation property, and both routes must have the same effect on the joystick's name. The two
 * devices differ on failure: a joystick without a driver ends in another state than an initialized
 * one, while the placeholder reaches its usual state even though it raises an error.
 */
#include "devices/logical/Joystick.h"
#include "automation/core/FilterSetting.h"
#include "devices/logical/FCSDevice.h"
#include "devices/logical/tests/StandFixture.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

using platform::com::testing::PutProperty;

namespace {

using Calls = std::vector<std::string>;
using JoystickTest = StandFixture;
using FCSDeviceTest = StandFixture;

// Writes the driver's dispatch pointer to the PhysicalDevice property, as an automation client
// would, and returns the result of that write.
HRESULT LinkThroughAutomation(CLogicalDevice& device, CDevice& driver) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    VARIANT value;
    value.vt = VT_DISPATCH;
    value.pdispVal = driver.GetDispatch();
    return PutProperty(dispatch.Get(), u"PhysicalDevice", value).hr;
}

TEST_F(JoystickTest, EveryLinkNamesItStageJoystick) {
    auto* stick = Add<CJoystick>(plain);
    auto* driver = Add<CTestJoystickDriver>(plain);
    stick->SetName(L"My stick");
    stick->SetPhysicalDevice(driver);
    EXPECT_EQ(stick->GetName(), L"Stage Joystick");

    // Renaming again keeps the next name check from passing on what the first link left behind.
    stick->SetName(L"My stick");
    EXPECT_EQ(LinkThroughAutomation(*stick, *driver), S_OK);
    EXPECT_EQ(stick->GetName(), L"Stage Joystick");
    EXPECT_EQ(ChoiceHandles(*stick), std::vector<LONG>{driver->GetHandle()});
}

TEST_F(JoystickTest, InitializesItsDriverWithoutReportingProgress) {
    CTestJoystickDriver* driver = nullptr;
    auto* stick = Linked<CJoystick>(driver);
    EXPECT_EQ(stick->GetState(), 129);
    // Created before both Initialize calls, so the empty check at the end covers the successful
    // and the failing one.
    InitProgress progress;
    stick->Initialize();
    EXPECT_EQ(stick->GetState(), 130);
    stick->DeInitialize();
    EXPECT_EQ(driver->m_calls, (Calls{"Initialize", "DeInitialize"}));

    auto* lone = Add<CJoystick>(plain);
    EXPECT_EQ(ErrorOf([&] { lone->Initialize(); })->code, E_HW_CONFIGERROR);
    // The failed attempt leaves 131, distinct from the 129 before Initialize and the 130 after
    // success.
    EXPECT_EQ(lone->GetState(), 131);
    EXPECT_TRUE(progress.texts.empty());
}

TEST_F(JoystickTest, AppliesNoSettingWhileThePlaceholderAppliesAny) {
    CFilterSetting setting;
    CInstrumentSettingsMask mask;
    mask.Initialize();
    EXPECT_FALSE(Add<CJoystick>(plain)->LoadFilterSetting(setting, mask));
    EXPECT_TRUE(Add<CFCSDevice>(plain)->LoadFilterSetting(setting, mask));
}

TEST_F(FCSDeviceTest, StaysInitializedWhenItsInitializationFindsNoDriver) {
    auto* fcs = Add<CFCSDevice>(plain);
    EXPECT_TRUE(ChoiceHandles(*fcs).empty());
    EXPECT_EQ(fcs->GetState(), 60);
    InitProgress progress;
    EXPECT_EQ(ErrorOf([&] { fcs->Initialize(); })->code, E_HW_PERFORMACTIONERROR);
    // The state moves from 60 to 61 despite the error, the same value the linked device reaches
    // below without one.
    EXPECT_EQ(fcs->GetState(), 61);
    EXPECT_TRUE(progress.texts.empty());

    // Any driver set through automation avoids the error and names the placeholder.
    auto* other = Add<CFCSDevice>(plain);
    EXPECT_EQ(LinkThroughAutomation(*other, *driver), S_OK);
    EXPECT_EQ(other->GetName(), L"FCS Device (Placeholder)");
    other->Initialize();
    EXPECT_EQ(other->GetState(), 61);
    // The link alone satisfies the placeholder; its Initialize passes no call on to the driver.
    EXPECT_TRUE(driver->m_calls.empty());
}

} // namespace
