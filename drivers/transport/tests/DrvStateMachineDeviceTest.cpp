/*
 * Exercises the link from a board sub-device to its state machine board, which is held as the
 * board's name and looked up in the device tree. SetUp registers the simulated port server, then
 * builds a tree of a root, a PIO port, a board on that port and a sub-device linked to the board.
 * The tests remove, rename or replace the board, put the link through automation or carry it
 * through archives and tree files, and then look at which board the sub-device finds.
 */
#include "drivers/transport/DrvStateMachineDevice.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/transport/tests/StateMachineTestBoard.h"
#include "foundation/LMessageBase.h"
#include "platform/classlib/Archive.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

namespace {

// A board sub-device as the drivers of the family derive it.
class CTestSubDevice : public CDrvStateMachineDevice {
    DECLARE_SERIAL(CTestSubDevice)
public:
    CString GetDescription() const override { return L"Test Shutter"; }
};
IMPLEMENT_SERIAL(CTestSubDevice, CDrvStateMachineDevice, 0)

class CTestOtherDriver : public CPhysicalDevice {
    // Serves as the root of the tree and, in the automation test, as a device that is not a board.
    DECLARE_SERIAL(CTestOtherDriver)
};
IMPLEMENT_SERIAL(CTestOtherDriver, CPhysicalDevice, 0)

class DrvStateMachineDeviceTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The vertical bar marks the place of the device's name: the unlinked sub-device reports
        // "Test Shutter (SM) has no board", which a test below compares in full.
        CLMessageTable::Set(E_HW_CONFIGERROR, L"| has no board");
        RegisterPio24Server();
        Pio24Simulation()->Reset();
        root = Add<CTestOtherDriver>(nullptr);
        port = Add<CDrvPIO24>(root);
        board = Add<CDrvStateMachineBase>(root);
        board->SetPort(port);
        device = Add<CTestSubDevice>(root);
        device->SetBoard(board);
        // The tests expect the name "Test Shutter (SM)" once this has run; none of them sets it.
        device->OnLinkChanged();
    }
    void TearDown() override {
        container.DeleteAllDevices();
        DeviceTest::TearDown();
    }
    template <class T> T* Add(CDevice* parent) {
        // The container takes ownership, so the returned pointer is only borrowed and must not be
        // used once the device is removed. A null parent puts the device at the top of the tree.
        return static_cast<T*>(container.AddDevice(parent, CDeviceOwner(new T)));
    }
    CComPtr<IDispatch> Dispatch(CBase& object) {
        CComPtr<IDispatch> dispatch;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(object.QueryDispatch(dispatch.Put()), S_OK);
        return dispatch;
    }

    CDeviceTreeContainer container;
    CTestOtherDriver* root = nullptr;
    CDrvPIO24* port = nullptr;
    CDrvStateMachineBase* board = nullptr;
    CTestSubDevice* device = nullptr;
};

TEST_F(DrvStateMachineDeviceTest, InitializesTheBoardFirstAndNamesItselfAfterItsDescription) {
    EXPECT_EQ(device->GetName(), CString(L"Test Shutter (SM)"));
    EXPECT_EQ(board->GetDescription(), CString(L"Scan Head"));
    EXPECT_FALSE(device->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { device->CheckInitialized(false); })->code, E_HW_PERFORMACTIONERROR);
    device->Initialize();
    EXPECT_TRUE(board->IsInitialized());
    EXPECT_TRUE(device->IsInitialized());
    // Taking down the board alone is enough to make the sub-device report itself down; its own
    // DeInitialize afterwards must still be accepted.
    board->DeInitialize();
    EXPECT_FALSE(device->IsInitialized());
    device->DeInitialize();
    EXPECT_FALSE(device->IsInitialized());
}

