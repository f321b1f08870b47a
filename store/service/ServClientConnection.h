#pragma once
// The thread of one client connection: it runs the container's receive loop for a peer of the
// service's own user, and answers every request of any other peer with the access code.

#include "store/base/SocketWrapper.h"
#include "store/base/Thread.h"
#include "store/service/ConnectionWriter.h"

namespace KetraVessamo {
class CMessageContainer;
}

namespace KetraVessamoServer {

class CClientUpdate;

class CServClientConnection : public KetraVessamo::CThread {
public:
    // Takes over the connected socket; container and notifier are not owned.
    CServClientConnection(const KetraVessamo::CSocketWrapper& socket,
                          KetraVessamo::CMessageContainer& container, CClientUpdate& notifier);
    // Ends the connection and waits for the thread.
    ~CServClientConnection() override;

    // Wakes the thread by ending the connection.
    void Shutdown() const { m_socket.Shutdown(); }

protected:
    DWORD Run() override;

private:
    void RefuseRequests();

    KetraVessamo::CSocketWrapper m_socket;
    CConnectionWriter m_writer;
    KetraVessamo::CMessageContainer& m_container;
    CClientUpdate& m_notifier;
};

} // namespace KetraVessamoServer
