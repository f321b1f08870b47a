#include "store/base/LoopbackSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace KetraVessamo {
namespace {

sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Each frame is one write followed by a wait for the answer: Nagle's delay would only add latency.
void SendWithoutDelay(int socket) {
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Closes the socket without disturbing the errno of the call that failed.
bool CloseAfterFailure(int socket) {
    const int error = errno;
    close(socket);
    errno = error;
    return false;
}

} // namespace

bool CLoopbackListener::Listen(uint16_t port, int backlog) {
    Close();
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0)
        return false;
    // A restarted service must get its fixed port back while old connections linger in TIME_WAIT.
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = LoopbackAddress(port);
    socklen_t length = sizeof address;
    if (bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(socket, backlog) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return CloseAfterFailure(socket);
    m_Socket = CSocketContainer(socket);
    m_Port = ntohs(address.sin_port);
    return true;
}

bool CLoopbackListener::Accept(CSocketWrapper& connection) const {
    for (;;) {
        const int socket = accept4(m_Socket.Get().Get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (socket >= 0) {
            SendWithoutDelay(socket);
            connection = CSocketContainer(socket);
            return true;
        }
        // A connection that the peer dropped before it was taken ends nothing but itself.
        if (errno != EINTR && errno != ECONNABORTED)
            return false;
    }
}

void CLoopbackListener::Shutdown() const {
    m_Socket.Shutdown();
}

void CLoopbackListener::Close() {
    m_Socket.Close();
    m_Port = 0;
}

bool ConnectLoopback(uint16_t port, CSocketWrapper& connection) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket < 0)
        return false;
    const sockaddr_in address = LoopbackAddress(port);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return CloseAfterFailure(socket);
    SendWithoutDelay(socket);
    connection = CSocketContainer(socket);
    return true;
}

} // namespace KetraVessamo
