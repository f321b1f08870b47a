/*
 * Two tests drive the simulated head from outside, once as a UDP peer and once through its block
 * transport. The first sends command lines, compares the replies and then the head's record of the
 * lines; the second follows read and written blocks.
 */
#include "drivers/scanhead/testing/SimulatedHadrel2Head.h"

#include "platform/UdpSocket.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/ScriptedUdpPeer.h"

namespace {

using SimulatedHadrel2HeadTest = platform::testing::HermeticTest;

// The head as a peer on the network: each datagram is a line, each reply a datagram.
TEST_F(SimulatedHadrel2HeadTest, ItAnswersCommandLinesAsAUdpPeer) {
    CSimulatedHadrel2Head head;
    // This is the state that "mstate 3" reports at the end of the exchange.
    head.SetMotorState(3, 1);
    platform::testing::ScriptedUdpPeer peer;
    ServeOverUdp(head, peer);
    platform::UdpSocket client(platform::UdpEnd{0x7F000001, 0});
    const auto exchange = [&](const std::string& line) {
        EXPECT_TRUE(client.SendTo(peer.End(), line.data(), line.size()));
        char reply[256] = {};
        platform::UdpEnd from;
        const ssize_t size = client.ReceiveFrom(reply, sizeof reply, from, std::chrono::seconds(10));
        return size > 0 ? std::string(reply, size_t(size)) : std::string();
    };
    EXPECT_EQ(exchange("FLASHwr 3, 7\r"), "O.K.\r");
    EXPECT_EQ(exchange("FLASHrd 3"), "7\r");
    // The explicit length 7 keeps the two NULs behind the five letters; the head must drop them,
    // as Lines() shows.
    EXPECT_EQ(exchange(std::string("mbusy\0\0", 7)), "1\r");
    EXPECT_EQ(exchange("mstate 3"), "1\r");
    EXPECT_EQ(head.Lines(), (std::vector<std::string>{"FLASHwr 3, 7", "FLASHrd 3", "mbusy", "mstate 3"}));
}

TEST_F(SimulatedHadrel2HeadTest, DataReadsRepeatThePatternAndWrittenBlocksAreKept) {
    CSimulatedHadrel2Head head;
    CSimulatedHadrel2Transport transport(head);
    std::vector<BYTE> buffer(5, 0xEE);
    transport.ReadBlock(buffer.data(), 5, 0);
    // The zeros replace the 0xEE fill, which proves that the read wrote all five bytes even
    // without a pattern.
    EXPECT_EQ(buffer, std::vector<BYTE>(5, 0));
    head.SetDataPattern({1, 2});
    transport.ReadBlock(buffer.data(), 5, 0);
    EXPECT_EQ(buffer, (std::vector<BYTE>{1, 2, 1, 2, 1}));
    // Only 3 of the buffer's 5 bytes are handed over, so the kept block is {1, 2, 1}.
    transport.WriteBlockTimed(buffer.data(), 3, 1);
    ASSERT_EQ(transport.Blocks().size(), 1u);
    EXPECT_EQ(transport.Blocks()[0], (std::vector<BYTE>{1, 2, 1}));
}

} // namespace
