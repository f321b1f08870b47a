/*
 * Checks a serial device against a scripted peer at the other end of its port. It covers three
 * areas: the link to the port, which is kept by name; the monitor, where a thread collects
 * incoming text and sends posted commands; and the block exchange. In that exchange the device
 * asks with STX, waits for DLE, sends its block and waits for ACK; if STX follows, it grants the
 * reply with DLE and answers the received block with ACK or NAK.
 */
#include "drivers/transport/DrvV24Device.h"

#include "drivers/transport/tests/SerialTestSupport.h"
#include "foundation/LMessageBase.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"

namespace {

constexpr char STX = 0x02, ETX = 0x03, ACK = 0x06, DLE = 0x10, NAK = 0x15;

// A serial device as the drivers derive it, with its protected operations opened to the tests.
class CTestSerialDevice : public CDrvV24Device {
    DECLARE_SERIAL(CTestSerialDevice)
public:
    using CDrvV24Device::GetMonitorText;
    using CDrvV24Device::SendViaMonitor;
    using CDrvV24Device::TransactBlock;
};
IMPLEMENT_SERIAL(CTestSerialDevice, CDrvV24Device, 1)

// A block on the wire: the data, the checksum's two nibble characters, DLE, ETX.
std::string Block(const std::string& data, char checksumOffset = 0) {
    // The checksum is the XOR of all data bytes: for "42" it is 0x34 ^ 0x32 = 0x06, so the block
    // is "4206" followed by DLE and ETX.
    char checksum = 0;
    for (const char byte : data)
        checksum ^= byte;
    // An offset other than 0 spoils the checksum on purpose: with 1, "42" is sent with "07" in
    // place of "06".
    checksum = char(checksum + checksumOffset);
    // Nibbles above 9 run on past the digits and do not become letters: "M1" gives 0x7C, sent as
    // "7<". The mask also removes the sign bits a shifted negative char brings in.
    return data + char(0x30 + ((checksum >> 4) & 0x0F)) + char(0x30 + (checksum & 0x0F)) + DLE + ETX;
}

CString Text(const std::string& bytes) {
    std::wstring text;
    // The cast to BYTE keeps bytes from 0x80 up from being sign-extended, so one byte becomes one
    // wide character of the same value.
    for (const char byte : bytes)
        text += wchar_t(BYTE(byte));
    return CString(text);
}

class DrvV24DeviceTest : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        device = Add<CTestSerialDevice>();
        // The port is only linked here; the tests open it through Initialize or through Connect.
        device->SetPort(port);
    }

    CTestSerialDevice* device = nullptr;
};

