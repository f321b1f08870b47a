#pragma once
// A UDP socket over IPv4 (the Winsock datagram calls of the Parts): datagrams sent to an end and
// received within a time-out together with the end they came from.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform {

// An IPv4 address and port, both in host byte order.
struct UdpEnd {
    uint32_t address = 0;
    uint16_t port = 0;

    bool operator==(const UdpEnd&) const = default;
};

constexpr uint32_t kLoopbackAddress = 0x7F000001;

// The address of a host: a dotted IPv4 address when the text begins with a digit, else the first IPv4
// address the name resolves to; none when it cannot be had.
std::optional<uint32_t> ResolveIPv4(const std::string& host);

// The local address that the routing table chooses for datagrams to that host; none without a route.
std::optional<uint32_t> LocalAddressTowards(uint32_t host);

class UdpSocket {
public:
    // A socket of the kernel's choice of local end; check IsValid (errno tells why it failed).
    UdpSocket();
    // A socket bound to the end (port 0: the kernel chooses one).
    explicit UdpSocket(const UdpEnd& local);
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    void Close();
    // The bound end; port 0 before the first send of an unbound socket.
    UdpEnd LocalEnd() const;

    // Asks the kernel for a receive queue of that many bytes (it caps the request at its limit), so that
    // datagrams streamed without acknowledgement are not dropped while the reader is busy.
    bool SetReceiveBufferSize(int bytes);

    // False on failure (errno tells why).
    bool SendTo(const UdpEnd& to, const void* data, size_t size);
    // One datagram into the buffer (what does not fit is dropped) within the time-out (negative: no
    // limit): its size, or -1 with errno ETIMEDOUT when the time ran out, or another errno on failure.
    ssize_t ReceiveFrom(void* data, size_t size, UdpEnd& from, std::chrono::milliseconds timeout);

private:
    int m_fd = -1;
};

} // namespace platform
