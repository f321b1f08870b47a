#include "store/client/ListenerOwner.h"

#include <arpa/inet.h>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

namespace KetraVessamo {
namespace {

constexpr unsigned kStateEstablished = 0x01;
constexpr unsigned kStateListen = 0x0A;

struct Endpoint {
    uint32_t address = 0; // as the kernel prints it: the network-order value in host representation
    unsigned port = 0;
};

std::optional<Endpoint> Name(int socket, bool peer) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int result = peer ? getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                            : getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    if (result != 0 || address.sin_family != AF_INET)
        return std::nullopt;
    return Endpoint{address.sin_addr.s_addr, ntohs(address.sin_port)};
}

} // namespace

std::optional<uid_t> CListenerOwner::OfConnection(int connectedSocket) {
    const auto own = Name(connectedSocket, false);
    const auto service = Name(connectedSocket, true);
    if (!own || !service)
        return std::nullopt;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // column heads
    std::optional<uid_t> listener;
    while (std::getline(table, line)) {
        unsigned slot = 0, localPort = 0, remotePort = 0, state = 0, uid = 0;
        uint32_t localAddress = 0, remoteAddress = 0;
        // sl local rem st tx:rx tr:when retrnsmt uid
        if (std::sscanf(line.c_str(), " %u: %" SCNx32 ":%x %" SCNx32 ":%x %x %*x:%*x %*x:%*x %*x %u", &slot,
                        &localAddress, &localPort, &remoteAddress, &remotePort, &state, &uid) != 7)
            continue;
        if (localAddress != service->address || localPort != service->port)
            continue;
        if (state == kStateEstablished && remoteAddress == own->address && remotePort == own->port)
            return uid_t(uid);
        if (state == kStateListen)
            listener = uid_t(uid);
    }
    return listener;
}

} // namespace KetraVessamo
