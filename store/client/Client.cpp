#include "store/client/Client.h"

#include "store/base/LoopbackSocket.h"
#include "store/base/MessageContainer.h"
#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskException.h"
#include "store/base/VeskStringHelper.h"
#include "store/base/VessamoSharedResources.h"
#include "store/client/ListenerOwner.h"

#include "platform/service/ServiceManager.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <unistd.h>

namespace KetraVessamo {
namespace {

constexpr int kErrorServiceNotRunning = 1000;
constexpr int kErrorNoSocket = 1001;
constexpr int kErrorNotConnected = 1002;
constexpr int kErrorFrameNotWritten = 104;
constexpr auto kShutDownWait = std::chrono::milliseconds(5000);
constexpr DWORD kShortestStartWait = 1000;
constexpr DWORD kLongestStartWait = 10000;

void OutLine(const CVeskString& text) {
    CVeskDebugSystem::Out(text + u"\r\n");
}

void OutServiceError(const char16_t* text) {
    CVeskDebugSystem::Out(CVeskString(text));
    CVeskDebugSystem::OutLastError(platform::GetLastServiceError());
    CVeskDebugSystem::Out(u"\r\n");
}

// Closes a service manager handle when the scope ends.
class CServiceHandle {
public:
    explicit CServiceHandle(platform::SC_HANDLE handle) : m_handle(handle) {}
    ~CServiceHandle() {
        if (m_handle)
            platform::CloseServiceHandle(m_handle);
    }
    CServiceHandle(const CServiceHandle&) = delete;
    CServiceHandle& operator=(const CServiceHandle&) = delete;
    platform::SC_HANDLE Get() const { return m_handle; }

private:
    platform::SC_HANDLE m_handle;
};

} // namespace

DWORD CClient::StartWaitMs(DWORD waitHintMs) {
    return std::clamp<DWORD>(waitHintMs / 10, kShortestStartWait, kLongestStartWait);
}

CClient::CClient(CMessageContainer& container)
    : CThread(false), m_Container(container),
      m_OneWay([this](CMessageFrame& frame) { m_Container.SendOneWayFrame(m_Socket, frame); }) {}

CClient::~CClient() {
    Disconnect();
}

bool CClient::StartServerService() {
    std::optional<CServiceHandle> service;
    {
        const CServiceHandle manager(platform::OpenSCManager(SC_MANAGER_CONNECT));
        if (!manager.Get()) {
            OutServiceError(u"OpenSCManager failed.");
            return false;
        }
        service.emplace(platform::OpenService(manager.Get(),
                                              CVessamoSharedResources::GetServiceName().ToWide(),
                                              SERVICE_START | SERVICE_QUERY_STATUS));
    }
    if (!service->Get()) {
        OutServiceError(u"OpenService failed.");
        return false;
    }
    SERVICE_STATUS status;
    if (!platform::QueryServiceStatus(service->Get(), status)) {
        OutServiceError(u"QueryServiceStatus  failed.");
        return false;
    }
    if (status.dwCurrentState != SERVICE_RUNNING && status.dwCurrentState != SERVICE_START_PENDING) {
        if (!platform::StartService(service->Get())) {
            OutServiceError(u"StartService failed.");
            return false;
        }
        OutLine(u"Service start pending.");
    }
    if (!platform::QueryServiceStatus(service->Get(), status)) {
        OutServiceError(u"QueryServiceStatus  failed.");
        return false;
    }
    auto progressTime = std::chrono::steady_clock::now();
    DWORD checkPoint = status.dwCheckPoint;
    while (status.dwCurrentState == SERVICE_START_PENDING) {
        std::this_thread::sleep_for(std::chrono::milliseconds(StartWaitMs(status.dwWaitHint)));
        if (!platform::QueryServiceStatus(service->Get(), status))
            break;
        const auto now = std::chrono::steady_clock::now();
        if (status.dwCheckPoint > checkPoint) {
            checkPoint = status.dwCheckPoint;
            progressTime = now;
        } else if (now - progressTime > std::chrono::milliseconds(status.dwWaitHint)) {
            break;
        }
    }
    if (status.dwCurrentState == SERVICE_RUNNING) {
        OutLine(u"StartService SUCCESS.");
        return true;
    }
    OutServiceError(u"StartService no success.");
    return false;
}

bool CClient::Connect() {
    if (m_bConnected) {
        OutLine(u"Connection thread has already been started ");
        return true;
    }
    if (!StartServerService())
        throw CVeskException(kErrorServiceNotRunning);
    int port = CVessamoSharedResources::kDefaultSocketPort;
    CVessamoSharedResources::GetSocketPort(port);
    OutLine(CVeskString(u"Connect to port: ") + CVeskStringHelper::IntString(int32_t(port)));
    if (!ConnectLoopback(uint16_t(port), m_Socket)) {
        const int error = errno;
        if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
            OutLine(CVeskString(u"create socket failed. WSAGetLastError:") +
                    CVeskStringHelper::IntString(int32_t(error)));
            throw CVeskException(kErrorNoSocket);
        }
        OutLine(CVeskString(u"Error at connect. WSAGetLastError:") +
                CVeskStringHelper::IntString(int32_t(error)));
        throw CVeskException(kErrorNotConnected);
    }
    // Whatever listens on the port gets every element this client stores: only a service of our own
    // user is trusted with them.
    const auto owner = CListenerOwner::OfConnection(m_Socket.Get().Get());
    if (!owner || *owner != geteuid()) {
        OutLine(u"Error at connect. The service on the port does not run as this user");
        m_Socket.Shutdown();
        m_Socket.Close();
        throw CVeskException(kErrorNotConnected);
    }
    if (!m_OneWay.Start() || !createThread("VeskClientConnection")) {
        m_OneWay.Stop();
        m_Socket.Shutdown();
        m_Socket.Close();
        throw CVeskException(kErrorNotConnected);
    }
    m_bConnected = true;
    return true;
}

void CClient::Disconnect() {
    if (!m_bConnected)
        return;
    CThreadLock lock(m_CloseLock);
    // What was handed over before the end still reaches the service.
    m_OneWay.Stop();
    m_Socket.Shutdown();
    if (!WaitForEnd(kShutDownWait)) {
        CVeskDebugSystem::OutLineHead();
        OutLine(u"Time out on shut down");
        Join();
    }
    // Closed only once the receive loop has left it, so that no reused descriptor is read.
    m_Socket.Close();
    m_bConnected = false;
}

bool CClient::SendMessage(CMessageDataWrapper& message) {
    // A connection that has ended takes no more requests; a request waiting when it ends gets false.
    if (!m_bConnected || !IsRunning())
        throw CVeskException(kErrorFrameNotWritten);
    m_OneWay.Flush();
    return m_Container.SendMessageA(m_Socket, message, false);
}

bool CClient::SendOneWay(CMessageDataWrapper& message) {
    if (!m_bConnected || !IsRunning())
        throw CVeskException(kErrorFrameNotWritten);
    m_OneWay.Post(CMessageContainer::OneWayFrame(message));
    return true;
}

bool CClient::WaitForConnectionEnd(std::chrono::milliseconds timeout) {
    return WaitForEnd(timeout);
}

DWORD CClient::Run() {
    m_Container.MessageLoop(m_Socket);
    return 0;
}

} // namespace KetraVessamo
