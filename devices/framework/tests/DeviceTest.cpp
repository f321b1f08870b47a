/*
 * Exercises what devices have in common through small test classes: naming, initialisation and
 * error state, archiving, automation members, and the lifetime of a device that clients hold. Most
 * tests put a device on the stack and reach it directly as well as through the IDispatch from
 * DispatchOf. The two subscriber classes record messages only while they live, so a test creates
 * them before the action it watches. Tests about children place the devices in a
 * CDeviceTreeContainer, which records who is whose child.
 */
#include "devices/framework/Device.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/framework/DeviceMoniker.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/framework/tests/TreeTestDevices.h"
#include "foundation/LSubscriber.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/HookRecorders.h"

#include <gtest/gtest.h>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

namespace {

// The returned pointer owns the reference that QueryDispatch hands out, so a temporary result
// gives it back at the end of the statement. A failed query is recorded as a test failure but does
// not stop the test.
CComPtr<IDispatch> DispatchOf(CBase& object) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(object.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

// Reads bstrVal without looking at the type, so the caller must know that the variant holds a
// string.
std::wstring Text(const VARIANT& value) {
    return platform::BstrToWide(value.bstrVal);
}

// Records the device of each calibration request in order of arrival. Tests read the list right
// after the triggering call, so they depend on the direct delivery asked for in the constructor.
class CalibrationRequests : public CLSubscriber {
public:
    CalibrationRequests() { Subscribe(typeid(TM_HW_TriggerCalibrationDlg), kSubscribeDirect); }
    ~CalibrationRequests() override { Unsubscribe(typeid(TM_HW_TriggerCalibrationDlg)); }
    void OnMessage(CLSubscriptive* message) override {
        // The cast needs no check because this is the one message type the class subscribes to.
        devices.push_back(static_cast<TM_HW_TriggerCalibrationDlg*>(message)->GetDevice());
    }
    std::vector<CDevice*> devices;
};

// Records progress texts as copies, so they stay valid after the message is gone. The destructor
// must end the subscription, or a later message would reach a dead object.
class InitProgress : public CLSubscriber {
public:
    InitProgress() { Subscribe(typeid(TM_HW_InitDevice), kSubscribeDirect); }
    ~InitProgress() override { Unsubscribe(typeid(TM_HW_InitDevice)); }
    void OnMessage(CLSubscriptive* message) override {
        texts.push_back(static_cast<TM_HW_InitDevice*>(message)->GetText().Str());
    }
    std::vector<std::wstring> texts;
};

using DeviceBaseTest = DeviceTest;

TEST_F(DeviceBaseTest, InitialisationProgressTexts) {
    InitProgress progress;
    for (LONG phase : {LONG(kInitStarting), LONG(kInitSucceeded), LONG(kInitFailed), LONG(0), LONG(4)})
        PublishDeviceInitialization(L"Stage", phase);
    // Five phases give four texts: success publishes nothing, while 0 and 4 each publish an empty
    // text.
    EXPECT_EQ(progress.texts, (std::vector<std::wstring>{L"Initializing Stage...",
                                                         L"   ...Error reported by Stage !", L"", L""}));
}

TEST_F(DeviceBaseTest, DefaultNameFollowsTheIdUntilANameIsGiven) {
    CTestLaserDriver driver;
    // The default name is the class name without its leading C, then a space and the ID.
    EXPECT_EQ(driver.GetName(), CString(L"TestLaserDriver 0"));
    EXPECT_EQ(driver.GetClassName(), CString(L"CTestLaserDriver"));

    driver.SetID(3);
    driver.SetName(L"TestLaserDriver 3"); // the default name itself keeps the name empty
    EXPECT_TRUE(driver.GetStoredName().IsEmpty());
    driver.SetID(4);
    EXPECT_EQ(driver.GetName(), CString(L"TestLaserDriver 4"));

    // A name that differs from the default is stored, so the change to ID 5 no longer shows in it.
    driver.SetName(L"Argon");
    driver.SetID(5);
    EXPECT_EQ(driver.GetName(), CString(L"Argon"));
}

TEST_F(DeviceBaseTest, InitialisationIsRecordedOnceAndClearsTheError) {
    CTestLaserDriver driver;
    // Messages are counted from here, so what was reported earlier does not matter.
    const size_t before = GeneralMessageCount();
    driver.SetError(true);
    driver.DeInitialize(); // not initialised: only the error goes
    EXPECT_FALSE(driver.HasError());
    EXPECT_EQ(GeneralMessageCount(), before);

    driver.SetError(true);
    driver.Initialize();
    // Repeating the call must not report again: the pair of calls adds one message, and the pair
    // of DeInitialize calls below adds the second.
    driver.Initialize();
    EXPECT_TRUE(driver.IsInitialized());
    EXPECT_FALSE(driver.HasError());
    EXPECT_EQ(GeneralMessageCount(), before + 1);

    driver.DeInitialize();
    driver.DeInitialize();
    EXPECT_FALSE(driver.IsInitialized());
    EXPECT_EQ(GeneralMessageCount(), before + 2);
}

TEST_F(DeviceBaseTest, StateCountsErrorAboveInitialised) {
    CTestLaserDriver driver;
    // The argument is a base to which the state is added: 10 + 0 before initialisation, 10 + 1
    // after it.
    EXPECT_EQ(driver.GetStateIndex(10), 10);
    driver.Initialize();
    EXPECT_EQ(driver.GetStateIndex(10), 11);
    // The device is still initialised here, but the error takes precedence and makes the state 2.
    driver.SetError(true);
    EXPECT_EQ(driver.GetState(), 2);
    EXPECT_EQ(driver.GetStateNow(), 2);

    Outcome state = GetProperty(DispatchOf(driver).Get(), u"State");
    ASSERT_EQ(state.hr, S_OK);
    EXPECT_EQ(state.result.lVal, 1); // the error does not show to clients
}

TEST_F(DeviceBaseTest, CheckInitializedNamesTheDevice) {
    CTestLaserDriver driver;
    driver.SetName(L"Argon");
    // With true an uninitialised device passes; with false the same device throws an error that
    // carries its name.
    EXPECT_EQ(ErrorOf([&] { driver.CheckInitialized(true); }), std::nullopt);
    const auto error = ErrorOf([&] { driver.CheckInitialized(false); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(error->text, L"Argon cannot act");
    driver.Initialize();
    EXPECT_EQ(ErrorOf([&] { driver.CheckInitialized(false); }), std::nullopt);
}

TEST_F(DeviceBaseTest, ArchiveKeepsNameAndIdAndDropsTheFlags) {
    CTestLaserDriver driver;
    driver.SetName(L"Argon");
    driver.SetID(7);
    driver.Initialize();
    driver.SetError(true);
    driver.SetCalibrateable(true);
    // The description belongs to the derived part, so it comes after the name and ID in the bytes
    // below, although the derived versions come before the base's.
    driver.m_description = L"488";

    // The test class's version, then the driver's, the device's and the base's, name and ID.
    const std::vector<BYTE> expected = ArchiveBytes()
                                           .Dword(0)
                                           .Dword(0)
                                           .Dword(0)
                                           .Dword(0)
                                           .Text(u"Argon")
                                           .Dword(7)
                                           .Text(u"488")
                                           .Dword(0)
                                           .Get();
    ASSERT_EQ(Store(driver), expected);

    CTestLaserDriver loaded;
    // The three flags set above have no place in the bytes, so a fresh device that loads them
    // stays uninitialised, without error and not calibrateable.
    Load(loaded, expected);
    EXPECT_EQ(loaded.GetName(), CString(L"Argon"));
    EXPECT_EQ(loaded.GetID(), 7);
    EXPECT_FALSE(loaded.IsInitialized());
    EXPECT_FALSE(loaded.HasError());
    EXPECT_FALSE(loaded.IsCalibrateable());

    // A default name is stored empty.
    CTestLaserDriver unnamed;
    // Because the empty name is stored and not the text "TestLaserDriver 0", a loaded device still
    // has a default name that follows its ID.
    EXPECT_EQ(Store(unnamed),
              ArchiveBytes().Dword(0).Dword(0).Dword(0).Dword(0).Text(u"").Dword(0).Text(u"").Dword(0).Get());
}

TEST_F(DeviceBaseTest, UnknownArchiveVersionsAreRefused) {
    CTestLaserDriver driver;
    driver.SetName(L"Argon");
    const std::vector<BYTE> good = Store(driver);
    // Each version takes four bytes and the test class's own is at 0, so these offsets hit the low
    // bytes of the next three and turn version 0 into 1.
    for (size_t offset : {4u, 8u, 12u}) { // driver, device, base
        std::vector<BYTE> damaged = good;
        damaged[offset] = 1;
        CTestLaserDriver loaded;
        const auto error = ErrorOf([&] { Load(loaded, damaged); });
        ASSERT_TRUE(error) << offset;
        EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
        // The text names the device being loaded and not "Argon": the versions precede the name,
        // so the refusal comes before the name is read.
        EXPECT_EQ(error->text, L"Invalid hardware data TestLaserDriver 0") << offset;
    }
}

TEST_F(DeviceBaseTest, AutomationMembersOfEveryDevice) {
    CTestLaserDriver driver;
    driver.SetID(2);
    CComPtr<IDispatch> dispatch = DispatchOf(driver);

    ASSERT_EQ(PutProperty(dispatch.Get(), u"Name", COleVariant(L"Argon")).hr, S_OK);
    Outcome name = GetProperty(dispatch.Get(), u"Name");
    ASSERT_EQ(name.hr, S_OK);
    EXPECT_EQ(Text(name.result), L"Argon");
    Outcome id = GetProperty(dispatch.Get(), u"ID");
    ASSERT_EQ(id.hr, S_OK);
    EXPECT_EQ(id.result.lVal, 2);
    Outcome className = GetProperty(dispatch.Get(), u"Class");
    ASSERT_EQ(className.hr, S_OK);
    EXPECT_EQ(Text(className.result), L"CTestLaserDriver");

    // The speaker's 1000 Hz for a second, through the sound hook.
    platform::testing::SoundRecorder sounds;
    ASSERT_EQ(CallByName(dispatch.Get(), u"Beep", DISPATCH_METHOD, {}).hr, S_OK);
    ASSERT_EQ(sounds.Seen().size(), 1u);
    EXPECT_EQ(sounds.Seen()[0].frequency, 1000u);
    EXPECT_EQ(sounds.Seen()[0].duration, 1000u);

    // Called early-bound: the late-bound layer does not yet hand a VARIANT result to the member.
    COleVariant choices;
    ASSERT_EQ(driver.get_State_Choices(&choices), S_OK);
    CPropertyChoices states;
    states.SetFromVariant(choices);
    // Error is not offered as a choice, which agrees with State: clients see 0 or 1 and not the
    // internal 2.
    ASSERT_EQ(states.GetSize(), 2);
    EXPECT_EQ(states.GetAt(0).GetText(), CString(L"not initialized"));
    EXPECT_EQ(states.GetAt(0).GetValue(), 0);
    EXPECT_EQ(states.GetAt(1).GetText(), CString(L"initialized"));
    EXPECT_EQ(states.GetAt(1).GetValue(), 1);

    {
        // RefCount counts live CDevicePtr objects and not COM references: dispatch holds a
        // reference too, yet the result is 2. The block ends both pointers, so the count must be
        // back at 0 after it.
        CDevicePtr<CTestLaserDriver> first(&driver);
        CDevicePtr<CTestLaserDriver> second(&driver);
        Outcome references = GetProperty(dispatch.Get(), u"RefCount");
        ASSERT_EQ(references.hr, S_OK);
        EXPECT_EQ(references.result.lVal, 2);
    }
    EXPECT_EQ(driver.GetPointerCount(), 0);
}

TEST_F(DeviceBaseTest, CalibrationIsRequestedOnlyFromCalibrateableDevices) {
    CalibrationRequests requests;
    CTestLaserDriver driver;
    CComPtr<IDispatch> dispatch = DispatchOf(driver);

    Outcome before = GetProperty(dispatch.Get(), u"Calibrateable");
    ASSERT_EQ(before.hr, S_OK);
    EXPECT_EQ(before.result.lVal, 0);
    // A refused request fails and also publishes nothing, so no listener would open a dialog for
    // this device.
    EXPECT_EQ(driver.DoCalibration(), E_FAIL);
    EXPECT_TRUE(requests.devices.empty());

    driver.SetCalibrateable(true);
    Outcome after = GetProperty(dispatch.Get(), u"Calibrateable");
    ASSERT_EQ(after.hr, S_OK);
    // Clients get true as -1, the value of VARIANT_TRUE, and not as 1.
    EXPECT_EQ(after.result.lVal, -1);
    EXPECT_EQ(CallByName(dispatch.Get(), u"DoCalibration", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(requests.devices, std::vector<CDevice*>{&driver});
}

TEST_F(DeviceBaseTest, ChildrenAreReachedByIntegerPosition) {
    CDeviceTreeContainer container;
    CDevice* root = container.AddDevice(nullptr, CDeviceOwner(new CTestGroup));
    CDevice* first = container.AddDevice(root, CDeviceOwner(new CTestLaserDriver));
    CDevice* second = container.AddDevice(root, CDeviceOwner(new CTestShutter));
    // This grandchild of the root counts towards TotalSubNodes, which is 3, but not towards
    // SubNodes, which is 2. It also takes no position among the root's items, so item 1 is still
    // the second child.
    container.AddDevice(first, CDeviceOwner(new CTestShutter));
    CComPtr<IDispatch> dispatch = DispatchOf(*root);

    Outcome subNodes = GetProperty(dispatch.Get(), u"SubNodes");
    ASSERT_EQ(subNodes.hr, S_OK);
    EXPECT_EQ(subNodes.result.lVal, 2);
    Outcome totalSubNodes = GetProperty(dispatch.Get(), u"TotalSubNodes");
    ASSERT_EQ(totalSubNodes.hr, S_OK);
    EXPECT_EQ(totalSubNodes.result.lVal, 3);
    Outcome item = GetProperty(dispatch.Get(), u"Item", {COleVariant(LONG(1))});
    ASSERT_EQ(item.hr, S_OK);
    ASSERT_EQ(item.result.vt, VT_DISPATCH);
    EXPECT_EQ(CDevice::FromDispatch(item.result.pdispVal), second);

    LONG byReference = 1;
    VARIANT reference;
    reference.vt = VT_BYREF | VT_I4;
    // The variant only points at byReference, so get_Item has to follow the pointer to find
    // position 1.
    reference.plVal = &byReference;
    // A text is no position, nor is a real number.
    const COleVariant indices[] = {LONG(0), SHORT(1), reference, LONG(2), LONG(-1), L"0", 1.0};
    // Paired with the indices by position. The integers 0 and 1 succeed in different variant
    // types, 2 is one past the last child and -1 lies before the first. The text "0" and the real
    // 1.0 are refused although they could be converted.
    CDevice* const expected[] = {first, second, second, nullptr, nullptr, nullptr, nullptr};
    for (size_t i = 0; i < std::size(indices); ++i) {
        CComPtr<IDispatch> child;
        const HRESULT hr = root->get_Item(indices[i], child.Put());
        if (expected[i]) {
            ASSERT_EQ(hr, S_OK) << i;
            EXPECT_EQ(CDevice::FromDispatch(child.Get()), expected[i]) << i;
        } else {
            EXPECT_EQ(hr, E_INVALIDARG) << i;
            EXPECT_FALSE(child) << i;
        }
    }
}

TEST_F(DeviceBaseTest, AddingAnUnknownClassFailsAndAddsNothing) {
    CDeviceTreeContainer container;
    CDevice* root = container.AddDevice(nullptr, CDeviceOwner(new CTestGroup));
    CComPtr<IDispatch> added;
    BSTR name = platform::AllocBstr(L"CLogicalDevice");
    // The class name is only lent to Add, so the test frees it afterwards.
    EXPECT_EQ(root->Add(name, added.Put()), E_FAIL);
    SysFreeString(name);
    EXPECT_FALSE(added);
    // The same kind of failure looks different late-bound: Invoke reports a failing member as
    // DISP_E_EXCEPTION, where the direct call returns E_FAIL.
    EXPECT_EQ(
        CallByName(DispatchOf(*root).Get(), u"Add", DISPATCH_METHOD, {COleVariant(L"CNoSuchDevice")}).hr,
        DISP_E_EXCEPTION);
    EXPECT_EQ(container.GetCount(), 1);
}

TEST_F(DeviceBaseTest, ClientsSeeOnlyIDispatchAndTheMostDerivedInterface) {
    CTestLaserDriver driver;
    // This pointer is borrowed, unlike the one from QueryDispatch, so the test releases only what
    // QueryInterface adds.
    IDispatch* dispatch = driver.GetDispatch();
    for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &IID_IPhysicalDevice}) {
        void* found = nullptr;
        ASSERT_EQ(dispatch->QueryInterface(*iid, &found), S_OK);
        // One pointer serves the three interfaces, so code that holds the IDispatch already holds
        // the most derived interface.
        EXPECT_EQ(found, dispatch);
        dispatch->Release();
    }
    for (const IID* iid : {&IID_IDevice, &IID_IBase, &IID_ILogicalDevice}) {
        // Starts non-null to show that a refused query clears the result, as COM requires.
        void* found = &driver;
        EXPECT_EQ(dispatch->QueryInterface(*iid, &found), E_NOINTERFACE);
        EXPECT_EQ(found, nullptr);
    }
    EXPECT_EQ(CDevice::FromDispatch(dispatch), &driver);
}

TEST_F(DeviceBaseTest, ReleasingClientsNeverDeletesATreeDevice) {
    CDeviceOwner driver(new CTestLaserDriver);
    // Gives back the client's reference at once. The device must survive this because CDeviceOwner
    // owns it, and the next query still has to answer.
    CComPtr<IDispatch>(DispatchOf(*driver)).Release();
    Outcome name = GetProperty(DispatchOf(*driver).Get(), u"Name");
    EXPECT_EQ(name.hr, S_OK);
    EXPECT_EQ(Text(name.result), L"TestLaserDriver 0");
}

TEST_F(DeviceBaseTest, ADeviceDeletedWhileAClientHoldsItFailsCleanly) {
    auto* driver = new CTestLaserDriver;
    const LONG handle = driver->GetHandle();
    EXPECT_EQ(CDevice::FromHandle(handle), driver);
    CComPtr<IDispatch> client = DispatchOf(*driver);

    // The client's reference keeps the memory alive after Delete, which is why driver can still be
    // called below. The handle stops resolving at once, and members answer that the object is
    // disconnected.
    CDevice::Delete(driver);
    EXPECT_EQ(CDevice::FromHandle(handle), nullptr);
    // Late-bound the disconnection arrives as DISP_E_EXCEPTION; the direct call below returns the
    // code itself.
    EXPECT_EQ(GetProperty(client.Get(), u"Name").hr, DISP_E_EXCEPTION);
    BSTR name = nullptr;
    EXPECT_EQ(driver->get_Name(&name), CO_E_OBJNOTCONNECTED);
    client.Release(); // the last reference frees it; the sanitizer reports a leak otherwise
}

} // namespace
