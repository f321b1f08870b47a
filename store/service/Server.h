#pragma once
// The accept thread of the service: listens on the loopback port and gives each client connection a
// thread of its own. It also owns the notifier, registered with the tree, that reports changes.

#include "store/base/LoopbackSocket.h"
#include "store/base/Thread.h"
#include "store/base/ThreadLock.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>

namespace KetraVessamo {
class CMessageContainer;
}

namespace KetraVessamoServer {

class CClientUpdate;
class CServClientConnection;
class CVessamo;

class CServer : public KetraVessamo::CThread {
public:
    // Starts the notifier and registers it with the tree; onFailure runs on the accept thread when
    // accepting fails other than by a stop, and must hand the service's stop to another thread.
    // Nothing is owned but the notifier.
    CServer(CVessamo& tree, KetraVessamo::CMessageContainer& container, std::function<void()> onFailure = {});
    // Ends every client connection and waits for its thread.
    ~CServer() override;

    // Binds 127.0.0.1:port (0: a free one) and starts the accept thread; true when it runs already.
    // A failed bind or listen is logged and leaves errno set.
    bool StartServer(uint16_t port);
    // Ends the accept thread (waiting up to 10 s); connections go on until their clients leave.
    void StopServer();
    uint16_t GetPort() const { return m_listener.GetPort(); }
    bool HasNoClients() const { return GetNumberOfClients() == 0; }
    size_t GetNumberOfClients() const;

protected:
    DWORD Run() override;

private:
    void ForgetEndedConnections();

    KetraVessamo::CLoopbackListener m_listener;
    mutable KetraVessamo::CriticalSection m_lock;
    bool m_stop = false;
    bool m_started = false;
    CVessamo& m_tree;
    KetraVessamo::CMessageContainer& m_container;
    std::function<void()> m_onFailure;
    std::unique_ptr<CClientUpdate> m_notifier;
    std::list<std::unique_ptr<CServClientConnection>> m_connections;
};

} // namespace KetraVessamoServer