TEST_F(DrvStateMachineDeviceTest, ARemovedBoardIsFoundAgainByName) {
    device->Initialize();
    // The name is read before the removal because the board pointer is not to be used after it.
    const CString name = board->GetName();
    container.RemoveDevice(board);
    EXPECT_FALSE(device->IsInitialized());
    EXPECT_EQ(device->GetBoard(), nullptr);
    const auto error = ErrorOf([&] { device->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_CONFIGERROR);
    EXPECT_EQ(error->text, L"Test Shutter (SM) has no board");
    EXPECT_EQ(ErrorOf([&] { device->CheckInitialized(true); })->code, E_HW_PERFORMACTIONERROR);

    auto* replacement = Add<CDrvStateMachineBase>(root);
    replacement->SetPort(port);
    // Taking over the old name is all that restores the link; SetBoard is not called again.
    replacement->SetName(name);
    EXPECT_EQ(device->GetBoard(), replacement);
    device->Initialize();
    EXPECT_TRUE(device->IsInitialized());
}

TEST_F(DrvStateMachineDeviceTest, AutomationLinksOnlyBoardsOfTheTree) {
    CComPtr<IDispatch> dispatch = Dispatch(*device);
    auto linked = GetProperty(dispatch.Get(), u"StateMachine");
    ASSERT_EQ(linked.hr, S_OK);
    EXPECT_EQ(CDevice::FromDispatch(linked.result.pdispVal), board);

    VARIANT object;
    object.vt = VT_DISPATCH;
    object.pdispVal = root->GetDispatch();
    // A device that is not a board is no error for the caller: the put returns S_OK and empties
    // the link, the stored name included.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"StateMachine", object).hr, S_OK);
    EXPECT_TRUE(device->GetBoardName().IsEmpty());
    EXPECT_EQ(GetProperty(dispatch.Get(), u"StateMachine").result.pdispVal, nullptr);

    object.pdispVal = board->GetDispatch();
    EXPECT_EQ(PutProperty(dispatch.Get(), u"StateMachine", object).hr, S_OK);
    EXPECT_EQ(device->GetBoard(), board);
    object.pdispVal = nullptr;
    EXPECT_EQ(PutProperty(dispatch.Get(), u"StateMachine", object).hr, S_OK);
    EXPECT_EQ(device->GetBoard(), nullptr);

    // A board of another tree is no board of this one.
    CDeviceTreeContainer elsewhere;
    // This object has the right class but sits in another container, so only the check for the
    // tree can turn it away.
    object.pdispVal = elsewhere.AddDevice(nullptr, CDeviceOwner(new CDrvStateMachineBase))->GetDispatch();
    EXPECT_EQ(PutProperty(dispatch.Get(), u"StateMachine", object).hr, S_OK);
    EXPECT_EQ(device->GetBoard(), nullptr);
    elsewhere.DeleteAllDevices();
}

TEST_F(DrvStateMachineDeviceTest, ChoicesListTheBoardsOfTheTree) {
    auto* second = Add<CDrvStateMachineBase>(root);
    auto outcome = GetProperty(Dispatch(*device).Get(), u"StateMachine_Choices");
    ASSERT_EQ(outcome.hr, S_OK);
    CPropertyChoices choices;
    choices.SetFromVariant(outcome.result);
    ASSERT_EQ(choices.GetSize(), 2);
    EXPECT_EQ(choices.GetAt(0).GetText(), board->GetName());
    // A choice shows the board's name but carries its handle as the value, and the boards come in
    // the order in which they were added.
    EXPECT_EQ(choices.GetAt(0).GetValue(), board->GetHandle());
    EXPECT_EQ(choices.GetAt(1).GetValue(), second->GetHandle());
    EXPECT_EQ(CString(CDrvStateMachineBase::kBoardClassNames[2]), CString(L"CDrvStateMachineV2"));
}

TEST_F(DrvStateMachineDeviceTest, OldFormsHeldTheBoardObject) {
    CDrvStateMachineBase stored;
    stored.SetName(L"Board 7");
    CTestSubDevice writer;
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        archive << DWORD(0);
        // The qualified call writes the base class's part alone, so the test itself decides what
        // follows it. The old form is version 0, the base part, then the whole board object.
        writer.CPhysicalDevice::Serialize(archive);
        archive << static_cast<const CObject*>(&stored);
        archive.Flush();
    }
    CTestSubDevice loaded;
    // Loading creates the stored board as one object of its own, handed back to the caller; the
    // sub-device keeps nothing of it but the name.
    ASSERT_EQ(LoadWithObjects(loaded, stream.Bytes()).size(), 1u);
    EXPECT_EQ(loaded.GetBoardName(), CString(L"Board 7"));
    loaded.SetContainer(&container);
    // The container's board still has its first name, so "Board 7" matches nothing until the
    // rename below.
    EXPECT_EQ(loaded.GetBoard(), nullptr);
    board->SetName(L"Board 7");
    EXPECT_EQ(loaded.GetBoard(), board);

    const std::vector<BYTE> rewritten = Store(loaded);
    // The first byte is the low byte of the version number, so storing again turns the old form
    // into version 1. Setting that byte to 2 makes an archive newer than the class, which must be
    // refused.
    EXPECT_EQ(rewritten[0], 1);
    CTestSubDevice again;
    Load(again, rewritten);
    EXPECT_EQ(again.GetBoardName(), CString(L"Board 7"));
    std::vector<BYTE> newer = rewritten;
    newer[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(again, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvStateMachineDeviceTest, ATreeFileKeepsTheLink) {
    const std::filesystem::path path = Root() / "MACHINE.KZF";
    container.SaveToFile(CString(path.c_str()));
    CDeviceTreeContainer loaded;
    loaded.LoadFromFile(CString(path.c_str()));
    auto* copy = dynamic_cast<CTestSubDevice*>(loaded.FindByName(device->GetName()));
    ASSERT_TRUE(copy);
    auto* copiedBoard = dynamic_cast<CDrvStateMachineBase*>(loaded.FindByName(board->GetName()));
    ASSERT_TRUE(copiedBoard);
    // The link has to lead to the board in the loaded tree, not to the one of the same name in the
    // tree that was saved.
    EXPECT_EQ(copy->GetBoard(), copiedBoard);
    loaded.DeleteAllDevices();
}

} // namespace
