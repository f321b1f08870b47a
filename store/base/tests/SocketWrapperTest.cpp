// Frames over real TCP connections on 127.0.0.1: whole frames both ways, and peers that stop in the
// middle of a frame or announce more than any message holds.

#include "store/base/SocketWrapper.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/LoopbackSocket.h"
#include "store/base/MessageFrame.h"
#include "store/base/tests/ProtocolBytes.h"

#include <thread>

namespace KetraVessamo::testing {
namespace {

class SocketWrapperTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        ASSERT_TRUE(m_listener.Listen(0));
        Reconnect();
    }
    void TearDown() override {
        m_near.Close();
        m_far.Close();
        HermeticTest::TearDown();
    }

    // A fresh connection in place of the current one.
    void Reconnect() {
        m_near.Close();
        m_far.Close();
        ASSERT_TRUE(ConnectLoopback(m_listener.GetPort(), m_near));
        ASSERT_TRUE(m_listener.Accept(m_far));
    }

    // Writes raw bytes from the far end and closes it.
    void SendRawAndClose(const Bytes& bytes) {
        ASSERT_TRUE(m_far.SendAll(bytes.data(), bytes.size()));
        m_far.Close();
    }

    CLoopbackListener m_listener;
    CSocketWrapper m_near;
    CSocketWrapper m_far;
};

Bytes Header(DWORD kind, int32_t id, uint32_t length) {
    Bytes header;
    AppendUInt32(header, kind);
    AppendUInt32(header, uint32_t(id));
    AppendUInt32(header, length);
    return header;
}

TEST_F(SocketWrapperTest, FramesArriveWholeIncludingEmptyOnes) {
    CMessageFrame empty(CMessageFrame::eOneWay, 24);
    CMessageFrame full(CMessageFrame::eRequest, -3);
    full.GetBuffer() = PayloadBuffer({'*', 1, 2, 3, 4});
    ASSERT_TRUE(m_near.SendFrame(empty));
    ASSERT_TRUE(m_near.SendFrame(full));

    CMessageFrame received;
    ASSERT_TRUE(m_far.ReceiveFrame(received));
    EXPECT_EQ(received.GetKind(), DWORD(CMessageFrame::eOneWay));
    EXPECT_EQ(received.GetMessageID(), 24);
    EXPECT_EQ(received.GetBuffer().GetLength(), 0);
    ASSERT_TRUE(m_far.ReceiveFrame(received));
    EXPECT_EQ(received.GetKind(), DWORD(CMessageFrame::eRequest));
    EXPECT_EQ(received.GetMessageID(), -3);
    EXPECT_EQ(PayloadOf(received.GetBuffer()), Bytes({'*', 1, 2, 3, 4}));
}

TEST_F(SocketWrapperTest, FrameLargerThanTheSocketBuffersIsSentInFull) {
    // Many times the kernel's buffers: the sender must go on after partial sends.
    Bytes payload(24 * 1024 * 1024);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 7 + i / 4096);
    CMessageFrame large(CMessageFrame::eReply, 30);
    large.GetBuffer() = PayloadBuffer(payload);

    CMessageFrame received;
    bool receivedOk = false;
    std::thread reader([&] { receivedOk = m_far.ReceiveFrame(received); });
    EXPECT_TRUE(m_near.SendFrame(large));
    reader.join();
    ASSERT_TRUE(receivedOk);
    EXPECT_EQ(received.GetMessageID(), 30);
    EXPECT_TRUE(PayloadOf(received.GetBuffer()) == payload);
}

TEST_F(SocketWrapperTest, PeerThatClosesInsideAFrameEndsTheReadInsteadOfHanging) {
    struct Cut {
        const char* where;
        Bytes bytes;
    };
    const Cut cuts[] = {
        {"nothing sent", {}},
        {"inside the header", Bytes{1, 0, 0, 0, 13, 0}},
        {"inside the payload", Join({Header(CMessageFrame::eRequest, 13, 10), Bytes{'*', 7, 0}})},
    };
    for (const auto& [where, bytes] : cuts) {
        SCOPED_TRACE(where);
        Reconnect();
        SendRawAndClose(bytes);
        CMessageFrame frame;
        EXPECT_FALSE(m_near.ReceiveFrame(frame));
    }
}

TEST_F(SocketWrapperTest, LengthOutsideTheBoundEndsTheReadWithoutWaitingForThePayload) {
    for (const uint32_t length : {uint32_t(kMaxPayloadLength) + 1, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(length);
        Reconnect();
        // The far end stays open: the refusal must not depend on the peer closing.
        const Bytes header = Header(CMessageFrame::eRequest, 1, length);
        ASSERT_TRUE(m_far.SendAll(header.data(), header.size()));
        CMessageFrame frame;
        EXPECT_FALSE(m_near.ReceiveFrame(frame));
    }
}

TEST_F(SocketWrapperTest, SendingToAClosedPeerFailsWithoutEndingTheProcess) {
    m_far.Close();
    CMessageFrame frame(CMessageFrame::eOneWay, 1000);
    frame.GetBuffer() = PayloadBuffer(Bytes(64 * 1024, '*'));
    // The first sends may still be taken by the kernel; a bounded number of them must fail.
    bool failed = false;
    for (int attempt = 0; attempt < 100 && !failed; ++attempt)
        failed = !m_near.SendFrame(frame);
    EXPECT_TRUE(failed);
}

TEST_F(SocketWrapperTest, ShutdownWakesAReceiveBlockedOnAnotherThread) {
    bool received = true;
    std::thread reader([&] {
        CMessageFrame frame;
        received = m_near.ReceiveFrame(frame);
    });
    m_near.Shutdown();
    reader.join();
    EXPECT_FALSE(received);
}

TEST_F(SocketWrapperTest, ListenerShutdownWakesABlockedAccept) {
    CLoopbackListener listener;
    ASSERT_TRUE(listener.Listen(0));
    bool accepted = true;
    std::thread acceptor([&] {
        CSocketWrapper connection;
        accepted = listener.Accept(connection);
    });
    listener.Shutdown();
    acceptor.join();
    EXPECT_FALSE(accepted);
}

} // namespace
} // namespace KetraVessamo::testing
