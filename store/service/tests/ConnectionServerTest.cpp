// The service's connection server in this process on a free loopback port, with clients on real
// sockets: in this process, and in forked children that are killed or run as another user.

#include "store/service/VessamoConnectionServer.h"

#include "platform/Folders.h"
#include "platform/ipc/FileMapping.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/WireBytes.h"
#include "store/service/ServClientConnection.h"
#include "store/service/Server.h"
#include "store/service/Vessamo.h"
#include "store/service/tests/TestClient.h"

#include <arpa/inet.h>
#include <array>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace KetraVessamoServer::testing {
namespace {

using namespace KetraVessamo;
using namespace std::chrono_literals;

// A raw peer on 127.0.0.1 that writes requests and reads only the replies it is told to: a client that
// stops reading. A small receive buffer makes the service's bytes pile up soon.
class SilentPeer {
public:
    explicit SilentPeer(uint16_t port, int receiveBuffer = 0) {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            m_socket = CSocketContainer(socket);
        else
            close(socket);
    }
    ~SilentPeer() { m_socket.Close(); }

    bool Request(CMessageDataWrapper& message) {
        CMessageFrame frame(CMessageFrame::eRequest, message.GetMessageID());
        return message.CreateDataStream(frame.GetBuffer(), CParamManager::eRequestStream) &&
               m_socket.SendFrame(frame);
    }
    // The header of a request whose payload of length bytes does not follow.
    bool SendHeader(int32_t length) {
        std::array<uint8_t, kFrameHeaderLength> header{};
        wire::PutUInt32(header.data(), CMessageFrame::eRequest);
        wire::PutUInt32(header.data() + 8, uint32_t(length));
        return m_socket.SendAll(header.data(), header.size());
    }
    bool LogOn() {
        CCMessageDataWrapper_LogOn logOn(nullptr);
        logOn.m_UserName.Value() = CVeskString::FromUtf8(platform::UserName());
        logOn.m_ApplicationName.Value() = CVeskString(u"Silent");
        return Request(logOn) && ReadReply(logOn);
    }
    // Reads until the service ends the connection; false when it sends a frame first.
    bool WaitUntilClosed() {
        std::array<uint8_t, 1> byte{};
        return m_socket.IsValid() && !m_socket.ReceiveAll(byte.data(), byte.size());
    }
    bool ReadReply(CMessageDataWrapper& message) {
        CMessageFrame frame;
        return m_socket.ReceiveFrame(frame) && frame.GetKind() == CMessageFrame::eReply &&
               message.CreateDataFromStream(frame.GetBuffer(), CParamManager::eReplyStream);
    }

private:
    CSocketWrapper m_socket;
};

class ConnectionServerTest : public platform::testing::HermeticTest {
protected:
    void TearDown() override {
        m_server.reset();
        HermeticTest::TearDown();
    }

    // Tests that fork start the server after the fork, so that no thread of it is running then.
    uint16_t StartServer() {
        m_server = std::make_unique<CVessamoConnectionServer>();
        EXPECT_TRUE(m_server->Start(0));
        EXPECT_NE(m_server->GetPort(), 0);
        return m_server->GetPort();
    }

    // Polls, for at most 30 s, until the condition holds: the service's threads give no other sign.
    template <class Condition> static bool WaitUntil(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
    bool WaitForClients(size_t count) {
        return WaitUntil([&] { return m_server->GetNumberOfClients() == count; });
    }

    // Asks the client for the version, each answer within a second, until the condition holds; false
    // when it does not within a minute.
    template <class Condition> static bool AnsweredPromptlyUntil(TestClient& client, Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            const auto asked = std::chrono::steady_clock::now();
            CCMessageDataWrapper_GetVersion2 version(nullptr);
            EXPECT_EQ(client.Send(version), 0);
            EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s);
        }
        return true;
    }

    std::unique_ptr<CVessamoConnectionServer> m_server;
};

