#pragma once
// TCP endpoints of the store on the IPv4 loopback interface: the service's listening socket and the
// client's connection. Nothing here listens beyond 127.0.0.1. The port is always the caller's (the
// setting of CVessamoSharedResources, 8889 by default; 0 in tests for a free one).

#include "store/base/SocketWrapper.h"
#include "store/base/VessamoExport.h"

#include <cstdint>

namespace KetraVessamo {

class VESSAMO_BASE_API CLoopbackListener {
public:
    CLoopbackListener() = default;
    CLoopbackListener(const CLoopbackListener&) = delete;
    CLoopbackListener& operator=(const CLoopbackListener&) = delete;
    ~CLoopbackListener() { Close(); }

    // Binds 127.0.0.1:port (0: a free port) and listens; false with errno set on failure.
    bool Listen(uint16_t port, int backlog = 10);
    // The bound port, 0 when not listening.
    uint16_t GetPort() const { return m_Port; }
    // Waits for the next connection; false after Shutdown or on an error (errno set).
    bool Accept(CSocketWrapper& connection) const;
    // Wakes an Accept blocked on another thread and refuses further connections.
    void Shutdown() const;
    // Releases the socket; no thread may be in Accept.
    void Close();

private:
    CSocketWrapper m_Socket;
    uint16_t m_Port = 0;
};

// Connects to 127.0.0.1:port; false with errno set on failure.
VESSAMO_BASE_API bool ConnectLoopback(uint16_t port, CSocketWrapper& connection);

} // namespace KetraVessamo
