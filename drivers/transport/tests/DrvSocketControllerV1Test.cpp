/*
 * Plays the electronics with three scripted UDP peers, for commands, block data and events, and
 * checks which datagrams the socket controller sends and how it takes the answers. Initialize
 * registers the controller on the data and event ports; after that a text command is one datagram
 * with one reply, and a block travels as headers and chunks on the data port. The fixture's
 * responder acknowledges chunks and serves reads, so a test that wants a timeout silences the
 * peers first. Further tests cover log files, archives and the placeholder USB controller, which
 * has no working transfer behind it.
 */
#include "drivers/transport/DrvSocketControllerV1.h"
#include "drivers/transport/DrvCypressUSBController.h"

#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/transport/tests/TransportTestSupport.h"
#include "foundation/LMessageManager.h"
#include "platform/registry/Registry.h"
#include "platform/testing/ScriptedUdpPeer.h"

#include <future>

namespace {

using platform::testing::ScriptedUdpPeer;

std::string Registration() {
    // A registration is 64 bytes long like the other headers, with type 1 and zeros in the rest.
    std::string datagram(64, '\0');
    datagram[0] = 1;
    return datagram;
}

// A 64-byte header: the type little-endian, then two big-endian words.
std::string Header(char type, uint32_t first, uint32_t second = 0) {
    std::string header(64, '\0');
    header[0] = type;
    // The highest byte goes first: 8192 is 0x2000, so bytes 4 to 7 become 00 00 20 00. The second
    // word fills bytes 8 to 11 in the same way.
    for (int i = 0; i < 4; ++i) {
        header[size_t(4 + i)] = char(first >> (24 - 8 * i));
        header[size_t(8 + i)] = char(second >> (24 - 8 * i));
    }
    return header;
}

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    // The first term alone repeats after 256 bytes, so chunks of 8192 would look alike. The second
    // term tells them apart: byte 0 is 0, while byte 8192 is 32, so swapped or repeated chunks
    // show up in a comparison.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

class DrvSocketControllerV1Test : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        platform::RegistryKey key;
        ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                                L"Software\\Varnok\\SocketController", key),
                  ERROR_SUCCESS);
        // The data and event ports come from the registry, while the command port is a property of
        // the controller. All three must be set before Initialize, which already sends to the data
        // and event ports.
        key.SetDword(L"DataPort", data.Port());
        key.SetDword(L"EventPort", events.Port());
        controller.put_PortNum(command.Port());
        controller.put_TransferTimeout(5);
        // The electronics acknowledge each write chunk and answer a read request with its bytes.
        data.SetResponder([this](const std::string& request) -> std::vector<std::string> {
            // A chunk is known by its place behind a type 4 header and not by its content, because
            // it may be empty or may itself be 64 bytes that look like a header. This test must
            // therefore come before the header checks.
            if (m_chunkFollows) {
                m_chunkFollows = false;
                return {"ack"};
            }
            m_chunkFollows = request.size() == 64 && request[0] == 4;
            if (request.size() == 64 && request[0] == 2) {
                std::vector<std::string> datagrams;
                // A read is answered in pieces of at most 8192 bytes: 10000 bytes go out as 8192
                // and 1808. Empty readData sends no answer at all.
                for (size_t at = 0; at < readData.size(); at += 8192)
                    datagrams.push_back(readData.substr(at, 8192));
                return datagrams;
            }
            return {};
        });
    }

    // The peers are declared before the controller, so the controller is destroyed first and its
    // peers are still there while it closes.
    ScriptedUdpPeer command, data, events;
    std::string readData;
    CDrvSocketControllerV1 controller;

private:
    // Set by a type 4 header and cleared by the datagram after it, whatever that holds.
    bool m_chunkFollows = false;
};

