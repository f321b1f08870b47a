// A pair of message containers over real loopback connections, and containers facing a raw peer
// that sends what a well-behaved end never would.

#include "platform/testing/HermeticTest.h"
#include "store/base/LoopbackSocket.h"
#include "store/base/MessageContainer_Vessamo.h"
#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/VeskException.h"
#include "store/base/tests/MockVessamo.h"
#include "store/base/tests/ProtocolBytes.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace KetraVessamo::testing {
namespace {

using ::testing::_;
using ::testing::DoAll;
using ::testing::InSequence;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::SetArgReferee;

// Limit for waiting on a future: a signal that does not come fails an assertion instead of
// blocking the test at that wait.
constexpr auto kPatience = std::chrono::seconds(30);

// Gives the tests the container's protected steps.
class OpenContainer : public CMessageContainer_Vessamo {
public:
    OpenContainer(CVirtualVessamo* target, CVirtualVessamoClient* client)
        : CMessageContainer_Vessamo(target, client) {}
    using CMessageContainer::RegisterMessage;
    using CMessageContainer::SendFrame;
};

// One end of a connection whose receive loop runs a container on its own thread.
class LoopEnd {
public:
    // The container is held by reference and must outlive this object. The destructor joins the
    // thread, so the loop does not run on after it.
    LoopEnd(CMessageContainer& container, CSocketWrapper socket)
        : m_Socket(socket), m_Thread([&container, this] { container.MessageLoop(m_Socket); }) {}
    ~LoopEnd() { End(); }

    const CSocketWrapper& Socket() const { return m_Socket; }
    // Wakes the loop by shutting the socket down and waits for it to return.
    void End() {
        m_Socket.Shutdown();
        Join();
    }
    // Waits without waking the loop, for tests in which the peer's behaviour alone has to end it.
    // The socket is closed after the join, so the loop is not still using it. A later call, such
    // as the destructor's, finds nothing to join.
    void Join() {
        if (m_Thread.joinable())
            m_Thread.join();
        m_Socket.Close();
    }

private:
    // Declared ahead of m_Thread because members are initialised in this order: the thread starts
    // inside the constructor and uses the socket at once.
    CSocketWrapper m_Socket;
    std::thread m_Thread;
};

// Holds a service container over a mock target and a client container over mock notifications. The
// loops run on threads of their own, so mock actions run there too and need a promise or an atomic
// to pass anything to the test body.
class MessageContainerTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // Port 0 lets the system choose a free port, which Connect reads back with GetPort.
        ASSERT_TRUE(m_listener.Listen(0));
    }

    // A connection to the listener: the near socket and the accepted one.
    std::pair<CSocketWrapper, CSocketWrapper> Connect() {
        CSocketWrapper nearEnd, farEnd;
        // Connecting before accepting works on a single thread, since a listening TCP socket
        // completes the connection into its backlog and Accept then picks it up.
        EXPECT_TRUE(ConnectLoopback(m_listener.GetPort(), nearEnd));
        EXPECT_TRUE(m_listener.Accept(farEnd));
        return {nearEnd, farEnd};
    }

    // The service's container with the mock target on the far end, the client's on the near end.
    void ConnectPair() {
        auto [clientSocket, serverSocket] = Connect();
        // The new loop starts before the assignment destroys an older LoopEnd. A test that
        // connects again therefore lets the earlier loop end first.
        m_serverEnd = std::make_unique<LoopEnd>(*m_server, serverSocket);
        m_clientEnd = std::make_unique<LoopEnd>(*m_client, clientSocket);
    }

    // The service's container on the far end, raw bytes on the near one.
    CSocketWrapper ConnectRawPeer() {
        auto [rawSocket, serverSocket] = Connect();
        m_serverEnd = std::make_unique<LoopEnd>(*m_server, serverSocket);
        m_rawSockets.push_back(rawSocket);
        return rawSocket;
    }

    // The raw peers are shut down before the service's loop is joined and closed only after it has
    // gone. The list holds copies of the sockets handed to the tests, so this ends their
    // connections too, even when a test stopped at a failed assertion.
    void TearDown() override {
        m_clientEnd.reset();
        for (auto& socket : m_rawSockets)
            socket.Shutdown();
        m_serverEnd.reset();
        for (auto& socket : m_rawSockets)
            socket.Close();
        HermeticTest::TearDown();
    }

    // ASSERT_TRUE needs a function that returns void, and its failure leaves only this helper, not
    // the calling test. ReceiveRaw has to return a frame and so uses EXPECT_TRUE.
    static void SendRaw(const CSocketWrapper& socket, DWORD kind, int32_t id, const Bytes& payload) {
        CMessageFrame frame(kind, id);
        frame.GetBuffer() = PayloadBuffer(payload);
        ASSERT_TRUE(socket.SendFrame(frame));
    }

    static CMessageFrame ReceiveRaw(const CSocketWrapper& socket) {
        CMessageFrame frame;
        EXPECT_TRUE(socket.ReceiveFrame(frame));
        return frame;
    }

    NiceMock<MockVessamo> m_target;
    NiceMock<MockVessamoClient> m_notifications;
    std::unique_ptr<CMessageContainer_Vessamo> m_server =
        CMessageContainer_Vessamo::Create(&m_target, nullptr);
    std::unique_ptr<CMessageContainer_Vessamo> m_client =
        CMessageContainer_Vessamo::Create(nullptr, &m_notifications);
    CLoopbackListener m_listener;
    // The loops are declared after the mocks and containers they use. Destruction runs in reverse,
    // so their threads are joined while those objects still exist.
    std::unique_ptr<LoopEnd> m_serverEnd;
    std::unique_ptr<LoopEnd> m_clientEnd;
    std::vector<CSocketWrapper> m_rawSockets;
};

