/*
 * Checks what a stand module gets from its common base, with the Z drive as the sample: the link
 * to a controller, the start order, the archive record, the automation properties and creation by
 * class name. The link is the state behind much of it, since the module's name, its stand kind and
 * its ability to start follow from the controller it resolves to. The link is also kept as a name,
 * which is what the archive stores and what lets it resolve again later.
 */
#include "drivers/stand/DrvTovaroDevice.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PropertyChoices.h"
#include "drivers/stand/DrvTovaroZDrive.h"
#include "drivers/stand/tests/TovaroFixture.h"
#include "platform/classlib/Archive.h"

#include <gtest/gtest.h>

namespace {

// The drive starts without a controller; a test that needs the link sets it itself, after giving
// the controller its type.
class DrvTovaroDeviceTest : public TovaroTest {
protected:
    void SetUp() override {
        TovaroTest::SetUp();
        zdrive = Add<CDrvTovaroZDrive>();
    }
    CDrvTovaroZDrive* zdrive = nullptr;
};

TEST_F(DrvTovaroDeviceTest, AnUnlinkedModuleHasNoStandAndRefusesToStart) {
    EXPECT_EQ(zdrive->GetName(), L"??? Z Drive Ctrl");
    bool unresolved = false;
    // 0 is also the kind of a manual stand, so only the flag tells a missing link from a real 0.
    EXPECT_EQ(zdrive->GetStandKind(unresolved), 0);
    EXPECT_TRUE(unresolved);
    // Without a link not even kind 0 matches, although GetStandKind returned 0.
    EXPECT_FALSE(zdrive->IsStandKindOneOf({0, 1, 2}));

    EXPECT_EQ(ErrorOf([&] { zdrive->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(zdrive->HasError());
    EXPECT_FALSE(zdrive->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { zdrive->CheckInitialized(true); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvTovaroDeviceTest, ALinkedModuleStartsItsControllerFirstAndFollowsIt) {
    controller->SetType(0);
    zdrive->SetController(controller);
    EXPECT_EQ(zdrive->GetName(), L"Tovaro Manual Z Drive Ctrl");
    // Preset to true to show that the call clears the flag as well as setting it.
    bool unresolved = true;
    EXPECT_EQ(zdrive->GetStandKind(unresolved), 0);
    EXPECT_FALSE(unresolved);

    zdrive->Initialize();
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_TRUE(zdrive->IsInitialized());
    controller->DeInitialize();
    EXPECT_FALSE(zdrive->IsInitialized());

    // Removed, the controller's name stays and the link resolves again once it is back.
    container.RemoveDevice(controller);
    // The removed device must not be reached through the fixture's pointer any more.
    controller = nullptr;
    EXPECT_EQ(zdrive->GetController(), nullptr);
    EXPECT_EQ(zdrive->GetControllerName(), L"Tovaro Manual Controller");
    auto* again = Add<CDrvTovaroMicroscopeController>();
    // Type 0 gives the new controller the name the link still holds, and by that name it is found.
    again->SetType(0);
    EXPECT_EQ(zdrive->GetController(), again);
}

TEST_F(DrvTovaroDeviceTest, AFailingControllerLeavesTheModuleDownWithItsErrorFlag) {
    controller->SetType(2);
    controller->SetTimeout(500);
    zdrive->SetController(controller);
    // The stand answers, but with the wrong text. The controller's start throws, and its error
    // code comes out of the module's Initialize unchanged.
    peer.Expect("\r", "12345\r");
    EXPECT_EQ(ErrorOf([&] { zdrive->Initialize(); })->code, E_PHD_TOVARO_NOTALIVE);
    EXPECT_TRUE(zdrive->HasError());
    EXPECT_FALSE(zdrive->IsInitialized());
}

TEST_F(DrvTovaroDeviceTest, TheModuleRecordKeepsTheControllersName) {
    controller->SetType(3);
    zdrive->SetController(controller);
    CDrvTovaroDevice copy;
    // Only the base's part of the drive is stored, because the copy is a plain base object and
    // reads no more than that.
    Load(copy, StoreAs<CDrvTovaroDevice>(*zdrive));
    EXPECT_EQ(copy.GetControllerName(), L"Tovaro Gavrix Controller");

    // Version 1 held one further integer, which is read and dropped.
    std::vector<BYTE> old = StoreAs<CDrvTovaroDevice>(*zdrive);
    // The record begins with its version, low byte first, so this one byte turns it into version
    // 1.
    old[0] = 1;
    // 77 plays the dropped integer and 0xABCD marks what follows the record. If the integer were
    // left unread, the next read would return 77.
    const std::vector<BYTE> spare = ArchiveBytes().Dword(77).Dword(0xABCD).Get();
    old.insert(old.end(), spare.begin(), spare.end());
    platform::MemoryArchiveStream stream(old);
    CArchive archive(stream, CArchive::load);
    CDrvTovaroDevice fromOld;
    // Serialized on an archive of the test's own, which stays open so that the marker can be read
    // after it.
    fromOld.CDrvTovaroDevice::Serialize(archive);
    DWORD next = 0;
    archive >> next;
    EXPECT_EQ(next, 0xABCDu);
    EXPECT_EQ(fromOld.GetControllerName(), L"Tovaro Gavrix Controller");

    std::vector<BYTE> later = StoreAs<CDrvTovaroDevice>(*zdrive);
    // Version 3 is newer than the reader knows and must be refused, not read in part.
    later[0] = 3;
    CDrvTovaroDevice refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, later); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvTovaroDeviceTest, AutomationLinksAControllerAndClearsTheLinkForAnythingElse) {
    controller->SetType(4);
    // Wraps a device the way an automation client passes it, as a dispatch pointer in a variant.
    const auto object = [](CDevice& device) {
        VARIANT value;
        value.vt = VT_DISPATCH;
        value.pdispVal = device.GetDispatch();
        return COleVariant(value);
    };
    EXPECT_EQ(PutProperty(*zdrive, u"Microscope", object(*controller)), S_OK);
    EXPECT_EQ(zdrive->GetController(), controller);
    EXPECT_EQ(zdrive->GetName(), L"Tovaro Jastrovel Z Drive Ctrl");
    EXPECT_EQ(Property(*zdrive, u"Microscope").pdispVal, controller->GetDispatch());

    COleVariant choices = Property(*zdrive, u"Microscope_Choices");
    CPropertyChoices list;
    list.SetFromVariant(choices);
    // The choices hold controllers only; the drive is in the same container but is not offered.
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0).GetText(), L"Tovaro Jastrovel Controller");

    // A port is a device but no controller. The call still succeeds, and both the link and the
    // stored name are cleared.
    EXPECT_EQ(PutProperty(*zdrive, u"Microscope", object(*port)), S_OK);
    EXPECT_EQ(zdrive->GetController(), nullptr);
    EXPECT_EQ(zdrive->GetControllerName(), L"");
    EXPECT_EQ(zdrive->GetName(), L"??? Z Drive Ctrl");
    EXPECT_EQ(Property(*zdrive, u"Microscope").pdispVal, nullptr);
}

TEST_F(DrvTovaroDeviceTest, TheModulesSettingsGoThroughAutomationUnchecked) {
    EXPECT_EQ(Property(*zdrive, u"ControlMode").lVal, 1);
    EXPECT_EQ(CString::FromUtf16(Property(*zdrive, u"PositionStepSize_Unit").bstrVal), L"m");
    // 2 is accepted without an error but reads back as 0; 1 switches the mode on.
    EXPECT_EQ(PutProperty(*zdrive, u"DevelopmentMode", COleVariant(LONG(2))), S_OK);
    EXPECT_EQ(Property(*zdrive, u"DevelopmentMode").lVal, 0);
    EXPECT_EQ(PutProperty(*zdrive, u"DevelopmentMode", COleVariant(LONG(1))), S_OK);
    EXPECT_TRUE(zdrive->IsDevelopmentMode());
    EXPECT_EQ(PutProperty(*zdrive, u"PositionDevMin", COleVariant(LONG(5))), S_OK);
    EXPECT_EQ(zdrive->GetMinPosition(), 5);
}

TEST_F(DrvTovaroDeviceTest, TheStandsDriversAreCreatedByTheirClassNames) {
    for (const wchar_t* name :
         {L"CDrvTovaroMicroscopeController", L"CDrvTovaroZDrive", L"CDrvTovaroTurret"}) {
        const CDeviceOwner device = CreateDeviceClassRegistry().CreateDevice(name);
        // An unregistered name would give an empty owner, so the test stops here before using it.
        ASSERT_TRUE(device) << CString(name).ToUtf8();
        EXPECT_EQ(device->GetClassName(), name);
    }
}

} // namespace