TEST_F(DrvSocketControllerV1Test, InitializeRegistersOnTheEventAndDataPortsAndCommandsGoToPortNum) {
    controller.put_Protocol(3);
    controller.Initialize();
    ASSERT_TRUE(events.WaitForReceived(1));
    ASSERT_TRUE(data.WaitForReceived(1));
    EXPECT_EQ(events.Received(), std::vector<std::string>{Registration()});
    EXPECT_EQ(data.Received(), std::vector<std::string>{Registration()});
    EXPECT_EQ(controller.GetState(), 37);
    EXPECT_EQ(controller.GetDescription(), CString(L"Scan Head"));

    // Replies end at their first zero byte; the command goes without terminator, over UDP whatever the
    // protocol setting says.
    command.Expect("STATUS?", {std::string("O.K.\0\0\0\0", 8)});
    CString reply;
    controller.SendCommand(L"STATUS?", reply);
    EXPECT_EQ(reply, CString(L"O.K."));
    // The command port saw the command alone, without a registration, and the event port saw
    // nothing beyond its registration.
    EXPECT_TRUE(command.Received().size() == 1 && events.Received().size() == 1);

    // A reply that fills the whole receive area ends there.
    command.Expect("LONG", {std::string(5000, 'r')});
    controller.SendCommand(L"LONG", reply);
    EXPECT_EQ(reply.GetLength(), 4096);
}

TEST_F(DrvSocketControllerV1Test, OnlyDatagramsFromTheHostCountAsReplies) {
    // The peer must not answer by itself, since the test sends both replies by hand.
    command.FallSilent();
    controller.Initialize();
    // SendCommand blocks until its reply comes, so it runs on a second thread while this one plays
    // the electronics.
    auto exchange = std::async(std::launch::async, [&] {
        CString reply;
        controller.SendCommand(L"X", reply);
        return reply;
    });
    // The peer knows where to send only after the command has arrived, so this wait has to come
    // before both replies.
    ASSERT_TRUE(command.WaitForReceived(1));
    // The stranger's datagram comes first and from another loopback address. If the sender were
    // not checked, it would be returned as the reply.
    ASSERT_TRUE(command.SendToLastSenderFrom(0x7F000002, "STRANGER"));
    ASSERT_TRUE(command.SendToLastSender("O.K."));
    EXPECT_EQ(exchange.get().Str(), L"O.K.");
}

TEST_F(DrvSocketControllerV1Test, BlocksGoInAcknowledgedChunksBehindTheirHeaders) {
    controller.Initialize();
    const std::string block = Pattern(20000);
    controller.WriteBlock(reinterpret_cast<const BYTE*>(block.data()), LONG(block.size()));
    // 20000 bytes split into 8192, 8192 and 3616. Each header carries the chunk's offset in its
    // first word and its length in the second; the registration from Initialize stands in front.
    const std::vector<std::string> expected = {
        Registration(),           Header(4, 0, 8192),     block.substr(0, 8192), Header(4, 8192, 8192),
        block.substr(8192, 8192), Header(4, 16384, 3616), block.substr(16384)};
    EXPECT_EQ(data.Received(), expected);

    // An empty block still sends a header and an empty chunk, and waits for its acknowledgement.
    controller.WriteBlock(nullptr, 0);
    const auto received = data.Received();
    ASSERT_EQ(received.size(), expected.size() + 2);
    EXPECT_EQ(received[expected.size()], Header(4, 0, 0));
    EXPECT_EQ(received.back(), "");
}

TEST_F(DrvSocketControllerV1Test, AReadAsksForItsLengthAndTakesTheDatagramsThatCome) {
    controller.Initialize();
    readData = Pattern(10000);
    std::string buffer(10000, '\0');
    controller.ReadBlock(reinterpret_cast<BYTE*>(buffer.data()), 10000, 7);
    // The request carries the length alone: the last argument, 7, appears nowhere in it, and the
    // second word stays zero.
    EXPECT_EQ(data.Received().back(), Header(2, 10000));
    // Written out by hand so that the byte order does not rest on the Header helper: 10000 is
    // 0x2710.
    EXPECT_EQ(data.Received().back().substr(4, 4), std::string("\x00\x00\x27\x10", 4));
    EXPECT_EQ(buffer, readData);
}