// A forked process running body(port, report pipe) once the test has sent it the server's port; killed
// and reaped at the end. It is made before the server starts, so that it inherits no other thread.
class Child {
public:
    template <class Body> explicit Child(Body body) {
        if (pipe(m_toChild.data()) != 0 || pipe(m_fromChild.data()) != 0)
            return;
        m_process.emplace([&] {
            close(m_toChild[1]);
            close(m_fromChild[0]);
            uint16_t port = 0;
            if (read(m_toChild[0], &port, sizeof port) != ssize_t(sizeof port))
                return 20;
            return body(port, m_fromChild[1]);
        });
        close(m_toChild[0]);
        close(m_fromChild[1]);
    }
    ~Child() {
        Kill();
        close(m_toChild[1]);
        close(m_fromChild[0]);
    }
    bool Start(uint16_t port) { return write(m_toChild[1], &port, sizeof port) == ssize_t(sizeof port); }
    bool Read(void* data, size_t length) { return read(m_fromChild[0], data, length) == ssize_t(length); }
    void Kill() {
        if (m_process) {
            m_process->Kill();
            Wait();
        }
    }
    int Wait() { return m_process ? m_process->ExitCode() : -1; }

private:
    std::array<int, 2> m_toChild{-1, -1};
    std::array<int, 2> m_fromChild{-1, -1};
    std::optional<platform::testing::ChildProcess> m_process;
};

TEST_F(ConnectionServerTest, ClientsBuildTheTreeAndEveryClientHearsOfEachChange) {
    const uint16_t port = StartServer();
    TestClient writer(port), watcher(port);
    ASSERT_TRUE(writer.IsConnected() && watcher.IsConnected());
    ASSERT_EQ(LogOn(writer, u"Writer"), 0);
    ASSERT_EQ(LogOn(watcher, u"Watcher"), 0);
    ASSERT_TRUE(WaitForClients(2));

    const ULONG experiment = CreateExperiment(writer, u"Experiment");
    EXPECT_EQ(experiment, 2u);
    EXPECT_TRUE(watcher.WaitForNotification(CVessamo::kRootId));
    EXPECT_TRUE(writer.WaitForNotification(CVessamo::kRootId));
    const ULONG collection = CreateChild(writer, experiment, u"Collection");
    const ULONG image = CreateChild(writer, collection, u"Image");
    EXPECT_TRUE(watcher.WaitForNotification(collection));

    ULONG revision = 0;
    ASSERT_EQ(SetData(writer, image, u"<Data><Pixel size=\"8\"/></Data>", &revision), 0);
    EXPECT_EQ(revision, 2u);
    EXPECT_TRUE(watcher.WaitForNotification(image));
    EXPECT_NE(GetData(watcher, image).find("size=\"8\""), std::string::npos);
    // Only the writing application may change what it made.
    EXPECT_EQ(SetData(watcher, image, u"<Data/>"), CVessamo::kErrorOtherApplication);

    EXPECT_EQ(OnElement<CCMessageDataWrapper_DeleteElement>(writer, collection), 0);
    EXPECT_EQ(OnElement<CCMessageDataWrapper_UnlockElement>(writer, image), 0);
    EXPECT_EQ(OnElement<CCMessageDataWrapper_UnlockElement>(writer, collection), 0);
    EXPECT_EQ(NameOf(watcher, image), CVessamo::kErrorNoElement);
    EXPECT_EQ(NameOf(watcher, collection), CVessamo::kErrorNoElement);
    EXPECT_TRUE(watcher.WaitForNotification(experiment));
}

