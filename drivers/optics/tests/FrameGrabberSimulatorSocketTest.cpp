/*
 * Drives the socket frame grabber against a UDP peer that runs inside the test. The fixture writes
 * the peer's host and port to the registry, and Initialize takes the host from there, so SetServer
 * has to run first. A frame then goes out as one text request per block, the peer answers with
 * data datagrams and an empty closing one, and the bytes end up in the buffer registered as sink.
 * Tests that acquire either install the frame server or silence the peer, which one of them then
 * answers by hand.
 */
#include "drivers/optics/DrvFrameGrabberSimulatorSocket.h"

#include "drivers/optics/tests/SimulatorFixture.h"
#include "platform/registry/Registry.h"
#include "platform/testing/ScriptedUdpPeer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

namespace {

constexpr size_t kDatagramBytes = 4096;

class FrameGrabberSimulatorSocketTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        SetServer(L"127.0.0.1", server.Port());
    }
    // Runs after a failed ASSERT too, and after tests that never initialise the simulator, so
    // DeInitialize has to accept both states.
    void TearDown() override {
        simulator.DeInitialize();
        SimulatorTest::TearDown();
    }
    static void SetServer(const std::wstring& host, DWORD port) {
        platform::RegistryKey key;
        ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                                L"Software\\Varnok\\FrameGrabberSimulatorSocket", key),
                  ERROR_SUCCESS);
        key.SetString(L"Host", host);
        key.SetDword(L"Port", port);
    }
    // A frame server: each request's bytes count on from the last byte served, modulo 251, in
    // datagrams of 4096 bytes, then the closing datagram.
    void ServeFrames() {
        server.SetResponder([this](const std::string& request) {
            size_t count = 0;
            std::vector<std::string> replies;
            // The \r in a scanf format matches white space and is no conversion, so a request
            // without it is answered too; the exact text is checked through Received(). Text with
            // no count gets no datagram at all.
            if (std::sscanf(request.c_str(), "udpreceive %zu\r", &count) != 1)
                return replies;
            // A request for 5120 bytes gives datagrams of 4096 and 1024 bytes.
            for (size_t sent = 0; sent < count; sent += kDatagramBytes) {
                std::string datagram(std::min(kDatagramBytes, count - sent), '\0');
                // 251 does not divide 4096, so each full datagram starts 80 further on in the
                // pattern and a swapped or repeated one shows up in the buffer.
                for (char& byte : datagram)
                    byte = char(served++ % 251);
                replies.push_back(std::move(datagram));
            }
            replies.emplace_back();
            return replies;
        });
    }
    void StartScan(CScanDataSourceBuffer& buffer) {
        simulator.Initialize();
        source.RegisterSink(&buffer);
        source.Reset();
        source.Start();
    }
    static std::vector<std::string> Requests(size_t count, const std::string& request) {
        return std::vector<std::string>(count, request);
    }

    platform::testing::ScriptedUdpPeer server;
    size_t served = 0;
    CDrvFrameGrabberSimulatorSocket simulator;
    IDrvScanDataSourceDevice& source = simulator;
};

// 512 x 512 pixels of 8 bits at 10 lines a block make 51 requests of 5120 bytes for 510 lines, and
// one of 1024 bytes for the last 2.
TEST_F(FrameGrabberSimulatorSocketTest, AFrameIsRequestedBlockByBlockAndPublishedAsItArrives) {
    ServeFrames();
    COwnedBuffer buffer(1, 512, 512, 8);
    CBlockMessages messages;
    CBlockTarget target;
    source.SetLinesPerBlock(10);
    StartScan(buffer);
    source.Acquire(1, false, &target);

    std::vector<std::string> expected = Requests(51, "udpreceive 5120\r");
    expected.push_back("udpreceive 1024\r");
    EXPECT_EQ(server.Received(), expected);
    const CLineBlocks blocks = messages.Blocks();
    ASSERT_EQ(blocks.size(), 52u);
    EXPECT_EQ(blocks.back(), std::make_pair(LONG(510), LONG(2)));
    // The receiver is not used: the lines go out on the bus.
    EXPECT_TRUE(target.Blocks().empty());
    // 5119 and 5120 lie on either side of the first block border and must read 99 and 100; 262143
    // is the last byte of the frame.
    for (LONG i : {0, 5119, 5120, 262143})
        EXPECT_EQ(buffer.Byte(0, i % 512, i / 512), BYTE(i % 251)) << i;
}

