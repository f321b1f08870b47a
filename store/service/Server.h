#pragma once
// The accept thread of the service: listens on the loopback port and gives each client connection of
// the service's own user a thread of its own; other peers, and connections beyond the bound, are
// closed at once. A failing accept that may pass (no descriptors left, say) is logged and tried again
// after a pause. It also owns the notifier, registered with the tree, that reports changes.

#include "store/base/LoopbackSocket.h"
#include "store/base/MessageFrame.h"
#include "store/base/Thread.h"
#include "store/base/ThreadLock.h"
#include "store/service/ByteBudget.h"

#include <chrono>
#include <condition_variable>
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
    // Connections served at once; each has two threads.
    static constexpr size_t kMaxConnections = 256;
    // The bytes all connections may hold together for frames that arrive or are handled.
    static constexpr size_t kMaxFrameBytes = size_t(4) * KetraVessamo::kMaxPayloadLength;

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
    // Whether the connection may be served; one that may not is logged and closed.
    bool TakeOn(KetraVessamo::CSocketWrapper& connection);
    // Waits the pause after a failed accept, or until the server stops; false when it stops.
    bool PauseAfterFailure(std::chrono::milliseconds pause);

    KetraVessamo::CLoopbackListener m_listener;
    mutable KetraVessamo::CriticalSection m_lock;
    bool m_stop = false;
    bool m_started = false;
    CVessamo& m_tree;
    KetraVessamo::CMessageContainer& m_container;
    std::function<void()> m_onFailure;
    std::unique_ptr<CClientUpdate> m_notifier;
    std::condition_variable_any m_stopped;
    CByteBudget m_frameBytes{kMaxFrameBytes};
    std::list<std::unique_ptr<CServClientConnection>> m_connections;
};

} // namespace KetraVessamoServer