TEST_F(DrvV24DeviceTest, TheLinkIsHeldByNameAndSurvivesTheRemovalOfItsPort) {
    device->Initialize();
    EXPECT_TRUE(device->IsInitialized());
    EXPECT_EQ(device->GetPortName(), CString(L"COM3"));
    container.RemoveDevice(port);
    EXPECT_FALSE(device->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { device->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_EQ(ErrorOf([&] { device->CheckInitialized(true); })->code, E_HW_PERFORMACTIONERROR);
    // A new port with the old name is enough; the device finds it without another SetPort.
    port = AddPort(L"COM3");
    device->Initialize();
    EXPECT_TRUE(device->IsInitialized());
    EXPECT_EQ(device->GetPort(), port);

    // Anything but a port empties the link, and the put still succeeds.
    IDispatch* other = nullptr;
    // The device's own dispatch serves as an object that is not a port. The query hands over a
    // reference, so it is released after the put.
    ASSERT_EQ(device->QueryDispatch(&other), S_OK);
    EXPECT_EQ(device->put_ComPort(other), S_OK);
    other->Release();
    EXPECT_EQ(device->GetPort(), nullptr);
    EXPECT_EQ(device->put_ComPort(nullptr), S_OK);
}

TEST_F(DrvV24DeviceTest, AnOldArchiveWithThePortObjectLoadsIntoANamedLink) {
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        archive << DWORD(0);
        device->CPhysicalDevice::Serialize(archive);
        // The old form is version 0, the base part, the whole port object and then the timeout.
        archive << static_cast<const CObject*>(port) << LONG(1234);
        archive.Flush();
    }
    CTestSerialDevice loaded;
    // The port made from the archive belongs to this list, not to the device. The device keeps the
    // name, which then leads to the port in the container.
    const std::vector<CDeviceOwner> created = LoadWithObjects(loaded, stream.Bytes());
    EXPECT_EQ(created.size(), 1u);
    loaded.SetContainer(&container);
    EXPECT_EQ(loaded.GetPort(), port);
    EXPECT_EQ(loaded.GetTimeout(), 1234);
    EXPECT_EQ(Store(loaded)[0], 1);
}

TEST_F(DrvV24DeviceTest, TheMonitorCollectsWhatArrivesAndSends) {
    device->Connect();
    EXPECT_TRUE(device->IsInitialized());
    peer.Push("hello");
    CString text;
    // The text arrives on another thread and perhaps in pieces, so it is polled until it is
    // complete.
    EXPECT_TRUE(Eventually([&] {
        device->GetMonitorText(text);
        return text == L"hello";
    }));

    // A send empties the text first.
    device->SendViaMonitor(L"cmd");
    device->GetMonitorText(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(peer.WaitForReceived("cmd"));
    // 512 characters are too many for one send and are refused with an error.
    EXPECT_EQ(ErrorOf([&] { device->SendViaMonitor(CString(std::wstring(512, L'x'))); })->code,
              E_HW_V24_COMMUNICATION);

    // The thread is woken and joined.
    device->Disconnect();
    EXPECT_FALSE(device->IsInitialized());
    // Disconnect closes the port as well, not only the monitor.
    EXPECT_FALSE(port->IsInitialized());
}

TEST_F(DrvV24DeviceTest, PostsInARowAllGoOutInOrder) {
    device->Connect();
    // The commands are posted without waiting for the peer, so a later one must not replace one
    // that is still to be sent.
    for (const wchar_t* command : {L"one\r", L"two\r", L"three\r"})
        device->SendViaMonitor(command);
    EXPECT_TRUE(peer.WaitForReceived("one\rtwo\rthree\r"));
    device->Disconnect();
}

TEST_F(DrvV24DeviceTest, AConnectionToAPortThatDoesNotOpenFails) {
    CDrvV24* absent = AddPort(L"COM200");
    device->SetPort(absent);
    // The failure reaches the caller and also stays on the device as its error state.
    EXPECT_TRUE(ErrorOf([&] { device->Connect(); }));
    EXPECT_FALSE(device->IsInitialized());
    EXPECT_TRUE(device->HasError());
}

TEST_F(DrvV24DeviceTest, BlockExchangeCountsTheTenthRequestAndTheThirdSending) {
    const std::string command = Block("M1");
    // Nine requests go unanswered and the tenth is granted, the last one allowed.
    for (int request = 1; request < 10; ++request)
        peer.Expect(std::string(1, STX));
    peer.Expect(std::string(1, STX), std::string(1, DLE));
    peer.Expect(command);
    // A block without an answer starts again from the request, not from the block. The third
    // sending is acknowledged and the exchange succeeds.
    peer.Expect(std::string(1, STX), std::string(1, DLE));
    peer.Expect(command);
    peer.Expect(std::string(1, STX), std::string(1, DLE));
    peer.Expect(command, std::string(1, ACK));
    device->Initialize();
    port->Write(L"", 1000);
    CString reply = L"unchanged";
    device->TransactBlock(Text(command), reply);
    // The peer's ACK has no STX behind it, so there is no reply and the caller's text stays as it
    // was.
    EXPECT_EQ(reply, CString(L"unchanged"));
    EXPECT_TRUE(peer.WaitForScriptDone());
}

TEST_F(DrvV24DeviceTest, BlockExchangeReplies) {
    const std::string command = Block("P?");
    struct Case {
        std::string replyBlock;
        const wchar_t* reply;
        char answer;
    };
    // A wrong checksum raises no error: the device answers NAK, returns normally and leaves the
    // reply text alone.
    for (const Case& exchange : {Case{Block("42"), L"42", ACK}, Case{Block("42", 1), L"unchanged", NAK}}) {
        peer.Expect(std::string(1, STX), std::string(1, DLE));
        peer.Expect(command, std::string{ACK, STX});
        peer.Expect(std::string(1, DLE), exchange.replyBlock);
        device->Initialize();
        CString reply = L"unchanged";
        device->TransactBlock(Text(command), reply);
        EXPECT_EQ(reply, CString(exchange.reply));
        EXPECT_TRUE(peer.WaitForReceived(std::string(1, DLE) + exchange.answer));
        device->DeInitialize();
    }

    // A short reply, and one longer than the receive area, which is cut at its end.
    device->Initialize();
    CString reply;
    // The error names the number of bytes read and the last two, latest first. DLE, ETX alone
    // gives 2 and "03 10". Forty letters with checksum and end make 44 bytes, cut at 32, so the
    // last two are both 'A', 0x41.
    for (const auto& [malformed, text] : {std::pair{std::string{DLE, ETX}, L"read = 2 , 03 10"},
                                          std::pair{Block(std::string(40, 'A')), L"read = 32 , 41 41"}}) {
        peer.Expect(std::string(1, STX), std::string(1, DLE));
        peer.Expect(command, std::string{ACK, STX});
        peer.Expect(std::string(1, DLE), malformed);
        const auto error = ErrorOf([&] { device->TransactBlock(Text(command), reply); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_HW_V24_COMMUNICATION);
        EXPECT_NE(error->text.find(text), std::wstring::npos) << error->text;
    }

    // Without overlapped mode nothing is sent.
    device->DeInitialize();
    // The mode is changed while the device is down and takes effect with the next Initialize.
    port->put_OverlappedMode(0);
    device->Initialize();
    const std::string before = peer.Received();
    device->TransactBlock(Text(command), reply);
    EXPECT_EQ(peer.Received(), before);
}

TEST_F(DrvV24DeviceTest, BlockExchangeWithoutAnswerFails) {
    device->Initialize();
    CString reply;
    EXPECT_EQ(ErrorOf([&] { device->TransactBlock(Text(Block("X")), reply); })->code, E_HW_V24_COMMUNICATION);
    // All ten requests went out and the block itself never did, since no DLE came.
    EXPECT_EQ(peer.Received(), std::string(10, STX));
}

} // namespace