TEST_F(DrvSocketControllerV1Test, WaitsEndAfterTheTransferTimeout) {
    controller.put_TransferTimeout(1);
    command.FallSilent();
    data.FallSilent();
    controller.Initialize();
    CString reply = L"unchanged";
    const size_t before = CLMessageManager::GetInstance()->GetList(L"general")->GetCount();
    EXPECT_EQ(ErrorOf([&] { controller.SendCommand(L"PING", reply); })->code, E_HW_TIMEOUT);
    // A timeout must leave the caller's string as it was.
    EXPECT_EQ(reply, CString(L"unchanged"));
    const CLMessageBase* warning = LastMessageOf(L"general");
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->GetCode(), E_GENERALMESSAGE);
    EXPECT_NE(warning->GetText().Str().find(L"Socket-Error PING"), std::wstring::npos);
    // One timed-out command leaves two entries. A call refused before Initialize leaves one, as
    // the test for that case counts.
    EXPECT_EQ(CLMessageManager::GetInstance()->GetList(L"general")->GetCount(), before + 2);

    const std::string block(100, 'b');
    EXPECT_EQ(ErrorOf([&] { controller.WriteBlock(reinterpret_cast<const BYTE*>(block.data()), 100); })->code,
              E_HW_TIMEOUT);
    std::string buffer(100, '\0');
    EXPECT_EQ(ErrorOf([&] { controller.ReadBlock(reinterpret_cast<BYTE*>(buffer.data()), 100, 0); })->code,
              E_HW_TIMEOUT);
    // Running out of time is no error here: with no event waiting the call returns 0 and does not
    // throw.
    EXPECT_EQ(controller.WaitEvent(), 0);
}

TEST_F(DrvSocketControllerV1Test, TooLongTextsAndUnknownHostsAreRefused) {
    controller.Initialize();
    CString reply;
    EXPECT_EQ(ErrorOf([&] { controller.SendCommand(CString(std::wstring(260, L'c')), reply); })->code,
              E_VAL_OUTOFRANGE);
    // The controller is stopped first so that the next Initialize is a real start that uses the
    // new host name.
    controller.DeInitialize();

    // One name is too long and the other cannot be resolved, as the top-level name invalid is
    // reserved for that. Either way the start throws and the state is 36, not 37.
    for (const std::wstring& host : {std::wstring(80, L'h'), std::wstring(L"host.invalid")}) {
        PutText(controller, &CDrvSocketControllerV1::put_HostName, host.c_str());
        EXPECT_TRUE(ErrorOf([&] { controller.Initialize(); }));
        EXPECT_EQ(controller.GetState(), 36);
    }
}

TEST_F(DrvSocketControllerV1Test, AnExchangeBeforeInitializeFailsWithoutWarning) {
    CString reply;
    const size_t before = CLMessageManager::GetInstance()->GetList(L"general")->GetCount();
    EXPECT_EQ(ErrorOf([&] { controller.SendCommand(L"X", reply); })->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { controller.WriteBlock(nullptr, 0); })->code, E_HW_PERFORMACTIONERROR);
    // Two refused calls add two entries, so each leaves its error and no extra socket warning.
    EXPECT_EQ(CLMessageManager::GetInstance()->GetList(L"general")->GetCount(), before + 2);
    EXPECT_EQ(LastMessageOf(L"general")->GetCode(), E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvSocketControllerV1Test, TheLogIsKeptOnlyWhileLoggingIsOn) {
    controller.Initialize();
    controller.DeInitialize();
    EXPECT_FALSE(CLMessageManager::GetInstance()->HasList(L"Socket Controller V1"));
    EXPECT_EQ(GetText(controller, &CDrvSocketControllerV1::get_LogFileName), L"Socket.log");

    controller.put_Logging(1);
    controller.Initialize();
    // The limit is 4 MiB, that is 4 * 1024 * 1024 bytes.
    EXPECT_EQ(CLMessageManager::GetInstance()->GetList(L"Socket Controller V1")->GetMaxLogSize(), 4194304u);
    command.Expect("HELLO", {"O.K."});
    CString reply;
    controller.SendCommand(L"HELLO", reply);
    controller.DeInitialize();
    const std::string log = LogFileText(L"Socket.log");
    EXPECT_NE(log.find("HELLO"), std::string::npos);
    EXPECT_NE(log.find("O.K."), std::string::npos);

    // The log stays inside the log folder.
    PutText(controller, &CDrvSocketControllerV1::put_LogFilePathRelative, L"Log\\scan");
    // The setter adds the missing backslash at the end, so that a file name can follow directly.
    EXPECT_EQ(GetText(controller, &CDrvSocketControllerV1::get_LogFilePathRelative), L"Log\\scan\\");
    PutText(controller, &CDrvSocketControllerV1::put_LogFileName, L"..\\..\\outside.log");
    // The setter accepts the name; it is the start that refuses a path leading out of the folder.
    EXPECT_TRUE(ErrorOf([&] { controller.Initialize(); }));
    EXPECT_EQ(controller.GetState(), 36);
}

