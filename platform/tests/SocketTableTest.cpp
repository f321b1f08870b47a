/*
 * Checks the lookups that tell which user or process owns a TCP socket, given the addresses of its
 * ends. The fixture listens on the loopback address at a port chosen by the kernel, and the tests
 * connect to it from the same thread. The results are compared with the ids of the test process
 * itself, and ends that match no socket must give an empty result.
 */
#include "platform/SocketTable.h"

#include "platform/testing/HermeticTest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// Owns one descriptor and closes it at the end of its scope. Copying is forbidden because two
// owners would close the same number twice, and the second close could hit a descriptor opened in
// between. A negative value from a failed call is kept but not closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Address and port are stored in network byte order. Port 0 lets the kernel pick a free port at
// bind.
sockaddr_in Loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A socket listening on 127.0.0.1 at a free port.
class SocketTableTest : public testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        sockaddr_in address = Loopback(0);
        ASSERT_EQ(bind(m_listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The backlog lets connect complete before accept is called, so one thread can play both
        // sides.
        ASSERT_EQ(listen(m_listener.Get(), 4), 0);
        // The port was bound as 0, so the number really chosen has to be read back from the
        // socket.
        const auto end = LocalEndOf(m_listener.Get());
        ASSERT_TRUE(end);
        m_port = end->port;
    }

    // A port nothing listens on: one bound for a moment and released.
    static uint16_t UnusedPort() {
        Descriptor probe(socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address = Loopback(0);
        if (bind(probe.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return 0;
        // Read while the probe is still open; its destructor releases the port on return. A result
        // of 0 reports a failure.
        const auto end = LocalEndOf(probe.Get());
        return end ? end->port : 0;
    }

    Descriptor m_listener{socket(AF_INET, SOCK_STREAM, 0)};
    uint16_t m_port = 0;
};

TEST_F(SocketTableTest, ListenerIsFoundWithItsOwnerAndProcess) {
    EXPECT_EQ(ListeningSocketOwner(LoopbackEnd(m_port)), std::optional<uid_t>(geteuid()));
    EXPECT_TRUE(IsListeningProcess(getpid(), LoopbackEnd(m_port)));
    // The parent process does not hold the listening socket, so having the right port is not
    // enough to match.
    EXPECT_FALSE(IsListeningProcess(getppid(), LoopbackEnd(m_port)));

    const uint16_t unused = UnusedPort();
    ASSERT_NE(unused, 0);
    EXPECT_EQ(ListeningSocketOwner(LoopbackEnd(unused)), std::nullopt);
    EXPECT_FALSE(IsListeningProcess(getpid(), LoopbackEnd(unused)));
}

TEST_F(SocketTableTest, BothEndsOfAConnectionAreFoundWithTheirOwner) {
    Descriptor client(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address = Loopback(m_port);
    ASSERT_EQ(connect(client.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    Descriptor accepted(accept(m_listener.Get(), nullptr, nullptr));
    ASSERT_GE(accepted.Get(), 0);

    const auto clientEnd = LocalEndOf(client.Get()), serviceEnd = PeerEndOf(client.Get());
    ASSERT_TRUE(clientEnd && serviceEnd);
    EXPECT_EQ(*serviceEnd, LoopbackEnd(m_port));
    // Both sockets describe one connection from opposite sides: the peer of the accepted socket is
    // the client's own end.
    EXPECT_EQ(PeerEndOf(accepted.Get()), clientEnd);
    const std::optional<uid_t> me(geteuid());
    // The first end is the local one of the socket looked for. This order finds the client's
    // socket; the swapped order in the next line finds the accepted one.
    EXPECT_EQ(TcpSocketOwner(*clientEnd, *serviceEnd), me);
    EXPECT_EQ(TcpSocketOwner(*serviceEnd, *clientEnd, TcpState::Established), me);
    // The pair of ends exists, but its socket is connected and not listening, so the state filter
    // rules it out.
    EXPECT_EQ(TcpSocketOwner(*serviceEnd, *clientEnd, TcpState::Listening), std::nullopt);
    EXPECT_EQ(TcpSocketOwner(*clientEnd, LoopbackEnd(UnusedPort())), std::nullopt);
}

TEST_F(SocketTableTest, DualStackEndIsFoundInTheIpv6Table) {
    Descriptor client(socket(AF_INET6, SOCK_STREAM, 0));
    if (client.Get() < 0)
        GTEST_SKIP() << "intended on a machine without IPv6";
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(m_port);
    // An IPv4 address written in IPv6 form lets an IPv6 socket reach the IPv4 listener.
    ASSERT_EQ(inet_pton(AF_INET6, "::ffff:127.0.0.1", &address.sin6_addr), 1);
    ASSERT_EQ(connect(client.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    Descriptor accepted(accept(m_listener.Get(), nullptr, nullptr));
    ASSERT_GE(accepted.Get(), 0);

    const auto peer = PeerEndOf(accepted.Get()), own = LocalEndOf(accepted.Get());
    ASSERT_TRUE(peer && own);
    // The accepted IPv4 socket reports the client's end, yet the client's socket is an IPv6 one,
    // so a search of the IPv4 sockets alone would miss it.
    EXPECT_EQ(TcpSocketOwner(*peer, *own), std::optional<uid_t>(geteuid()));
}

TEST_F(SocketTableTest, DescriptorWithoutEndsHasNone) {
    EXPECT_EQ(LocalEndOf(-1), std::nullopt);
    // A listening socket has a local end but no peer, so only this side is empty.
    EXPECT_EQ(PeerEndOf(m_listener.Get()), std::nullopt);
}

} // namespace
} // namespace platform
