#pragma once
// The kernel's TCP socket tables (/proc/net/tcp and /proc/net/tcp6): which user owns a socket and
// which process listens on a port, so that loopback peers can be told apart by user.

#include <array>
#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace platform {

// A TCP end; an IPv4 end is held in its IPv4-mapped IPv6 form, so ends of both tables compare alike.
struct TcpEnd {
    std::array<uint8_t, 16> address{};
    uint16_t port = 0;

    bool operator==(const TcpEnd&) const = default;
};

enum class TcpState { Any, Established, Listening };

// The ends of a socket of either address family; none when it has no such end.
std::optional<TcpEnd> LocalEndOf(int socket);
std::optional<TcpEnd> PeerEndOf(int socket);
// 127.0.0.1 at the port.
TcpEnd LoopbackEnd(uint16_t port);

// The uid owning the socket in the state with these local and remote ends; none when it is not listed.
std::optional<uid_t> TcpSocketOwner(const TcpEnd& local, const TcpEnd& remote,
                                    TcpState state = TcpState::Any);
// The uid owning a socket listening on the end; none when nothing listens there.
std::optional<uid_t> ListeningSocketOwner(const TcpEnd& local);
// True when one of the process's descriptors is a socket listening on the end.
bool IsListeningProcess(pid_t pid, const TcpEnd& local);

} // namespace platform