TEST_F(DrvSocketControllerV1Test, ArchivesKeepTheSettingsAndReadTheFormWithoutTheDataHost) {
    PutText(controller, &CDrvSocketControllerV1::put_HostName, L"10.0.0.5");
    PutText(controller, &CDrvSocketControllerV1::put_ImgHostName, L"10.0.0.6");
    controller.put_Protocol(2);
    controller.put_Logging(1);
    CDrvSocketControllerV1 loaded;
    Load(loaded, Store(controller));
    EXPECT_EQ(Store(loaded), Store(controller));
    EXPECT_EQ(Store(loaded)[0], 1);
    LONG timeout = 0;
    loaded.get_TransferTimeout(&timeout);
    // The fixture set 5, but the loaded controller shows its default of 60: the transfer timeout
    // is not part of the archive, even though both archives compare equal.
    EXPECT_EQ(timeout, 60);

    // Version 0 is put together by hand: the version, the base class part, then the fields without
    // a data host, which therefore keeps its loopback default.
    std::vector<BYTE> old = ArchiveBytes().Dword(0).Get();
    const std::vector<BYTE> physical = StoreAs<CPhysicalDevice>(controller);
    old.insert(old.end(), physical.begin(), physical.end());
    const std::vector<BYTE> rest = ArchiveBytes()
                                       .Text(u"10.0.0.9")
                                       .Dword(9000)
                                       .Dword(1)
                                       .Text(u"")
                                       .Text(u"Log\\")
                                       .Dword(0)
                                       .Dword(4)
                                       .Get();
    old.insert(old.end(), rest.begin(), rest.end());
    CDrvSocketControllerV1 older;
    Load(older, old);
    EXPECT_EQ(older.GetHostName(), CString(L"10.0.0.9"));
    EXPECT_EQ(older.GetImgHostName(), CString(L"127.0.0.1"));
    LONG port = 0;
    older.get_PortNum(&port);
    EXPECT_EQ(port, 9000);

    // The version is stored with its low byte first, so this turns the same archive into version
    // 2, one above the version written today.
    old[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(older, old); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvSocketControllerV1Test, ThePlaceholderFailsBlocksAndIgnoresCommands) {
    CDrvCypressUSBController usb;
    EXPECT_EQ(usb.GetName(), CString(L"Cypress USB Controller"));
    EXPECT_EQ(GetText(usb, &CDrvCypressUSBController::get_HostName), L" ");
    CString reply = L"unchanged";
    usb.SendCommand(L"X", reply);
    EXPECT_EQ(reply, CString(L"unchanged"));
    // Before Initialize the block is refused as not started; afterwards the same call ends with
    // the timeout error, as if electronics had stayed silent.
    EXPECT_EQ(ErrorOf([&] { usb.WriteBlock(nullptr, 0); })->code, E_HW_PERFORMACTIONERROR);
    usb.Initialize();
    EXPECT_EQ(ErrorOf([&] { usb.WriteBlock(nullptr, 0); })->code, E_HW_TIMEOUT);
    EXPECT_EQ(usb.WaitEvent(), 0);
    usb.put_PortNum(9000);
    LONG port = -1;
    usb.get_PortNum(&port);
    // The setter takes the number without an error but keeps nothing, and the getter reports 0.
    EXPECT_EQ(port, 0);
    usb.SetName(L"renamed");
    // A link change puts the fixed name back, so a rename does not last.
    usb.OnLinkChanged();
    EXPECT_EQ(usb.GetName(), CString(L"Cypress USB Controller"));

    // Its archive has no command port.
    usb.put_Protocol(3);
    CDrvCypressUSBController loaded;
    Load(loaded, Store(usb));
    LONG protocol = 0;
    loaded.get_Protocol(&protocol);
    EXPECT_EQ(protocol, 3);
    EXPECT_EQ(Store(loaded), Store(usb));
}

} // namespace