// Turns the exception into a number to compare. 0 means that nothing was thrown, whatever
// SendMessageA returned, so a send that returned false also gives 0.
int CodeOfFailedSend(CMessageContainer& container, const CSocketWrapper& socket,
                     CMessageDataWrapper& message) {
    try {
        container.SendMessageA(socket, message, false);
    } catch (const CVeskException& exception) {
        return exception.GetCode();
    }
    return 0;
}

TEST_F(MessageContainerTest, RequestIsExecutedForItsClientAndAnsweredWithTheResults) {
    {
        // The operation must run between the two SetCurrentClient calls: client 1 is named before
        // it and 0 afterwards. The sequence makes any other order fail.
        InSequence order;
        EXPECT_CALL(m_target, SetCurrentClient(1u));
        EXPECT_CALL(m_target, GetElementName(7u, _))
            .WillOnce(DoAll(SetArgReferee<1>(CVeskString(u"ab")), Return(true)));
        EXPECT_CALL(m_target, SetCurrentClient(0u));
    }
    ConnectPair();

    CCMessageDataWrapper_GetElementName request(nullptr);
    ULONG id = 7;
    CVeskString name;
    // Bind ties a parameter to the caller's variable, so 7 is sent from id and the reply's text
    // arrives in name. Other tests use Value(), which needs no variable.
    request.m_ElementId.Bind(id);
    request.m_Name.Bind(name);
    EXPECT_TRUE(m_client->SendMessageA(m_clientEnd->Socket(), request, false));
    EXPECT_EQ(name, CVeskString(u"ab"));
}

TEST_F(MessageContainerTest, FailedOperationRaisesItsCodeAndTheConnectionGoesOn) {
    EXPECT_CALL(m_target, DeleteElement(3u)).WillOnce(Return(false));
    // A false result makes the service ask for the client's last error, here 204. A thrown
    // exception brings its own code, 305, and this expectation would fail if the service asked a
    // second time for it.
    EXPECT_CALL(m_target, GetClientLastError(1u)).WillOnce(Return(204));
    EXPECT_CALL(m_target, SaveExperiment(4u)).WillOnce(Invoke([](ULONG) -> bool {
        throw CVeskException(305);
    }));
    EXPECT_CALL(m_target, LockElement(5u)).WillOnce(Return(true));
    ConnectPair();

    CCMessageDataWrapper_DeleteElement deleteElement(nullptr);
    deleteElement.m_ElementId.Value() = 3;
    EXPECT_EQ(CodeOfFailedSend(*m_client, m_clientEnd->Socket(), deleteElement), 204);
    CCMessageDataWrapper_SaveExperiment save(nullptr);
    save.m_ElementId.Value() = 4;
    EXPECT_EQ(CodeOfFailedSend(*m_client, m_clientEnd->Socket(), save), 305);
    CCMessageDataWrapper_LockElement lock(nullptr);
    lock.m_ElementId.Value() = 5;
    // The third request goes over the same connection and succeeds, so neither kind of failure has
    // ended a loop.
    EXPECT_TRUE(m_client->SendMessageA(m_clientEnd->Socket(), lock, false));
}

