/*
 * Runs the shutter and pinhole devices against a simulated state machine board and compares the
 * register writes they cause with expected values. The fixture links both devices to one board,
 * whose simulation logs the writes. Starting a device also brings up the board behind it, so most
 * tests clear the log after Initialize and before the action they check. Other tests cover refused
 * calls, properties set through automation, and archives, where a device is stored and then loaded
 * into a second object.
 */
#include "drivers/transport/DrvSMPinhole.h"
#include "drivers/transport/DrvSMShutter.h"

#include "drivers/transport/tests/StateMachineTestBoard.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

class DrvSMShutterPinholeTest : public StateMachineBoardTest {
protected:
    void SetUp() override {
        StateMachineBoardTest::SetUp();
        // The base SetUp must run first, because it provides the board that both devices are added
        // under and linked to.
        shutter = Add<CDrvSMShutter>(board);
        shutter->SetBoard(board);
        pinhole = Add<CDrvSMPinhole>(board);
        pinhole->SetBoard(board);
    }

    CDrvSMShutter* shutter = nullptr;
    CDrvSMPinhole* pinhole = nullptr;
};

// Builds an archive by hand from a version, a base class part and trailing fields, so that a test
// can produce forms which Store no longer writes.
std::vector<BYTE> Joined(std::initializer_list<std::vector<BYTE>> parts) {
    std::vector<BYTE> bytes;
    for (const std::vector<BYTE>& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

TEST_F(DrvSMShutterPinholeTest, TheShutterIsNamedAfterItsLine) {
    // The numbers just below and above the known range 0 to 2 fall back to the same name as a
    // shutter whose line was never set.
    struct Case {
        LONG number;
        const wchar_t* name;
    } cases[] = {{-1, L"??? Shutter (SM)"},
                 {0, L"Visible Shutter (SM)"},
                 {1, L"Scan Shutter (SM)"},
                 {2, L"UV Shutter (SM)"},
                 {3, L"??? Shutter (SM)"}};
    EXPECT_EQ(shutter->GetName(), CString(L"??? Shutter (SM)"));
    // Automation sets the line by name, as the hardware-tree editor does.
    CComPtr<IDispatch> dispatch = Dispatch(*shutter);
    for (const Case& c : cases) {
        ASSERT_EQ(PutProperty(dispatch.Get(), u"ShutterNumber", COleVariant(c.number)).hr, S_OK);
        EXPECT_EQ(shutter->GetName(), CString(c.name)) << c.number;
    }
    // An unknown number is kept as given; only the name falls back, so the last case still reads
    // back as 3.
    EXPECT_EQ(GetProperty(dispatch.Get(), u"ShutterNumber").result.lVal, 3);
    void* own = nullptr;
    // QueryInterface adds a reference, which the Release below gives back. The equal pointers show
    // that the device's own interface is also the one it hands out for automation.
    ASSERT_EQ(dispatch->QueryInterface(IID_IDrvSMShutter, &own), S_OK);
    EXPECT_EQ(own, static_cast<void*>(dispatch.Get()));
    static_cast<IUnknown*>(own)->Release();
    // The board link is reached through the same interface.
    EXPECT_EQ(CDevice::FromDispatch(GetProperty(dispatch.Get(), u"StateMachine").result.pdispVal), board);
    EXPECT_EQ(pinhole->GetName(), CString(L"Pinhole (SM)"));
}

TEST_F(DrvSMShutterPinholeTest, ShutterSwitchesLineAAndInAutomaticModeLineB) {
    shutter->put_ShutterNumber(1);
    shutter->Initialize();
    EXPECT_EQ(shutter->GetState(), 64);
    simulation->ClearLog();
    // The other bits of register A are in use by the board, so the expected values are built from
    // its current content: opening sets bit 0x8, closing clears that bit and leaves the rest.
    const LONG a = simulation->GetRegister(4);
    shutter->Open();
    shutter->Close();
    EXPECT_EQ(WrittenValues(4), (std::vector<LONG>{a | 0x8, a & ~0x8}));
    const LONG b = simulation->GetRegister(5);
    shutter->SetAutoOn();
    shutter->SetAutoOff();
    EXPECT_EQ(WrittenValues(5), (std::vector<LONG>{b | 0x10, b & ~0x10}));
    EXPECT_EQ(shutter->GetShutterType(), 1);
    EXPECT_EQ(shutter->GetOpenDelay(), 42);
    EXPECT_EQ(shutter->GetCloseDelay(), 42);
}

TEST_F(DrvSMShutterPinholeTest, TheVisibleShutterHasNoAutomaticLine) {
    shutter->put_ShutterNumber(0);
    shutter->Initialize();
    simulation->ClearLog();
    const LONG b = simulation->GetRegister(5);
    shutter->SetAutoOn();
    EXPECT_EQ(WrittenValues(5), (std::vector<LONG>{b}));
}

TEST_F(DrvSMShutterPinholeTest, AnUnsetLineOrAnUninitialisedShutterRefusesToSwitch) {
    // Here neither the line is set nor the board started. After the board's own start the call is
    // still refused, since a running board does not make the shutter ready.
    EXPECT_EQ(ErrorOf([&] { shutter->Open(); })->code, E_HW_PERFORMACTIONERROR);
    board->Initialize();
    EXPECT_EQ(ErrorOf([&] { shutter->Open(); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { shutter->CheckInitialized(true); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvSMShutterPinholeTest, AFailingBoardMarksTheDeviceFaulty) {
    // Without a port the board cannot start, and its configuration error comes out of the
    // shutter's Initialize. State 65 then stands where a good start gives 64.
    board->SetPort(nullptr);
    shutter->put_ShutterNumber(2);
    EXPECT_EQ(ErrorOf([&] { shutter->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_EQ(shutter->GetState(), 65);
    EXPECT_FALSE(shutter->IsInitialized());
    // A missing board gives the same error code as a board without a port; the pinhole shows 29 in
    // place of 28.
    pinhole->SetBoard(nullptr);
    EXPECT_EQ(ErrorOf([&] { pinhole->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_EQ(pinhole->GetState(), 29);
}

TEST_F(DrvSMShutterPinholeTest, ShutterArchivesKeepTheTimesFromVersionOne) {
    shutter->put_ShutterNumber(2);
    shutter->put_OnTime(7);
    shutter->put_OffTime(9);
    CDrvSMShutter loaded;
    Load(loaded, Store(*shutter));
    EXPECT_EQ(loaded.GetShutterType(), 2);
    EXPECT_EQ(loaded.GetOpenDelay(), 7);
    EXPECT_EQ(loaded.GetCloseDelay(), 9);
    // The loaded shutter belongs to no device tree, so the link is compared by the board's name
    // and not by pointer.
    EXPECT_EQ(loaded.GetBoardName(), board->GetName());

    // Version 0 held just the base part and the shutter number. Loading it gives number 1 from the
    // file, while both times keep their default of 42.
    const std::vector<BYTE> base = StoreAs<CDrvStateMachineDevice>(*shutter);
    CDrvSMShutter old;
    Load(old, Joined({ArchiveBytes().Dword(0).Get(), base, ArchiveBytes().Dword(1).Get()}));
    EXPECT_EQ(old.GetShutterType(), 1);
    EXPECT_EQ(old.GetOpenDelay(), 42);
    EXPECT_EQ(old.GetCloseDelay(), 42);

    CDrvSMShutter newer;
    EXPECT_EQ(ErrorOf([&] {
                  Load(newer, Joined({ArchiveBytes().Dword(2).Get(), base}));
              })->code,
              E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvSMShutterPinholeTest, PinholeWritesItsDacAndChecksItsRange) {
    EXPECT_EQ(ErrorOf([&] { pinhole->MoveTo(10); })->code, E_HW_PERFORMACTIONERROR);
    pinhole->Initialize();
    EXPECT_EQ(pinhole->GetState(), 28);
    simulation->ClearLog();
    pinhole->MoveTo(255);
    const std::vector<Pio24RegisterWrite> writes = Writes(14);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front().subAddress, 7);
    EXPECT_EQ(pinhole->GetPosition(), 255);
    // 256 and -1 lie one step outside the default range 0 to 255. A refused move leaves the last
    // position, 255, in place.
    for (const LONG outside : {256, -1}) {
        const auto error = ErrorOf([&] { pinhole->MoveTo(outside); });
        ASSERT_TRUE(error) << outside;
        EXPECT_EQ(error->code, E_VAL_OUTOFRANGE);
        EXPECT_EQ(pinhole->GetPosition(), 255);
    }
    // The limits may be given in reverse order: with 200 as minimum and 100 as maximum, 150 lies
    // between them and is accepted.
    pinhole->put_PositionDevMin(200);
    pinhole->put_PositionDevMax(100);
    pinhole->MoveTo(150);
    EXPECT_EQ(pinhole->GetPosition(), 150);
    EXPECT_TRUE(pinhole->IsReady(0));
    EXPECT_EQ(pinhole->GetUnit(), CString(L"m"));
}

TEST_F(DrvSMShutterPinholeTest, PinholeRangesAreNotKeptInTheArchive) {
    CComPtr<IDispatch> dispatch = Dispatch(*pinhole);
    for (const auto& [property, value] :
         std::vector<std::pair<std::u16string, COleVariant>>{{u"PositionDevMin", COleVariant(LONG(10))},
                                                             {u"PositionDevMax", COleVariant(LONG(20))},
                                                             {u"PositionMin", COleVariant(1.0)},
                                                             {u"PositionMax", COleVariant(2.0)}})
        ASSERT_EQ(PutProperty(dispatch.Get(), property, value).hr, S_OK);
    EXPECT_EQ(pinhole->GetDevMax(), 20);
    EXPECT_DOUBLE_EQ(GetProperty(dispatch.Get(), u"PositionMin").result.dblVal, 1.0);
    EXPECT_EQ(std::u16string(GetProperty(dispatch.Get(), u"PositionMax_Unit").result.bstrVal), u"m");
    CDrvSMPinhole loaded;
    Load(loaded, Store(*pinhole));
    // The stored pinhole had 10, 20, 1.0 and 2.0 as limits, yet the loaded one shows its defaults.
    // Only the board link comes back from the archive.
    EXPECT_EQ(loaded.GetDevMin(), 0);
    EXPECT_EQ(loaded.GetDevMax(), 255);
    EXPECT_DOUBLE_EQ(loaded.GetPhysicalMin(), 0.00002);
    EXPECT_DOUBLE_EQ(loaded.GetPhysicalMax(), 0.0006);
    EXPECT_EQ(loaded.GetBoardName(), board->GetName());
}

TEST_F(DrvSMShutterPinholeTest, BothAreCreatedByClassName) {
    for (const wchar_t* name : {L"CDrvSMShutter", L"CDrvSMPinhole"})
        EXPECT_TRUE(CreateDeviceByClassName(name)) << CString(name).ToUtf8();
}

} // namespace
