/*
 * Looks up the user behind a loopback connection, first by the accepted socket and then by the
 * listening one.
 */
#include "store/client/ListenerOwner.h"

#include "platform/SocketTable.h"

namespace KetraVessamo {

std::optional<uid_t> CListenerOwner::OfConnection(int connectedSocket) {
    const auto own = platform::LocalEndOf(connectedSocket);
    const auto service = platform::PeerEndOf(connectedSocket);
    if (!own || !service)
        return std::nullopt;
    // Seen from the service, its own end is the local one, hence the order of the ends.
    if (const auto owner = platform::TcpSocketOwner(*service, *own, platform::TcpState::Established))
        return owner;
    return platform::ListeningSocketOwner(*service);
}

} // namespace KetraVessamo
