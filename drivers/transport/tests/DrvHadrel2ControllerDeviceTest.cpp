/*
 * Checks the common base of the sub-devices that work through a generation-2 controller, using a
 * minimal sub-device on a recording controller. The sub-device starts the linked controller, takes
 * its command channel and from then on depends on its state. The cases take that link through
 * start, stop, a wrong class, no controller, removal and replacement, and then through the record
 * and the automation property. A missing channel shows as a null pointer, as a motor state of -100
 * or as a thrown error, depending on the call.
 */
#include "drivers/transport/DrvHadrel2ControllerDevice.h"

#include "devices/framework/PropertyChoices.h"
#include "drivers/transport/tests/Hadrel2TestController.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

// A sub-device of the generation-2 controller as the family's drivers derive it.
class CTestHadrel2Device : public CDrvHadrel2ControllerV2Device {
    DECLARE_SERIAL(CTestHadrel2Device)
public:
    // The description forms the front of the device name: Test Motor becomes Test Motor (Hadrel2).
    CString GetDescription() const override { return L"Test Motor"; }
};
IMPLEMENT_SERIAL(CTestHadrel2Device, CDrvHadrel2ControllerV2Device, 0)

// A controller of another class.
class CTestOtherController : public CPhysicalDevice {
    // It can be linked like any controller but adds no command interface, so the sub-device finds
    // no channel in it.
    DECLARE_SERIAL(CTestOtherController)
};
IMPLEMENT_SERIAL(CTestOtherController, CPhysicalDevice, 0)

class DrvHadrel2ControllerDeviceTest : public Hadrel2SubDeviceTest {
protected:
    void SetUp() override {
        Hadrel2SubDeviceTest::SetUp();
        // The bar is replaced by the device name, which lets a test compare the complete error
        // text.
        CLMessageTable::Set(E_HW_CONFIGERROR, L"| has no controller");
        device = AddSubDevice<CTestHadrel2Device>();
    }
    CTestHadrel2Device* device = nullptr;
};

TEST_F(DrvHadrel2ControllerDeviceTest, InitialisesTheControllerFirstAndFollowsItsState) {
    EXPECT_EQ(device->GetName(), CString(L"Test Motor (Hadrel2)"));
    EXPECT_EQ(device->GetMotorState(2), -100);
    EXPECT_TRUE(controller->sent.empty());
    // Even the check that does not throw on its own state needs the channel.
    EXPECT_EQ(ErrorOf([&] { device->CheckInitialized(true); })->code, E_HW_PERFORMACTIONERROR);

    device->Initialize();
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_TRUE(device->IsInitialized());
    EXPECT_EQ(device->GetCommandChannel(), static_cast<IDrvHadrel2CtrlV1*>(controller));
    controller->replies["mstate 2"] = "3";
    EXPECT_EQ(device->GetMotorState(2), 3);
    // -100 means that the state is unknown, either for lack of a channel or because the reply is
    // not a number. A caller cannot tell the two apart from the value.
    controller->replies["mstate 2"] = "moving";
    EXPECT_EQ(device->GetMotorState(2), -100);

    // Only the controller stops here, yet the sub-device no longer counts as initialised. Its own
    // Initialize brings it back.
    controller->DeInitialize();
    EXPECT_FALSE(device->IsInitialized());
    device->Initialize();
    EXPECT_TRUE(device->IsInitialized());
    device->DeInitialize();
    EXPECT_EQ(device->GetCommandChannel(), nullptr);
    EXPECT_EQ(device->GetMotorState(2), -100);
}