TEST_F(ConnectionServerTest, KilledClientLosesItsLocksAndTheOthersKeepTheirData) {
    Child victim([](uint16_t port, int report) {
        TestClient client(port);
        if (LogOn(client, u"Victim") != 0)
            return 1;
        // The keeper's experiment is the first element made.
        const ULONG kept = 2;
        std::array<ULONG, 3> ids{};
        ids[0] = CreateExperiment(client, u"Left");
        ids[1] = CreateLoose(client, u"Loose");
        ids[2] = CreateChild(client, ids[0], u"Image");
        CCMessageDataWrapper_AllocMemory alloc(nullptr);
        alloc.m_ElementId.Value() = ids[2];
        alloc.m_Bytes.Value() = 4096;
        CCMessageDataWrapper_LockElementMemory lockMemory(nullptr);
        lockMemory.m_ElementId.Value() = ids[2];
        if (client.Send(alloc) != 0 || client.Send(lockMemory) != 0 ||
            OnElement<CCMessageDataWrapper_LockElement>(client, kept) != 0)
            return 2;
        std::array<char, 64> mapping{};
        std::strncpy(mapping.data(), lockMemory.m_MappingName.Value().ToUtf8().c_str(), mapping.size() - 1);
        if (write(report, ids.data(), sizeof ids) != ssize_t(sizeof ids) ||
            write(report, mapping.data(), mapping.size()) != ssize_t(mapping.size()))
            return 3;
        pause();
        return 0;
    });
    const uint16_t port = StartServer();
    TestClient keeper(port);
    ASSERT_EQ(LogOn(keeper, u"Keeper"), 0);
    const ULONG kept = CreateExperiment(keeper, u"Kept");
    ASSERT_EQ(kept, 2u);
    ASSERT_EQ(SetData(keeper, kept, u"<Data mine=\"1\"/>"), 0);
    ASSERT_TRUE(victim.Start(port));
    std::array<ULONG, 3> ids{};
    std::array<char, 64> mapping{};
    ASSERT_TRUE(victim.Read(ids.data(), sizeof ids));
    ASSERT_TRUE(victim.Read(mapping.data(), mapping.size()));
    const std::wstring mappingName = CVeskString::FromUtf8(mapping.data()).ToWide();
    ASSERT_NE(platform::FileMapping::Open(mappingName), nullptr);
    ASSERT_TRUE(WaitForClients(2));
    victim.Kill();
    ASSERT_TRUE(WaitForClients(1));

    const auto [left, loose, image] = ids;
    EXPECT_EQ(NameOf(keeper, loose), CVessamo::kErrorNoElement);
    EXPECT_EQ(NameOf(keeper, left), 0);
    EXPECT_EQ(NameOf(keeper, image), 0);
    CCMessageDataWrapper_GetMemorySize size(nullptr);
    size.m_ElementId.Value() = image;
    ASSERT_EQ(keeper.Send(size), 0);
    EXPECT_EQ(size.m_Bytes.Value(), 4096u);
    EXPECT_NE(GetData(keeper, kept).find("mine=\"1\""), std::string::npos);
    // The victim's memory lock is gone too: the block is written back and its mapping closed.
    EXPECT_TRUE(WaitUntil([&] { return platform::FileMapping::Open(mappingName) == nullptr; }));

    // The victim's lock on the kept experiment is gone: once its creator lets go, deleting destroys it.
    ASSERT_EQ(OnElement<CCMessageDataWrapper_UnlockElement>(keeper, kept), 0);
    ASSERT_EQ(OnElement<CCMessageDataWrapper_DeleteElement>(keeper, kept), 0);
    EXPECT_EQ(NameOf(keeper, kept), CVessamo::kErrorNoElement);
    EXPECT_NE(CreateExperiment(keeper, u"Next"), 0u);
}

TEST_F(ConnectionServerTest, PeerOfAnotherUserIsClosedBeforeAnyByteIsRead) {
    if (geteuid() != 0)
        GTEST_SKIP() << "intended when not root: it takes root to run a client as another user";
    Child stranger([](uint16_t port, int report) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            return 10;
        SilentPeer peer(port);
        const bool closed = peer.WaitUntilClosed();
        return write(report, &closed, sizeof closed) == ssize_t(sizeof closed) ? 0 : 11;
    });
    ASSERT_TRUE(stranger.Start(StartServer()));
    bool closed = false;
    ASSERT_TRUE(stranger.Read(&closed, sizeof closed));
    EXPECT_TRUE(closed);
    EXPECT_EQ(stranger.Wait(), 0);
    EXPECT_EQ(m_server->GetNumberOfClients(), 0u);
}

TEST_F(ConnectionServerTest, LargeFramesWaitForTheLogOnAndAllFramesShareOneBound) {
    const uint16_t port = StartServer();
    // Before log-on, a frame above the small bound ends the connection as soon as its header is here.
    SilentPeer early(port);
    ASSERT_TRUE(early.SendHeader(CServClientConnection::kMaxPayloadBeforeLogOn + 1));
    EXPECT_TRUE(early.WaitUntilClosed());

    // Logged-on peers may announce the largest frames, until those unfinished hold the whole bound.
    constexpr size_t kFitting = CServer::kMaxFrameBytes / size_t(kMaxPayloadLength);
    std::vector<std::unique_ptr<SilentPeer>> peers;
    for (size_t i = 0; i <= kFitting; ++i) {
        peers.push_back(std::make_unique<SilentPeer>(port));
        ASSERT_TRUE(peers.back()->LogOn());
    }
    ASSERT_TRUE(WaitForClients(kFitting + 1));
    for (auto& peer : peers)
        ASSERT_TRUE(peer->SendHeader(kMaxPayloadLength));
    EXPECT_TRUE(WaitForClients(kFitting));
    // Small frames still pass; once the peers leave with their unfinished frames, the bytes are free.
    TestClient client(port);
    ASSERT_EQ(LogOn(client, u"Counter"), 0);
    peers.clear();
    ASSERT_TRUE(WaitForClients(1));
    SilentPeer next(port);
    ASSERT_TRUE(next.LogOn());
    ASSERT_TRUE(next.SendHeader(kMaxPayloadLength));
    EXPECT_EQ(NameOf(client, CVessamo::kRootId), 0);
    EXPECT_EQ(m_server->GetNumberOfClients(), 2u);
}

