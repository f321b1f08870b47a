/*
 * Exercises the USB board driver through a device tree, with a simulated board standing in for the
 * hardware. The fixture adds the driver to the container, and a test that needs a working port
 * creates a SimulatedUsbBoard before it calls Initialize. Requests then go through the driver to
 * the simulation, which records their raw blocks and counts cancels. State 90 is seen after a
 * failed opening and 91 after a successful one.
 */
#include "drivers/transport/DrvJuvet16USB.h"
#include "drivers/transport/DrvJuvet16USBDevice.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/transport/DrvStateMachineBase.h"
#include "drivers/transport/tests/TransportTestSupport.h"
#include "platform/testing/SimulatedUsbBoard.h"

#include <cerrno>

namespace {

using platform::testing::SimulatedUsbBoard;
using platform::usbboard::SRequest;
using Bytes = std::vector<uint8_t>;

class DrvJuvet16USBTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // A root of its own, so that removing the board takes nothing else with it.
        Add<CDrvStateMachineBase>();
        board = Add<CDrvJuvet16USB>();
        board->OnLinkChanged();
    }
    void TearDown() override {
        // The container owns the driver, so board dangles from here on. The devices go before the
        // base class tears down what it set up.
        container.DeleteAllDevices();
        DeviceTest::TearDown();
    }

    template <class T> T* Add() { return static_cast<T*>(container.AddDevice(nullptr, CDeviceOwner(new T))); }

    CDeviceTreeContainer container;
    CDrvJuvet16USB* board = nullptr;
};

TEST_F(DrvJuvet16USBTest, WithoutTheBoardTheOpeningFailsWithTheSystemCode) {
    const auto error = ErrorOf([&] { board->Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, DWORD(ENOENT));
    EXPECT_NE(error->text.find(L"Juvet16USBPort\n\nAnother process is using the selected USB Port."),
              std::wstring::npos);
    EXPECT_EQ(board->GetState(), 90);
}

TEST_F(DrvJuvet16USBTest, RequestsArriveAsLaidOutAndReadsTakeTheirLength) {
    SimulatedUsbBoard usb;
    usb.SetAnswer("\x01\x02\x03\x04");
    board->SetName(L"renamed");
    board->OnLinkChanged();
    // The link change puts the fixed name back, so the name set just before it does not survive.
    EXPECT_EQ(board->GetName(), CString(L"Juvet16USBPort"));
    board->Initialize();
    EXPECT_EQ(board->GetState(), 91);
    EXPECT_TRUE(board->SendRequest({0x40, 0x12, 0x3456, 0x789A, 0, 0}));
    BYTE buffer[4] = {};
    EXPECT_TRUE(board->SendRequestRead({0xC0, 0x05, 1, 2, 4, 0}, buffer));
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{1, 2, 3, 4}));
    const auto blocks = usb.Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    // A request becomes 12 bytes: two single bytes, then 16-bit values low byte first. 0x3456 is
    // sent as 0x56, 0x34 and 0x789A as 0x9A, 0x78.
    EXPECT_EQ(blocks[0], (Bytes{0x40, 0x12, 0x56, 0x34, 0x9A, 0x78, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(blocks[1], (Bytes{0xC0, 0x05, 1, 0, 2, 0, 4, 0, 0, 0, 0, 0}));
}

TEST_F(DrvJuvet16USBTest, ARequestStillPendingIsCancelledAndAwaitedBeforeItFails) {
    SimulatedUsbBoard usb;
    board->Initialize();
    usb.HoldRequests(true);
    BYTE buffer[8] = {};
    EXPECT_FALSE(board->SendRequestRead({0xC0, 1, 0, 0, 8, 0}, buffer));
    EXPECT_EQ(usb.Cancels(), 1);
    // A wait of zero milliseconds passes if nothing is pending any more. The read must therefore
    // be over when SendRequestRead returns, because a later completion would write into a buffer
    // its caller may have left.
    EXPECT_TRUE(usb.WaitUntilIdle(std::chrono::milliseconds(0)));
    usb.HoldRequests(false);
    EXPECT_TRUE(board->SendRequest({}));

    // With nothing pending, the cancel still reaches the board and raises the count from 1 to 2.
    board->CancelRead();
    EXPECT_EQ(usb.Cancels(), 2);
    board->DeInitialize();
    // The mode is switched while the port is closed. CancelRead then fails with one code on the
    // closed port and with another once it is open without overlapped mode.
    board->put_OverlappedMode(0);
    EXPECT_EQ(ErrorOf([&] { board->CancelRead(); })->code, E_HW_PERFORMACTIONERROR);
    board->Initialize();
    EXPECT_EQ(ErrorOf([&] { board->CancelRead(); })->code, 0x200022C5u);
}

TEST_F(DrvJuvet16USBTest, TheLogStaysInTheLogFolderAndTheArchiveKeepsTheSettings) {
    SimulatedUsbBoard usb;
    board->put_Logging(1);
    board->Initialize();
    board->DeInitialize();
    EXPECT_FALSE(LogFileText(L"Juvet16USBPort_.log").empty());
    PutText(*board, &CDrvJuvet16USB::put_LogFilePathRelative, L"Log\\usb");
    EXPECT_EQ(GetText(*board, &CDrvJuvet16USB::get_LogFilePathRelative), L"Log\\usb\\");
    PutText(*board, &CDrvJuvet16USB::put_LogFileName, L"../outside.log");
    // The setter accepts a name that leads out of the log folder; it is Initialize that refuses
    // it, and the driver ends in state 90.
    EXPECT_TRUE(ErrorOf([&] { board->Initialize(); }));
    EXPECT_EQ(board->GetState(), 90);

    CDrvJuvet16USB loaded;
    std::vector<BYTE> bytes = Store(*board);
    Load(loaded, bytes);
    EXPECT_EQ(Store(loaded), bytes);
    bytes[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, bytes); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvJuvet16USBTest, ADeviceInitialisesItsBoardAndLosesItWithTheBoard) {
    SimulatedUsbBoard usb;
    auto* device = Add<CDrvJuvet16USBDevice>();
    EXPECT_EQ(ErrorOf([&] { device->Initialize(); })->code, E_HW_CONFIGERROR);
    device->SetBoard(board);
    device->Initialize();
    EXPECT_TRUE(board->IsInitialized());
    EXPECT_TRUE(device->IsInitialized());
    EXPECT_EQ(device->GetBoardName(), CString(L"Juvet16USBPort"));

    CDrvJuvet16USBDevice loaded;
    Load(loaded, Store(*device));
    EXPECT_EQ(Store(loaded), Store(*device));

    container.RemoveDevice(board);
    // The pointer is cleared because the board has left the tree. The device has to notice the
    // loss itself: it stops being initialised and reports a missing board again, as before
    // SetBoard.
    board = nullptr;
    EXPECT_FALSE(device->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { device->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_EQ(ErrorOf([&] { device->CheckInitialized(true); })->code, E_HW_PERFORMACTIONERROR);
}

} // namespace