// 64 lines of 1024 pixels at 2 bytes are 131072 bytes. One halving gives 32 lines or 65536 bytes,
// and 1024 lines then take 32 requests.
TEST_F(FrameGrabberSimulatorSocketTest, BlocksAreHalvedToFitADatagramBudget) {
    ServeFrames();
    COwnedBuffer buffer(1, 1024, 1024, 16);
    source.SetLinesPerBlock(64);
    StartScan(buffer);
    source.Acquire(1, false, nullptr);
    EXPECT_EQ(server.Received(), Requests(32, "udpreceive 65536\r"));
}

TEST_F(FrameGrabberSimulatorSocketTest, DatagramsFromAnotherEndAreIgnored) {
    server.FallSilent();
    COwnedBuffer buffer(1, 4, 2, 8);
    StartScan(buffer);
    // Acquire blocks until the closing datagram, so it needs its own thread. The wait below comes
    // before any reply because the peer learns its destination from the request.
    std::thread frame([&] { source.Acquire(1, false, nullptr); });
    ASSERT_TRUE(server.WaitForReceived(1));
    // Eight bytes would fill the whole 4 x 2 frame if they were accepted, and the foreign empty
    // datagram below would close the block after 1234.
    EXPECT_TRUE(server.SendToLastSenderFromOtherPort("XXXXXXXX"));
    EXPECT_TRUE(server.SendToLastSender("1234"));
    EXPECT_TRUE(server.SendToLastSenderFromOtherPort(""));
    EXPECT_TRUE(server.SendToLastSender("5678"));
    EXPECT_TRUE(server.SendToLastSender(""));
    frame.join();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer[0]), 8), "12345678");
    EXPECT_EQ(server.Received(), (std::vector<std::string>{"udpreceive 8\r"}));
}

TEST_F(FrameGrabberSimulatorSocketTest, ASilentServerFailsTheFrameWithinTheTimeOut) {
    server.FallSilent();
    COwnedBuffer buffer(1, 4, 2, 8);
    StartScan(buffer);
    const auto error = ErrorOf([&] { source.Acquire(1, false, nullptr); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_TIMEOUT);
    EXPECT_EQ(error->text, L"TCP/IP Server does not answer");
}

TEST_F(FrameGrabberSimulatorSocketTest, AHostThatIsNoAddressFailsTheInitialisation) {
    // Replaces the fixture's host before Initialize reads it; 999 is beyond the 255 that one part
    // of an IPv4 address can hold.
    SetServer(L"999.0.0.1", 9090);
    const auto error = ErrorOf([&] { simulator.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_CONFIGERROR);
    EXPECT_FALSE(simulator.IsInitialized());
    EXPECT_TRUE(simulator.HasError());
}

TEST_F(FrameGrabberSimulatorSocketTest, TheRecordIsReadBackAndAnotherVersionIsRefused) {
    simulator.SetWaitTime(3);
    const std::vector<BYTE> bytes = Store(simulator);
    CDrvFrameGrabberSimulatorSocket loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.GetWaitTime(), 3);
    EXPECT_EQ(Store(loaded), bytes);
    std::vector<BYTE> other = bytes;
    // The record starts with the bytes of CDrvFrameGrabber, so their length is the index of the
    // first byte of the version behind them.
    other[StoreAs<CDrvFrameGrabber>(loaded).size()] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, other); })->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_EQ(simulator.GetName(), CString(L"TCP/IP Server"));
}

} // namespace
