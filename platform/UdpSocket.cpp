/*
 * Opens, binds and uses IPv4 datagram sockets, keeping addresses and ports in host byte order for
 * callers and swapping them to network order only around the system calls. A UdpSocket owns one
 * descriptor, with -1 standing for none: construction opens it, a move hands it over, and Close or
 * the destructor gives it back. Receiving is a poll with the time-out followed by a read that does
 * not block.
 */
#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

sockaddr_in ToAddress(const UdpEnd& end) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(end.port);
    address.sin_addr.s_addr = htonl(end.address);
    return address;
}

UdpEnd FromAddress(const sockaddr_in& address) {
    return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

int OpenSocket() {
    return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

} // namespace

std::optional<uint32_t> ResolveIPv4(const std::string& host) {
    if (host.empty())
        return std::nullopt;
    if (host[0] >= '0' && host[0] <= '9') {
        in_addr address{};
        if (inet_pton(AF_INET, host.c_str(), &address) != 1)
            return std::nullopt;
        return ntohl(address.s_addr);
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // The AF_INET hint is what makes the cast to sockaddr_in below valid. The list belongs to this
    // function, so the address is copied out before the list is freed.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return address;
}

std::optional<uint32_t> LocalAddressTowards(uint32_t host) {
    // Connecting a datagram socket sends nothing: it only picks the route and with it the local address.
    const int probe = OpenSocket();
    if (probe < 0)
        return std::nullopt;
    const sockaddr_in to = ToAddress({host, 9});
    sockaddr_in local{};
    socklen_t length = sizeof local;
    const bool found = connect(probe, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                       getsockname(probe, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    // Closed before the outcome is looked at, so that neither return leaks the descriptor.
    close(probe);
    if (!found)
        return std::nullopt;
    return ntohl(local.sin_addr.s_addr);
}

UdpSocket::UdpSocket() : m_fd(OpenSocket()) {}

UdpSocket::UdpSocket(const UdpEnd& local) : m_fd(OpenSocket()) {
    if (m_fd < 0)
        return;
    const sockaddr_in address = ToAddress(local);
    if (bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Closing may overwrite errno, so the reason bind gave is kept across it for the caller
        // who finds the socket invalid.
        const int error = errno;
        Close();
        errno = error;
    }
}

UdpSocket::~UdpSocket() {
    Close();
}

// The source is left with -1, so its destructor closes nothing.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // Without this test a self-move would close the socket and leave it with -1.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void UdpSocket::Close() {
    if (m_fd >= 0)
        close(m_fd);
    // Makes a second Close harmless: the kernel may reuse the number, and closing it again would
    // hit someone else's descriptor.
    m_fd = -1;
}

UdpEnd UdpSocket::LocalEnd() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    return FromAddress(address);
}

bool UdpSocket::SetReceiveBufferSize(int bytes) {
    return setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

bool UdpSocket::SendTo(const UdpEnd& to, const void* data, size_t size) {
    const sockaddr_in address = ToAddress(to);
    return sendto(m_fd, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                  sizeof address) == ssize_t(size);
}

ssize_t UdpSocket::ReceiveFrom(void* data, size_t size, UdpEnd& from, std::chrono::milliseconds timeout) {
    pollfd ready{m_fd, POLLIN, 0};
    int polled = 0;
    do
        polled = poll(&ready, 1, timeout.count() < 0 ? -1 : int(timeout.count()));
    while (polled < 0 && errno == EINTR);
    if (polled == 0)
        errno = ETIMEDOUT;
    if (polled <= 0)
        return -1;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // Readiness is no promise: the datagram may be gone by now, taken by another reader or dropped
    // for a bad checksum. MSG_DONTWAIT then gives -1 with EAGAIN instead of blocking past the
    // time-out.
    const ssize_t received =
        recvfrom(m_fd, data, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), &length);
    // An empty datagram is a success of size 0 and still names its sender; on failure the caller's
    // from stays as it was.
    if (received >= 0)
        from = FromAddress(address);
    return received;
}

} // namespace platform
