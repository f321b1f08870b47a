#include "drivers/scanhead/DrvLineHeadControllerDevice.h"

#include "devices/framework/PropertyChoices.h"
#include "devices/logical/MicroscopeStand.h"
#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "foundation/LErrorCodes.h"
#include "platform/com/OleVariant.h"

namespace {

// A sub-device of the kind the Korvath drivers derive: it only sends through its channel.
class CTestKorvathShutter : public CDrvKorvathControllerV1Device {
public:
    CString GetDescription() const override { return L"Test Shutter"; }
    CString Send(const CString& command) const { return SendCommand(command); }
};

class DrvLineHeadControllerDeviceTest : public LineHeadControllerTest<CDrvKorvathControllerV1> {
protected:
    void SetUp() override {
        LineHeadControllerTest::SetUp();
        shutter = Add<CTestKorvathShutter>();
    }

    CTestKorvathShutter* shutter = nullptr;
};

TEST_F(DrvLineHeadControllerDeviceTest, InitialisingASubDeviceBringsUpTransportControllerAndItself) {
    shutter->SetController(controller);
    shutter->OnLinkChanged();
    EXPECT_EQ(shutter->GetName(), CString(L"Test Shutter (Korvath-V1)"));
    shutter->Initialize();
    EXPECT_TRUE(transport->IsInitialized());
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_TRUE(shutter->IsInitialized());
    EXPECT_EQ(shutter->GetCommandChannel(), static_cast<IDrvKorvathCtrlV1*>(controller));
    NewLines();
    shutter->Send(L"shutter 1");
    EXPECT_EQ(NewLines(), std::vector<std::string>{"shutter 1"});

    // The controller's shut-down takes every sub-device with it.
    controller->DeInitialize();
    EXPECT_FALSE(shutter->IsInitialized());
    shutter->DeInitialize();
    EXPECT_EQ(shutter->GetCommandChannel(), nullptr);
}

TEST_F(DrvLineHeadControllerDeviceTest, AMissingOrForeignControllerFailsTheStart) {
    const auto unlinked = ErrorOf([&] { shutter->Initialize(); });
    ASSERT_TRUE(unlinked);
    EXPECT_EQ(unlinked->code, E_HW_CONFIGERROR);
    EXPECT_EQ(shutter->GetState(), 2);
    EXPECT_EQ(shutter->GetCommandChannel(), nullptr);

    auto* gorvan4 = Add<CDrvGorvan4ControllerV1>();
    gorvan4->SetTransport(transport);
    shutter->SetController(gorvan4);
    const auto foreign = ErrorOf([&] { shutter->Initialize(); });
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->code, E_HW_PERFORMACTIONERROR);
    EXPECT_TRUE(gorvan4->IsInitialized());
    EXPECT_FALSE(shutter->IsInitialized());
    EXPECT_EQ(shutter->GetState(), 2);
}

TEST_F(DrvLineHeadControllerDeviceTest, TheControllerPropertyLinksDriversOnly) {
    CComPtr<IDispatch> shutterDispatch, controllerDispatch, standDispatch;
    ASSERT_EQ(shutter->QueryDispatch(shutterDispatch.Put()), S_OK);
    ASSERT_EQ(controller->QueryDispatch(controllerDispatch.Put()), S_OK);
    ASSERT_EQ(shutter->put_Controller(controllerDispatch.Get()), S_OK);
    EXPECT_EQ(shutter->GetControllerName(), controller->GetName());
    CComPtr<IDispatch> linked;
    ASSERT_EQ(shutter->get_Controller(linked.Put()), S_OK);
    EXPECT_TRUE(linked);

    Add<CDrvGorvan4ControllerV1>();
    COleVariant offered;
    ASSERT_EQ(shutter->get_Controller_Choices(&offered), S_OK);
    CPropertyChoices choices;
    choices.SetFromVariant(offered);
    ASSERT_EQ(choices.GetSize(), 1);
    EXPECT_EQ(choices.GetAt(0).GetValue(), controller->GetHandle());

    auto* stand = Add<CMicroscopeStand>();
    ASSERT_EQ(stand->QueryDispatch(standDispatch.Put()), S_OK);
    ASSERT_EQ(shutter->put_Controller(standDispatch.Get()), S_OK);
    EXPECT_TRUE(shutter->GetControllerName().IsEmpty());
    EXPECT_EQ(shutter->GetController(), nullptr);
}

TEST_F(DrvLineHeadControllerDeviceTest, ArchivesKeepTheLinkAndRefuseOtherVersions) {
    shutter->SetController(controller);
    const std::vector<BYTE> stored = Store(*shutter);
    CTestKorvathShutter loaded;
    Load(loaded, stored);
    EXPECT_EQ(loaded.GetControllerName(), controller->GetName());
    EXPECT_EQ(Store(loaded), stored);
    for (const size_t versionAt : {size_t(0), size_t(4)}) {
        std::vector<BYTE> later = stored;
        later[versionAt] = 1;
        CTestKorvathShutter old;
        EXPECT_EQ(ErrorOf([&] { Load(old, later); })->code, E_HW_INVALIDMACHINEDAT) << versionAt;
    }

    // The Hadrel2 first generation reads its records of before the base had a version of its own.
    CDrvHadrel2ControllerV1Device hadrel2;
    const std::vector<BYTE> physical = StoreAs<CPhysicalDevice>(hadrel2);
    ArchiveBytes old;
    old.Dword(0);
    std::vector<BYTE> bytes = old.Get();
    bytes.insert(bytes.end(), physical.begin(), physical.end());
    ArchiveBytes link;
    link.Dword(0).Text(u"Lurvin Controller");
    bytes.insert(bytes.end(), link.Get().begin(), link.Get().end());
    Load(hadrel2, bytes);
    EXPECT_EQ(hadrel2.GetControllerName(), CString(L"Lurvin Controller"));
    const std::vector<BYTE> current = Store(hadrel2);
    CDrvHadrel2ControllerV1Device reloaded;
    Load(reloaded, current);
    EXPECT_EQ(reloaded.GetControllerName(), CString(L"Lurvin Controller"));
    std::vector<BYTE> later = current;
    later[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(reloaded, later); })->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_EQ(hadrel2.GetName(), CString(L" (Lurvin)"));
}

} // namespace