TEST_F(ConnectionServerTest, AReplyLargerThanTheSocketTakesAtOnceArrivesWholeBeforeTheNext) {
    const uint16_t port = StartServer();
    TestClient reader(port);
    ASSERT_EQ(LogOn(reader, u"Reader"), 0);
    const ULONG experiment = CreateExperiment(reader, u"Large");
    const std::string large = "<Data v=\"" + std::string(size_t(3) << 20, 'x') + "\"/>";
    ASSERT_EQ(SetData(reader, experiment, CVeskString::FromUtf8(large).GetStr()), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetData(reader, experiment), large);
        EXPECT_EQ(NameOf(reader, experiment), 0);
    }
}

TEST_F(ConnectionServerTest, AClientThatReadsNoRepliesIsDisconnectedAndHoldsUpNobody) {
    const uint16_t port = StartServer();
    TestClient reader(port);
    ASSERT_EQ(LogOn(reader, u"Reader"), 0);
    const ULONG experiment = CreateExperiment(reader, u"Large");
    const std::u16string large = u"<Data v=\"" + std::u16string(size_t(1) << 20, u'x') + u"\"/>";
    ASSERT_EQ(SetData(reader, experiment, large.c_str()), 0);

    SilentPeer silent(port);
    ASSERT_TRUE(silent.LogOn());
    // Each reply is 2 MiB; together far more than a connection may leave unread.
    for (int i = 0; i < 64; ++i) {
        CCMessageDataWrapper_GetElementData2 data(nullptr);
        data.m_ElementId.Value() = experiment;
        ASSERT_TRUE(silent.Request(data));
    }
    EXPECT_TRUE(AnsweredPromptlyUntil(reader, [&] { return m_server->GetNumberOfClients() == 1; }));
}

TEST_F(ConnectionServerTest, AClientThatReadsNoNotificationsIsDisconnectedAndHoldsUpNobody) {
    const uint16_t port = StartServer();
    TestClient renamer(port);
    ASSERT_EQ(LogOn(renamer, u"Renamer"), 0);
    const ULONG experiment = CreateExperiment(renamer, u"Renamed");
    SilentPeer silent(port, 4096);
    ASSERT_TRUE(WaitForClients(2));
    int renames = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (m_server->GetNumberOfClients() == 2 && std::chrono::steady_clock::now() < deadline) {
        CCMessageDataWrapper_SetElementName rename(nullptr);
        rename.m_ElementId.Value() = experiment;
        rename.m_Name.Value() = CVeskString::FromUtf8("Name " + std::to_string(++renames));
        const auto asked = std::chrono::steady_clock::now();
        ASSERT_EQ(renamer.Send(rename), 0);
        ASSERT_LT(std::chrono::steady_clock::now() - asked, 1s) << renames;
    }
    EXPECT_EQ(m_server->GetNumberOfClients(), 1u) << renames;
    EXPECT_TRUE(renamer.WaitForNotification(experiment));
}

TEST_F(ConnectionServerTest, StoppedServerRefusesNewClientsAndServesConnectedOnes) {
    const uint16_t port = StartServer();
    TestClient early(port);
    ASSERT_EQ(LogOn(early, u"Early"), 0);
    m_server->Stop();
    TestClient late(port);
    EXPECT_FALSE(late.IsConnected());
    EXPECT_EQ(m_server->GetNumberOfClients(), 1u);
    EXPECT_NE(CreateExperiment(early, u"Still"), 0u);
}

} // namespace
} // namespace KetraVessamoServer::testing
