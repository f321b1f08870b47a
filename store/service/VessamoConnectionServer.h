#pragma once
// The service's store as the program runs it: the element tree, the message container that executes
// every client's requests on it, and the server that accepts the client connections.

#include <cstdint>
#include <functional>
#include <memory>

namespace KetraVessamo {
class CMessageContainer_Vessamo;
}

namespace KetraVessamoServer {

class CServer;
class CVessamo;

class CVessamoConnectionServer {
public:
    // onFailure runs on the accept thread when accepting fails for good; it must not stop or destroy
    // this object on that thread.
    explicit CVessamoConnectionServer(std::function<void()> onFailure = {});
    // Ends every connection and the tree with all its memory.
    ~CVessamoConnectionServer();
    CVessamoConnectionServer(const CVessamoConnectionServer&) = delete;
    CVessamoConnectionServer& operator=(const CVessamoConnectionServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port); false, logged and with errno set, when the port cannot
    // be bound.
    bool Start(uint16_t port);
    // Stops accepting; connected clients are served until they leave.
    void Stop();
    // The port listened on, 0 before Start.
    uint16_t GetPort() const;
    size_t GetNumberOfClients() const;

private:
    std::unique_ptr<CVessamo> m_tree;
    std::unique_ptr<KetraVessamo::CMessageContainer_Vessamo> m_container;
    std::unique_ptr<CServer> m_server;
};

} // namespace KetraVessamoServer
