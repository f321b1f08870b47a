/*
 * Owns the element tree, the container that runs requests on it and the server that brings the
 * requests in, and forwards starting, stopping and queries to that server.
 */
#include "store/service/VessamoConnectionServer.h"

#include "store/base/MessageContainer_Vessamo.h"
#include "store/service/Server.h"
#include "store/service/Vessamo.h"

namespace KetraVessamoServer {

// The members initialize in their declared order, tree, container, server, since each later one is
// handed those before it; reordering the declarations would pass on null pointers.
CVessamoConnectionServer::CVessamoConnectionServer(std::function<void()> onFailure)
    : m_tree(std::make_unique<CVessamo>()),
      m_container(KetraVessamo::CMessageContainer_Vessamo::Create(m_tree.get(), nullptr)),
      m_server(std::make_unique<CServer>(*m_tree, *m_container, std::move(onFailure))) {}

// The connections go first, then the container they run on, then the tree.
CVessamoConnectionServer::~CVessamoConnectionServer() {
    m_server.reset();
    m_container.reset();
}

bool CVessamoConnectionServer::Start(uint16_t port) {
    return m_server->StartServer(port);
}
void CVessamoConnectionServer::Stop() {
    m_server->StopServer();
}
uint16_t CVessamoConnectionServer::GetPort() const {
    return m_server->GetPort();
}
size_t CVessamoConnectionServer::GetNumberOfClients() const {
    return m_server->GetNumberOfClients();
}

} // namespace KetraVessamoServer
