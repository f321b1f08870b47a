#pragma once
// The Vessamo service: the element tree with its connection server, built on start and taken down on
// stop; it may stop only while no client is connected.

#include "store/service/Service.h"

#include <memory>

namespace KetraVessamoServer {

class CVessamoConnectionServer;

class CServerService : public CService {
public:
    explicit CServerService(bool debug);
    ~CServerService() override;

    bool Start() override;
    void Stop() override;
    bool CanStop() override;

private:
    // Runs on the accept thread when accepting fails for good.
    void OnServerFailure();

    std::unique_ptr<CVessamoConnectionServer> m_server;
};

} // namespace KetraVessamoServer
