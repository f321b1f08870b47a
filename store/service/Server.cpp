/*
 * Accepts connections on one thread and hands those it takes on to connection objects with threads
 * of their own. m_lock guards the stop flag and the connection list, and is not held while the
 * thread blocks in Accept. To stop, StopServer sets the flag, shuts the listener down and wakes a
 * pause, and Run sees the flag at its next pass. Connections outlive the stop; the destructor ends
 * them, while the notifier they report to still exists.
 */
#include "store/service/Server.h"

#include "store/base/VeskDebugSystem.h"
#include "store/service/ClientUpdate.h"
#include "store/service/ServClientConnection.h"
#include "store/service/ServiceUser.h"
#include "store/service/Vessamo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

using KetraVessamo::CThreadLock;
using KetraVessamo::CVeskDebugSystem;
using KetraVessamo::CVeskString;

namespace KetraVessamoServer {

CServer::CServer(CVessamo& tree, KetraVessamo::CMessageContainer& container, std::function<void()> onFailure)
    : CThread(false), m_tree(tree), m_container(container), m_onFailure(std::move(onFailure)),
      m_notifier(std::make_unique<CClientUpdate>()) {
    m_notifier->createThread("VeskClientUpdate");
    m_tree.RegisterReceiver(m_notifier.get());
}

CServer::~CServer() {
    StopServer();
    m_tree.UnregisterReceiver(m_notifier.get());
    std::list<std::unique_ptr<CServClientConnection>> connections;
    {
        CThreadLock guard(m_lock);
        connections.swap(m_connections);
    }
    // All are shut down before the first is destroyed. Their threads then end side by side, and
    // the joins in clear() do not add up one full wait after another. The list was swapped out so
    // that m_lock is free meanwhile.
    for (auto& connection : connections)
        connection->Shutdown();
    connections.clear();
}

bool CServer::StartServer(uint16_t port) {
    CThreadLock guard(m_lock);
    if (IsRunning())
        return true;
    m_stop = false;
    if (!m_listener.Listen(port)) {
        // Saved because the log calls may change errno, which the caller reads after a failure.
        const int error = errno;
        CVeskDebugSystem::OutLineHead();
        CVeskDebugSystem::Out(u"Error at bind(). ");
        CVeskDebugSystem::OutLastError(DWORD(error));
        errno = error;
        return false;
    }
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(u"TCP Port Number: ");
    CVeskDebugSystem::OutNumber(uint32_t(m_listener.GetPort()));
    CVeskDebugSystem::Out(u"\r\n");
    m_started = createThread("VeskServer");
    return m_started;
}

void CServer::StopServer() {
    {
        CThreadLock guard(m_lock);
        if (!m_started)
            return;
        m_started = false;
        // Set before the listener is shut down, so that the Accept this wakes finds the flag and
        // is not taken for a failure.
        m_stop = true;
        m_listener.Shutdown();
        m_stopped.notify_all();
    }
    // Waits without m_lock, since Run needs that lock to see the stop and end.
    if (!WaitForEnd(std::chrono::milliseconds(10000))) {
        CVeskDebugSystem::OutLineHead();
        CVeskDebugSystem::Out(u"Time out on shut down\r\n");
        // The listener stays open here, because the accept thread may still be using it.
        return;
    }
    m_listener.Close();
}

size_t CServer::GetNumberOfClients() const {
    // The notifier's count is used because m_connections keeps ended connections until the next
    // successful accept.
    return m_notifier ? m_notifier->GetNumberOfSockets() : 0;
}

void CServer::ForgetEndedConnections() {
    std::erase_if(m_connections, [](const std::unique_ptr<CServClientConnection>& connection) {
        return !connection->IsRunning();
    });
}

bool CServer::TakeOn(KetraVessamo::CSocketWrapper& connection) {
    const char16_t* refusal = nullptr;
    const auto peer = LoopbackPeerUid(connection);
    if (!peer || !IsServiceUser(*peer))
        refusal = u"Connection refused: the peer is not the service's user\r\n";
    else if (m_connections.size() >= kMaxConnections)
        refusal = u"Connection refused: too many connections\r\n";
    if (!refusal)
        return true;
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(refusal);
    connection.Close();
    return false;
}

bool CServer::PauseAfterFailure(std::chrono::milliseconds pause) {
    std::unique_lock guard(m_lock);
    // The wait gives m_lock up, so StopServer can get in; the predicate ignores stray wake-ups and
    // returns at once if the stop came before the wait.
    m_stopped.wait_for(guard, pause, [this] { return m_stop; });
    return !m_stop;
}

DWORD CServer::Run() {
    constexpr std::chrono::milliseconds kFirstPause{50}, kLongestPause{1000};
    std::chrono::milliseconds pause = kFirstPause;
    for (;;) {
        KetraVessamo::CSocketWrapper connection;
        const bool accepted = m_listener.Accept(connection);
        // Read straight after Accept, before taking the lock or logging can overwrite it.
        const int error = errno;
        CThreadLock guard(m_lock);
        if (m_stop) {
            if (accepted)
                connection.Close();
            CVeskDebugSystem::OutLineHead();
            CVeskDebugSystem::Out(u"Server Shutdown...\r\n");
            return 1;
        }
        if (!accepted) {
            CVeskDebugSystem::OutLineHead();
            CVeskDebugSystem::Out(u"Error at accept(). ");
            CVeskDebugSystem::OutLastError(DWORD(error));
            // PauseAfterFailure takes this lock itself, and StopServer must be able to get it
            // during the pause.
            guard.Unlock();
            // Only a listener that is gone cannot recover; anything else (descriptors or memory used
            // up, a connection aborted early) passes.
            if (error == EBADF || error == EINVAL || error == ENOTSOCK || error == EOPNOTSUPP) {
                if (m_onFailure)
                    m_onFailure();
                return 1;
            }
            // On a stop the loop goes round once more: Accept fails on the shut-down listener, and
            // the m_stop branch above ends the thread.
            if (!PauseAfterFailure(pause))
                continue;
            // Failures in a row wait 50, 100, 200, 400, 800 and then 1000 ms; a successful accept
            // goes back to 50.
            pause = std::min(pause * 2, kLongestPause);
            continue;
        }
        pause = kFirstPause;
        // Comes before TakeOn, so that ended connections do not count against the bound of 256.
        ForgetEndedConnections();
        if (!TakeOn(connection))
            continue;
        auto client =
            std::make_unique<CServClientConnection>(connection, m_container, *m_notifier, m_frameBytes);
        // If the thread cannot be created, the client object is destroyed at the end of this pass,
        // and its destructor closes the socket.
        if (client->createThread("VeskClientConnection"))
            m_connections.push_back(std::move(client));
    }
}

} // namespace KetraVessamoServer