TEST_F(DrvHadrel2ControllerDeviceTest, AControllerOfAnotherClassGivesNoChannel) {
    auto* other = Add<CTestOtherController>(root);
    device->SetController(other);
    // The start does not throw for a controller of the wrong class; the error comes with the first
    // CheckInitialized.
    device->Initialize();
    EXPECT_EQ(device->GetCommandChannel(), nullptr);
    EXPECT_EQ(ErrorOf([&] { device->CheckInitialized(false); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(device->GetMotorState(0), -100);
}

TEST_F(DrvHadrel2ControllerDeviceTest, WithoutAControllerTheStartFailsAndMarksTheError) {
    device->SetController(nullptr);
    const auto error = ErrorOf([&] { device->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_CONFIGERROR);
    EXPECT_EQ(error->text, L"Test Motor (Hadrel2) has no controller");
    EXPECT_FALSE(device->IsInitialized());
    // Besides throwing, the failed start leaves the error mark on the device.
    EXPECT_TRUE(device->HasError());
}

TEST_F(DrvHadrel2ControllerDeviceTest, ARemovedControllerIsFoundAgainByName) {
    device->Initialize();
    // The name is copied before the removal because it is read from the controller itself. The
    // sub-device keeps that name as its link, so it finds nothing at first and later accepts a
    // different object that carries it.
    const CString name = controller->GetName();
    GetDeviceTreeContainer()->RemoveDevice(controller);
    EXPECT_EQ(device->GetController(), nullptr);
    EXPECT_FALSE(device->IsInitialized());
    auto* replacement = Add<CRecordingHadrel2Controller>(root);
    replacement->SetName(name);
    EXPECT_EQ(device->GetController(), replacement);
}

TEST_F(DrvHadrel2ControllerDeviceTest, TheRecordNestsTheBaseFormAndReadsTheFormWithoutIt) {
    const std::vector<BYTE> stored = Store(*device);
    ASSERT_GE(stored.size(), 8u);
    // These are two little-endian words: version 1 of this class's record, then version 0 of the
    // nested base record.
    EXPECT_EQ(std::vector<BYTE>(stored.begin(), stored.begin() + 8),
              (std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0}));
    CTestHadrel2Device loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetControllerName(), controller->GetName());
    // The older form has the base's fields without their version word.
    CTestHadrel2Device old;
    // Starting at byte 4, the data opens with the base's 0. The loader takes it for version 0 of
    // this class and reads the base's fields directly after it.
    Load(old, std::vector<BYTE>(stored.begin() + 4, stored.end()));
    EXPECT_EQ(old.GetControllerName(), controller->GetName());
    std::vector<BYTE> newer = stored;
    newer[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(old, newer); })->code, E_HW_INVALIDMACHINEDAT);
    std::vector<BYTE> badBase = stored;
    // The inner version is checked separately from the outer one: 2 in the first word and 1 in the
    // second are both refused.
    badBase[4] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(old, badBase); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvHadrel2ControllerDeviceTest, AutomationLinksAndOffersTheGeneration2Controllers) {
    CComPtr<IDispatch> dispatch = Dispatch(*device);
    auto linked = GetProperty(dispatch.Get(), u"Controller");
    ASSERT_EQ(linked.hr, S_OK);
    EXPECT_EQ(CDevice::FromDispatch(linked.result.pdispVal), controller);

    // The choices are the controllers of exactly the generation-2 class, not of classes derived from it.
    auto* offered = Add<CDrvHadrel2ControllerV2>(root);
    auto outcome = GetProperty(dispatch.Get(), u"Controller_Choices");
    ASSERT_EQ(outcome.hr, S_OK);
    CPropertyChoices choices;
    choices.SetFromVariant(outcome.result);
    ASSERT_EQ(choices.GetSize(), 1);
    // A choice carries the device's handle as its value. The linked recording controller is of a
    // derived class, so a working link need not appear among the choices.
    EXPECT_EQ(choices.GetAt(0).GetValue(), offered->GetHandle());

    VARIANT object;
    object.vt = VT_DISPATCH;
    object.pdispVal = nullptr;
    // A null dispatch pointer is a valid value that clears the link, and reading the property then
    // gives null with no device behind it.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"Controller", object).hr, S_OK);
    EXPECT_EQ(device->GetController(), nullptr);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"Controller").result.pdispVal, nullptr);
    object.pdispVal = controller->GetDispatch();
    EXPECT_EQ(PutProperty(dispatch.Get(), u"Controller", object).hr, S_OK);
    EXPECT_EQ(device->GetController(), controller);

    GetDeviceTreeContainer()->RemoveDevice(offered);
    auto empty = GetProperty(dispatch.Get(), u"Controller_Choices");
    CPropertyChoices none;
    none.SetFromVariant(empty.result);
    EXPECT_EQ(none.GetSize(), 0);
}

} // namespace