TEST_F(MessageContainerTest, UnknownOrUnreadableRequestIsAnsweredWithItsCodeUnderItsId) {
    const CSocketWrapper peer = ConnectRawPeer();
    struct Case {
        const char* what;
        int32_t id;
        Bytes payload;
        uint8_t code;
    };
    // A parameter starts with '*'. The second case starts with '#' instead; the third gives the id
    // 7 in full and then only two of the four length bytes. Both yield 102, while an id that no
    // message has yields 100.
    const Case cases[] = {
        {"unknown id", 77, {}, 100},
        {"wrong marker",
         CCMessageDataWrapper_GetElementName::kMessageID,
         {'#', 7, 0, 0, 0, '*', 0, 0, 0, 0},
         102},
        {"ends inside a parameter",
         CCMessageDataWrapper_GetElementName::kMessageID,
         {'*', 7, 0, 0, 0, '*', 1, 0},
         102},
    };
    // The cases share one connection, so each later answer also shows that the loop went on after
    // the refusal before it.
    for (const auto& [what, id, payload, code] : cases) {
        SCOPED_TRACE(what);
        SendRaw(peer, CMessageFrame::eRequest, id, payload);
        const CMessageFrame answer = ReceiveRaw(peer);
        EXPECT_EQ(answer.GetKind(), DWORD(CMessageFrame::eFailedReply));
        EXPECT_EQ(answer.GetMessageID(), id);
        EXPECT_EQ(PayloadOf(answer.GetBuffer()), Bytes({'*', code, 0, 0, 0}));
    }
}

TEST_F(MessageContainerTest, OneWayFramesAndFramesOfUnknownKindAreNeverAnswered) {
    EXPECT_CALL(m_target, MemoryChanged(8u)).WillOnce(Return(true));
    // The false result would bring a failed reply to a request, but a one-way frame must stay
    // unanswered even then.
    EXPECT_CALL(m_target, MemoryChanged(9u)).WillOnce(Return(false));
    EXPECT_CALL(m_target, LogOff()).WillOnce(Return(true));
    const CSocketWrapper peer = ConnectRawPeer();

    SendRaw(peer, CMessageFrame::eOneWay, CCMessageDataWrapper_MemoryChanged::kMessageID, {'*', 8, 0, 0, 0});
    SendRaw(peer, CMessageFrame::eOneWay, CCMessageDataWrapper_MemoryChanged::kMessageID, {'*', 9, 0, 0, 0});
    SendRaw(peer, CMessageFrame::eOneWay, 77, {});
    // Kind 7 is none of the known kinds, though the id is LogOff's. LogOff is expected once, so if
    // this frame were executed, the real request behind it would be one call too many.
    SendRaw(peer, 7, CCMessageDataWrapper_LogOff::kMessageID, {});
    SendRaw(peer, CMessageFrame::eRequest, CCMessageDataWrapper_LogOff::kMessageID, {});

    // The first frame back answers the request: nothing came for the frames before it.
    const CMessageFrame answer = ReceiveRaw(peer);
    EXPECT_EQ(answer.GetKind(), DWORD(CMessageFrame::eReply));
    EXPECT_EQ(answer.GetMessageID(), CCMessageDataWrapper_LogOff::kMessageID);
}

TEST_F(MessageContainerTest, ContainerWithoutATargetAnswersEveryRequestWithCodeOne) {
    auto [rawSocket, clientSocket] = Connect();
    m_rawSockets.push_back(rawSocket);
    // The client's container plays the service here. It was created with a null target, so it has
    // nothing to run the request on and answers with code 1 rather than staying silent.
    m_clientEnd = std::make_unique<LoopEnd>(*m_client, clientSocket);

    SendRaw(rawSocket, CMessageFrame::eRequest, CCMessageDataWrapper_LogOff::kMessageID, {});
    const CMessageFrame answer = ReceiveRaw(rawSocket);
    EXPECT_EQ(answer.GetKind(), DWORD(CMessageFrame::eFailedReply));
    EXPECT_EQ(PayloadOf(answer.GetBuffer()), Bytes({'*', 1, 0, 0, 0}));
}

