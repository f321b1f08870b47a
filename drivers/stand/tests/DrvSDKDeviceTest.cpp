/*
 * Drives the common base class of the stand drivers through a probe that republishes its error
 * check and handle lookup. The fixture links the probe to a controller configured as a Kolmi2
 * stand, and injected stand errors then travel from a focus read through CheckStandError to the
 * caller, the controller's error state and the published messages. Setup has to configure the
 * stand before the controller initialises. The tests also cover what remains of a driver once its
 * controller is removed.
 */
#include "drivers/stand/StandLibraryLock.h"
#include "drivers/stand/core/MicroscopeExecutionErrorMessage.h"
#include "drivers/stand/tests/SDKFixture.h"

#include "devices/framework/PropertyChoices.h"
#include "libs/standlib/Pelmora.h"
#include "platform/com/Bstr.h"
#include "platform/com/OleVariant.h"

#include <gtest/gtest.h>

namespace {

// A component driver whose stand calls the test makes itself.
class ProbeDriver : public CDrvSDKDevice {
public:
    using CDrvSDKDevice::CheckStandError;
    using CDrvSDKDevice::GetComponentHandle;

    // A focus read through the probe's component handle, evaluated as every driver does.
    int32_t ReadFocus() {
        void* focus = nullptr;
        GetComponentHandle(kSDKFocus, focus);
        int32_t flag = 0;
        // The returned position is dropped. The flag alone decides the outcome: CheckStandError
        // hands back a code such as 505, but throws for the time-out 503.
        ZdrGetPos(focus, 2, &flag);
        return CheckStandError(flag);
    }
};

class DrvSDKDeviceTest : public SDKFixture {
protected:
    void SetUp() override {
        SDKFixture::SetUp();
        // The container takes ownership of the probe; the member is a borrowed pointer that the
        // tests use without freeing it.
        probe = static_cast<ProbeDriver*>(container.AddDevice(controller, CDeviceOwner(new ProbeDriver)));
        Configure(kKolmi2);
        probe->SetController(controller);
        controller->Initialize();
    }

    ProbeDriver* probe = nullptr;
};

TEST_F(DrvSDKDeviceTest, ADriverWithoutItsControllerDoesNothing) {
    auto* orphan = static_cast<ProbeDriver*>(container.AddDevice(root, CDeviceOwner(new ProbeDriver)));
    orphan->SetController(controller);
    EXPECT_EQ(orphan->GetName(), L"Tovaro Kolmi2 (SDK) Ctrl");
    container.RemoveDevice(controller);
    // The fixture's pointers are cleared along with the removal so that no later code reaches the
    // controller through them.
    controller = nullptr;
    zdrive = nullptr;
    EXPECT_EQ(orphan->GetDescription(), L"???");
    EXPECT_FALSE(orphan->IsInitialized());
    // A pointer that is not null shows that the getter really writes null when there is no
    // controller, instead of leaving the argument alone.
    IDispatch* linked = reinterpret_cast<IDispatch*>(1);
    EXPECT_EQ(orphan->get_Microscope(&linked), S_OK);
    EXPECT_EQ(linked, nullptr);
    EXPECT_EQ(orphan->CheckStandError(1), 0);
    EXPECT_EQ(ErrorOf([&] { orphan->Initialize(); })->code, E_HW_CONFIGERROR);
    // Anything but a controller clears the link.
    orphan->put_Microscope(nullptr);
    EXPECT_EQ(orphan->GetName(), L"??? Ctrl");
}

TEST_F(DrvSDKDeviceTest, TheControllerIsOfferedAndHandedOutThroughAutomation) {
    COleVariant choices;
    ASSERT_EQ(probe->get_Microscope_Choices(&choices), S_OK);
    CPropertyChoices list;
    list.SetFromVariant(choices);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0).GetText(), controller->GetName());
    // The value of a choice is the controller's handle, while its text is the controller's name.
    EXPECT_EQ(list.GetAt(0).GetValue(), controller->GetHandle());

    CComPtr<IDispatch> linked;
    ASSERT_EQ(probe->get_Microscope(linked.Put()), S_OK);
    EXPECT_EQ(CBase::FromDispatch(linked.Get()), controller);
    probe->put_Microscope(linked.Get());
    EXPECT_EQ(probe->GetController(), controller);
    BSTR type = nullptr;
    EXPECT_EQ(probe->get_DeviceType(&type), S_OK);
    EXPECT_EQ(platform::BstrToWide(type), L"");
    SysFreeString(type);
}

TEST_F(DrvSDKDeviceTest, OnlyATimeoutOfTheStandIsAnError) {
    // Listens from before the harmless 505, so the single message counted further down also proves
    // that 505 published nothing.
    Received<TM_HW_MicroscopeExecutionError> published;
    InjectError("GetZDrivePos", 505, 1);
    EXPECT_EQ(probe->ReadFocus(), 505);
    EXPECT_EQ(controller->GetLastStandError(), 505);
    EXPECT_FALSE(controller->HasStandError());

    InjectError("GetZDrivePos", 503, 1);
    const auto error = ErrorOf([&] { probe->ReadFocus(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_TIMEOUT);
    EXPECT_EQ(error->text, L"Stand timed out: Microscope");
    const auto messages = published.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].GetText(), L"Simulated error 503 in GetZDrivePos");
    EXPECT_EQ(messages[0].GetNumber(), 503);
    EXPECT_TRUE(controller->HasStandError());

    // A successful call clears the pending time-out.
    InjectError("GetZDrivePos", 0, 0);
    EXPECT_EQ(probe->ReadFocus(), 0);
    EXPECT_FALSE(controller->HasStandError());
}

TEST_F(DrvSDKDeviceTest, TheTimeoutIsPublishedOnceTheStandLibraryIsReleased) {
    Received<TM_HW_MicroscopeExecutionError> published;
    InjectError("GetZDrivePos", 503, 1);
    {
        // The lock nests. The throw from ReadFocus releases the inner lock during unwinding, but
        // the outer one still holds the library, so the message has to wait until this block ends.
        StandLibraryLock outer;
        try {
            StandLibraryLock inner;
            probe->ReadFocus();
        } catch (const CLErrorPtr&) {
        }
        EXPECT_TRUE(published.Messages().empty());
    }
    EXPECT_EQ(published.Messages().size(), 1u);
}

TEST_F(DrvSDKDeviceTest, APendingTimeoutStopsADriverThatSuspendsOnStandErrors) {
    for (const bool suspend : {false, true}) {
        controller->SetStopOnStandError(suspend);
        controller->SetComponentsOffline(false);
        InjectError("GetZDrivePos", 503, 1);
        ErrorOf([&] { probe->ReadFocus(); });
        // A 505 after the time-out is not a success and does not restore access: with suspend set,
        // HasStandAccess still answers false.
        InjectError("GetZDrivePos", 505, 1);
        probe->ReadFocus();
        EXPECT_EQ(probe->HasStandAccess(), !suspend) << suspend;
        // Removing the error and reading once more ends the pending time-out, so it does not leak
        // into the next round.
        InjectError("GetZDrivePos", 0, 0);
        probe->ReadFocus();
    }
    controller->SetComponentsOffline(false);
    EXPECT_TRUE(probe->HasStandAccess());
}

} // namespace
