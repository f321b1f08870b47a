/*
 * Ties the connection server to the life of the service. Start clears leftover block files and
 * opens the spare-file store before the server can take clients, and Stop goes the other way. A
 * lasting accept failure is reported and turned into a stop request, which the service's main
 * thread carries out.
 */
#include "store/service/ServerService.h"

#include "store/base/VessamoSharedResources.h"
#include "store/service/MemoryServer.h"
#include "store/service/ServiceMessages.h"
#include "store/service/SpareBlockFile.h"
#include "store/service/VessamoConnectionServer.h"

#include <cerrno>
#include <cstring>
#include <string>

using KetraVessamo::CVeskString;

namespace KetraVessamoServer {
namespace {

CVeskString Number(int value) {
    return CVeskString::FromUtf8(std::to_string(value));
}

CVeskString ErrorText(int error) {
    return CVeskString::FromUtf8(std::strerror(error));
}

} // namespace

CServerService::CServerService(bool debug) : CService(debug) {}

CServerService::~CServerService() = default;

bool CServerService::Start() {
    int port = KetraVessamo::CVessamoSharedResources::kDefaultSocketPort;
    KetraVessamo::CVessamoSharedResources::GetSocketPort(port);
    // No client can hold a block of a former run: what it left behind is taken away.
    CMemoryServer::RemoveStaleBlockFiles();
    CSpareBlockFile::StartInstance();
    m_server = std::make_unique<CVessamoConnectionServer>([this] { OnServerFailure(); });
    // Cleared so that a failure that sets no errno is reported as 0 and not with a stale code.
    errno = 0;
    if (!m_server->Start(uint16_t(port))) {
        const int error = errno;
        ReportServiceEvent(kEventError, kMsgCannotBind, Number(port), Number(error), ErrorText(error));
        return false;
    }
    SetListeningPort(m_server->GetPort());
    return true;
}

// ServiceMain calls this after a failed start too, so m_server may be null here.
void CServerService::Stop() {
    if (m_server)
        m_server->Stop();
    // Blocks released with the server may hand their file on as the next spare, so the spare store
    // ends after it.
    m_server.reset();
    CSpareBlockFile::EndInstance();
}

bool CServerService::CanStop() {
    return !m_server || m_server->GetNumberOfClients() == 0;
}

void CServerService::OnServerFailure() {
    const int error = errno;
    ReportServiceEvent(kEventError, kMsgAcceptFailed, Number(error), ErrorText(error));
    // Only requests the stop: calling Stop from here would make the accept thread wait for its own
    // end.
    StopServiceProcedure();
}

} // namespace KetraVessamoServer
