#include "store/service/Server.h"

#include "store/base/VeskDebugSystem.h"
#include "store/service/ClientUpdate.h"
#include "store/service/ServClientConnection.h"
#include "store/service/Vessamo.h"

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
        m_stop = true;
        m_listener.Shutdown();
    }
    if (!WaitForEnd(std::chrono::milliseconds(10000))) {
        CVeskDebugSystem::OutLineHead();
        CVeskDebugSystem::Out(u"Time out on shut down\r\n");
        return;
    }
    m_listener.Close();
}

size_t CServer::GetNumberOfClients() const {
    return m_notifier ? m_notifier->GetNumberOfSockets() : 0;
}

void CServer::ForgetEndedConnections() {
    std::erase_if(m_connections, [](const std::unique_ptr<CServClientConnection>& connection) {
        return !connection->IsRunning();
    });
}

DWORD CServer::Run() {
    for (;;) {
        KetraVessamo::CSocketWrapper connection;
        const bool accepted = m_listener.Accept(connection);
        const int error = errno;
        CThreadLock guard(m_lock);
        if (!accepted || m_stop) {
            if (accepted)
                connection.Close();
            CVeskDebugSystem::OutLineHead();
            if (m_stop) {
                CVeskDebugSystem::Out(u"Server Shutdown...\r\n");
                return 1;
            }
            CVeskDebugSystem::Out(u"Error at accept(). ");
            CVeskDebugSystem::OutLastError(DWORD(error));
            guard.Unlock();
            if (m_onFailure)
                m_onFailure();
            return 1;
        }
        ForgetEndedConnections();
        auto client = std::make_unique<CServClientConnection>(connection, m_container, *m_notifier);
        if (client->createThread("VeskClientConnection"))
            m_connections.push_back(std::move(client));
    }
}

} // namespace KetraVessamoServer