TEST_F(MessageContainerTest, NotificationReachesTheClientInterface) {
    std::promise<ULONG> notified;
    EXPECT_CALL(m_notifications, OnElementChanged(_)).WillOnce(Invoke([&](ULONG id) {
        // This runs on the client's loop thread. The promise carries the id over, and the test
        // waits for it instead of relying on delivery before SendMessageA returns.
        notified.set_value(id);
        return true;
    }));
    ConnectPair();

    CCMessageDataWrapper_OnElementChanged changed(nullptr);
    changed.m_ElementId.Value() = 42;
    EXPECT_TRUE(m_server->SendMessageA(m_serverEnd->Socket(), changed, true));
    auto id = notified.get_future();
    ASSERT_EQ(id.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(id.get(), 42u);
}

TEST_F(MessageContainerTest, PeerThatStopsInsideAFrameOrAnnouncesTooMuchEndsTheLoop) {
    // Each connection must be reported as ended under its own client id, and neither incomplete
    // request may reach the target.
    EXPECT_CALL(m_target, OnClientShutDown(1u));
    EXPECT_CALL(m_target, OnClientShutDown(2u));
    EXPECT_CALL(m_target, GetElementName(_, _)).Times(0);

    // Closed in the middle of the payload.
    CSocketWrapper peer = ConnectRawPeer();
    Bytes cut;
    AppendUInt32(cut, CMessageFrame::eRequest);
    AppendUInt32(cut, CCMessageDataWrapper_GetElementName::kMessageID);
    // Ten payload bytes are announced but three follow, so the loop still lacks seven when the
    // connection is shut down.
    AppendUInt32(cut, 10);
    cut.insert(cut.end(), {'*', 7, 0});
    ASSERT_TRUE(peer.SendAll(cut.data(), cut.size()));
    peer.Shutdown();
    m_serverEnd->Join();

    // Still open, but announcing more than any message holds.
    const CSocketWrapper greedy = ConnectRawPeer();
    Bytes header;
    AppendUInt32(header, CMessageFrame::eRequest);
    AppendUInt32(header, CCMessageDataWrapper_GetElementName::kMessageID);
    // One above the limit is the smallest length that must be refused. The peer sends nothing more
    // and stays open, so the loop can end only because of the announced length.
    AppendUInt32(header, uint32_t(kMaxPayloadLength) + 1);
    ASSERT_TRUE(greedy.SendAll(header.data(), header.size()));
    m_serverEnd->Join();
}

TEST_F(MessageContainerTest, SenderWaitingForAReplyReturnsFalseWhenTheConnectionEnds) {
    // Shared with the service's thread, which may still be inside set_value when the test body ends.
    auto entered = std::make_shared<std::promise<void>>();
    std::future<void> enteredFuture = entered->get_future();
    // Lets the operation end however the test ends, so that the service's loop can be joined.
    struct Release {
        std::promise<void> promise;
        ~Release() { promise.set_value(); }
    } release;
    // Taken before the operation signals that it entered: the test body (and with it `release`) may end
    // before the service's thread goes on, while the shared state lives on in the future.
    std::shared_future<void> released = release.promise.get_future().share();
    EXPECT_CALL(m_target, SaveExperiment(_)).WillOnce(Invoke([entered, released](ULONG) {
        entered->set_value();
        // Holds the reply back until the test body ends, so the sender cannot have been answered
        // before the connection is shut down.
        released.wait();
        return true;
    }));
    ConnectPair();

    // SendMessageA blocks until its reply comes or the connection ends, so it needs a thread of
    // its own while the test shuts the socket down.
    std::future<bool> sent = std::async(std::launch::async, [&] {
        CCMessageDataWrapper_SaveExperiment save(nullptr);
        return m_client->SendMessageA(m_clientEnd->Socket(), save, false);
    });
    ASSERT_EQ(enteredFuture.wait_for(kPatience), std::future_status::ready);
    // Ending the client's own loop must also wake the sender, which then returns false and does
    // not throw; an exception would come out of get() below.
    m_clientEnd->Socket().Shutdown();
    ASSERT_EQ(sent.wait_for(kPatience), std::future_status::ready);
    EXPECT_FALSE(sent.get());
}

TEST_F(MessageContainerTest, RequestsFromSeveralThreadsAreSerialisedWithoutLoss) {
    constexpr int kThreads = 6;
    constexpr int kRequestsPerThread = 150;
    std::atomic<int> running{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> executed{0};
    ON_CALL(m_target, GetParentElement(_, _)).WillByDefault(Invoke([&](ULONG id, ULONG& parent) {
        // The counter is raised on entry and lowered on exit. A value other than 0 on entry means
        // that another request was being executed at the same moment.
        if (running.fetch_add(1) != 0)
            overlaps.fetch_add(1);
        parent = id * 3 + 1;
        executed.fetch_add(1);
        running.fetch_sub(1);
        return true;
    }));
    ConnectPair();

    std::vector<std::future<int>> wrong;
    // The lambda copies thread because the loop goes on changing it while earlier tasks run.
    for (int thread = 0; thread < kThreads; ++thread)
        wrong.push_back(std::async(std::launch::async, [&, thread] {
            int mismatches = 0;
            for (int i = 0; i < kRequestsPerThread; ++i) {
                CCMessageDataWrapper_GetParentElement request(nullptr);
                // Ids differ between threads because i stays below 150: thread 2 sends 200000 to
                // 200149, and 200000 must bring back 600001. A reply given to the wrong sender
                // therefore counts as a mismatch.
                const ULONG id = ULONG(thread * 100000 + i);
                request.m_ElementId.Value() = id;
                if (!m_client->SendMessageA(m_clientEnd->Socket(), request, false) ||
                    request.m_ParentId.Value() != id * 3 + 1)
                    ++mismatches;
            }
            return mismatches;
        }));
    for (auto& result : wrong)
        EXPECT_EQ(result.get(), 0);
    // All senders have finished by now, so the counters are final. Six threads with 150 requests
    // make 900, and a request that was lost or executed twice would change the number.
    EXPECT_EQ(executed.load(), kThreads * kRequestsPerThread);
    EXPECT_EQ(overlaps.load(), 0);
}

TEST_F(MessageContainerTest, EachConnectionGetsTheNextClientId) {
    // Each connection's LogOff is followed by a return to 0, hence two calls. The same service
    // container runs both connections, so the second client gets id 2 and not 1 again.
    EXPECT_CALL(m_target, SetCurrentClient(0u)).Times(2);
    EXPECT_CALL(m_target, SetCurrentClient(1u));
    EXPECT_CALL(m_target, SetCurrentClient(2u));
    EXPECT_CALL(m_target, OnClientShutDown(1u));
    EXPECT_CALL(m_target, OnClientShutDown(2u));
    ON_CALL(m_target, LogOff()).WillByDefault(Return(true));

    for (int connection = 0; connection < 2; ++connection) {
        // A client's container serves one connection: once it ended, its requests fail at once.
        m_client = CMessageContainer_Vessamo::Create(nullptr, &m_notifications);
        ConnectPair();
        CCMessageDataWrapper_LogOff logOff(nullptr);
        EXPECT_TRUE(m_client->SendMessageA(m_clientEnd->Socket(), logOff, false));
        // The client's loop has to be joined before the next round replaces the container it runs
        // on. The service's loop is only joined, as it must end by itself when its peer goes.
        m_clientEnd->End();
        m_serverEnd->Join();
    }
}

TEST_F(MessageContainerTest, UnusableRepliesRaiseAndUnrequestedOnesAreDropped) {
    auto [clientSocket, rawSocket] = Connect();
    m_rawSockets.push_back(rawSocket);
    m_clientEnd = std::make_unique<LoopEnd>(*m_client, clientSocket);
    const int32_t id = CCMessageDataWrapper_GetElementName::kMessageID;

    // A reply that arrives before its request must not answer the request. The notification behind
    // it tells when the client's loop has dealt with it.
    std::promise<void> notified;
    EXPECT_CALL(m_notifications, OnElementChanged(_)).WillOnce(Invoke([&](ULONG) {
        notified.set_value();
        return true;
    }));
    // This reply is well formed and names the element "x". If it were kept for the next request,
    // the first case below would end with -1.
    SendRaw(rawSocket, CMessageFrame::eReply, id, {'*', 0, 0, 0, 0, '*', 1, 0, 0, 0, 'x', 0});
    SendRaw(rawSocket, CMessageFrame::eOneWay, CCMessageDataWrapper_OnElementChanged::kMessageID,
            {'*', 1, 0, 0, 0});
    ASSERT_EQ(notified.get_future().wait_for(kPatience), std::future_status::ready);

    struct Case {
        const char* what;
        DWORD kind;
        Bytes payload;
        int code; // 0: success with the name "ab"
    };
    // A name is its count of UTF-16 units followed by the units, so 2 announces four bytes; the
    // second case has only two of them and gives 102. 0x2D, 0x01 is 0x012D, or 301. A failure
    // whose code cannot be read becomes code 1.
    const Case cases[] = {
        {"well-formed", CMessageFrame::eReply, {'*', 7, 0, 0, 0, '*', 2, 0, 0, 0, 'a', 0, 'b', 0}, 0},
        {"unreadable reply", CMessageFrame::eReply, {'*', 7, 0, 0, 0, '*', 2, 0, 0, 0, 'a', 0}, 102},
        {"unreadable failure", CMessageFrame::eFailedReply, {'*', 1}, 1},
        {"failure", CMessageFrame::eFailedReply, {'*', 0x2D, 0x01, 0, 0}, 301},
    };
    for (const auto& [what, kind, payload, code] : cases) {
        SCOPED_TRACE(what);
        // The socket is copied in by name because lambdas cannot capture a structured binding
        // directly before C++20.
        std::future<int> sent = std::async(std::launch::async, [&, clientSocket = clientSocket] {
            CCMessageDataWrapper_GetElementName request(nullptr);
            request.m_ElementId.Value() = 7;
            const int failure = CodeOfFailedSend(*m_client, clientSocket, request);
            // -1 marks a send that succeeded with the wrong name; no case expects it.
            return failure == 0 && request.m_Name.Value() != CVeskString(u"ab") ? -1 : failure;
        });
        // The reply may go out only after the request has arrived. Sent earlier, it would be
        // dropped like the unrequested one above and the sender would go on waiting.
        const CMessageFrame request = ReceiveRaw(rawSocket);
        EXPECT_EQ(request.GetKind(), DWORD(CMessageFrame::eRequest));
        SendRaw(rawSocket, kind, request.GetMessageID(), payload);
        EXPECT_EQ(sent.get(), code);
    }
}

TEST_F(MessageContainerTest, WrongKindsAndBrokenConnectionsRaiseTheirCodes) {
    OpenContainer container(nullptr, nullptr);
    auto [nearSocket, farSocket] = Connect();
    m_rawSockets.push_back(farSocket);

    // The connection is intact here, so the 103 comes from the frame's kind alone.
    CMessageFrame reply(CMessageFrame::eReply, 1);
    try {
        container.SendFrame(nearSocket, reply);
        ADD_FAILURE() << "a reply kind was sent";
    } catch (const CVeskException& exception) {
        EXPECT_EQ(exception.GetCode(), 103);
    }

    // Now the write itself fails, which raises 104. A connection that ends while the sender waits
    // for its reply makes SendMessageA return false instead.
    nearSocket.Close();
    CCMessageDataWrapper_LogOff logOff(nullptr);
    EXPECT_EQ(CodeOfFailedSend(container, nearSocket, logOff), 104);
}

TEST_F(MessageContainerTest, RegisteringAClassOrAnIdTwiceIsRefused) {
    OpenContainer container(nullptr, nullptr);
    const auto codeOf = [&](std::unique_ptr<CMessageDataWrapper> message) {
        try {
            container.RegisterMessage(std::move(message));
        } catch (const CVeskException& exception) {
            return exception.GetCode();
        }
        return 0;
    };
    // The container registers its own messages on construction, so another GetElementName repeats
    // a class and gives 10. The Error class is new to it, but its id is already taken, which gives
    // 11.
    EXPECT_EQ(codeOf(std::make_unique<CCMessageDataWrapper_GetElementName>(nullptr)), 10);
    EXPECT_EQ(codeOf(std::make_unique<CCMessageDataWrapper_Error>()), 11);
}

} // namespace
} // namespace KetraVessamo::testing
