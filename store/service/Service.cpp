/*
 * Runs the service's life cycle between the service manager and the one CService object.
 * ServiceMain registers the control handler, starts the service, sleeps on the stop event and then
 * stops the service on the same thread. Control requests and internal failures go through
 * StopServiceProcedure, which reports the pending stop and signals the event but does no clean-up
 * itself. The reporter is shared by these threads and keeps the last status under its own lock.
 */
#include "store/service/Service.h"

#include "platform/registry/Registry.h"
#include "platform/service/EventLog.h"
#include "platform/service/ServiceDispatcher.h"
#include "store/base/VeskDebugSystem.h"
#include "store/base/VessamoSharedResources.h"
#include "store/service/ServiceMessages.h"

#include <condition_variable>
#include <mutex>
#include <strings.h>

using KetraVessamo::CVeskDebugSystem;
using KetraVessamo::CVeskString;
using KetraVessamo::CVessamoSharedResources;

namespace KetraVessamoServer {
namespace {

// The type the service reports of itself.
constexpr DWORD kServiceType = 0x30;
// How long a controller waits for the next step while the service starts or stops: a loaded machine can
// hold it up for seconds, and controllers still look every second (a tenth of the hint, at least 1 s).
constexpr DWORD kPendingWaitHint = 10000;

// The service constructed last; the control handler and ServiceMain, which are plain functions,
// reach the object through it.
CService* g_instance = nullptr;

// Set by the stop procedure, waited for by the service's main thread.
class StopEvent {
public:
    void Signal() {
        std::lock_guard guard(m_lock);
        m_signalled = true;
        m_changed.notify_all();
    }
    // Auto-reset: a wait consumes the signal.
    void Wait() {
        std::unique_lock guard(m_lock);
        // The flag keeps a signal that came before the wait, which then returns at once; a stray
        // wake-up does not pass.
        m_changed.wait(guard, [this] { return m_signalled; });
        m_signalled = false;
    }
    void Reset() {
        std::lock_guard guard(m_lock);
        m_signalled = false;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_signalled = false;
};

// What the service reports to the manager, from the main thread and from the control handler.
class ServiceStatusReporter {
public:
    void Attach(platform::SERVICE_STATUS_HANDLE handle) {
        std::lock_guard guard(m_lock);
        // May be null when registration failed. Reports are then dropped and IsAttached is false,
        // so ServiceMain needs no separate path.
        m_handle = handle;
        m_status = SERVICE_STATUS{};
        m_status.dwServiceType = kServiceType;
        m_status.dwCurrentState = SERVICE_STOPPED;
    }
    bool IsAttached() {
        std::lock_guard guard(m_lock);
        return m_handle != nullptr;
    }
    platform::SERVICE_STATUS_HANDLE Handle() {
        std::lock_guard guard(m_lock);
        return m_handle;
    }
    void Report(DWORD state) {
        std::lock_guard guard(m_lock);
        if (!m_handle)
            return;
        const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
        // The checkpoint counts repeated reports of the same pending state. On a normal stop,
        // StopServiceProcedure reports SERVICE_STOP_PENDING with 0 and ServiceMain reports it
        // again with 1; SERVICE_STOPPED then sets it back to 0.
        m_status.dwCheckPoint = pending && m_status.dwCurrentState == state ? m_status.dwCheckPoint + 1 : 0;
        m_status.dwCurrentState = state;
        // Stop and shutdown are accepted in the running state alone, so the manager sends neither
        // while a start or stop is pending.
        m_status.dwControlsAccepted =
            state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
        m_status.dwWaitHint = pending ? kPendingWaitHint : 0;
        // Called with the lock held, so that reports from two threads reach the manager in the
        // order in which the state changed.
        platform::SetServiceStatus(m_handle, m_status);
    }
    // Repeats the last status as it is: the checkpoint does not advance, so an inquiry does not
    // look like progress.
    void ReportCurrent() {
        std::lock_guard guard(m_lock);
        if (m_handle)
            platform::SetServiceStatus(m_handle, m_status);
    }
    void Detach() {
        std::lock_guard guard(m_lock);
        m_handle = nullptr;
    }

private:
    std::mutex m_lock;
    platform::SERVICE_STATUS_HANDLE m_handle = nullptr;
    // Filled by Attach; until then the null handle keeps it from being reported.
    SERVICE_STATUS m_status;
};

StopEvent g_stopEvent;
ServiceStatusReporter g_reporter;

void LogLine(const char16_t* text) {
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(text);
}

} // namespace

CService::CService(bool debug) : m_debug(debug) {
    g_instance = this;
}

CService::~CService() {
    // A service constructed later may have taken the place, and its entry must stay.
    if (g_instance == this)
        g_instance = nullptr;
    platform::DeregisterEventSource(static_cast<platform::EventSourceHandle>(m_eventSource));
}

CService* CService::GetInstance() {
    return g_instance;
}

// An override that returns false makes ServiceMain skip Start and go straight to Stop.
bool CService::Init(int, char**) {
    return true;
}

// An override runs on the thread that asked for the stop, before the main thread is woken.
void CService::OnStopPending() {}

CVeskString CService::GetServiceName() const {
    return CVessamoSharedResources::GetServiceName();
}

void CService::SetListeningPort(uint16_t port) {
    platform::SetServiceListeningPort(g_reporter.Handle(), port);
}

void CService::InstallEventLogSource() {
    platform::RegistryKey key;
    const std::wstring path =
        L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\" + GetServiceName().ToWide();
    // A failure, such as missing rights to the key, is passed over and the start goes on.
    if (platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine, path, key) != ERROR_SUCCESS)
        return;
    const CVeskString program = CVessamoSharedResources::GetModuleFileNameA(nullptr);
    key.SetString(L"EventMessageFile", program.ToWide(), REG_EXPAND_SZ);
    key.SetDword(L"TypesSupported", 7);
}

void CService::ReportServiceEvent(WORD type, DWORD messageId, const CVeskString& text1,
                                  const CVeskString& text2, const CVeskString& text3) {
    // Registered on first use and kept for later events; the destructor gives it up.
    if (!m_eventSource)
        m_eventSource = platform::RegisterEventSource(GetServiceName().ToWide());
    const std::wstring text = platform::FormatEventMessage(ServiceMessageText(messageId),
                                                           {text1.ToWide(), text2.ToWide(), text3.ToWide()});
    platform::ReportEvent(static_cast<platform::EventSourceHandle>(m_eventSource), type, messageId, text);
}

void StopServiceProcedure() {
    LogLine(u"Set: SERVICE_STOP_PENDING\r\n");
    g_reporter.Report(SERVICE_STOP_PENDING);
    if (CService* service = CService::GetInstance())
        service->OnStopPending();
    // Comes last: once signalled, the main thread may run Stop and finish, so the status report
    // and the hook have to be done by then.
    g_stopEvent.Signal();
}

void ServiceCtrlHandler(DWORD control) {
    CService* service = CService::GetInstance();
    switch (control) {
    case SERVICE_CONTROL_STOP:
        // Applications still connected keep the service running.
        if (service && service->CanStop())
            StopServiceProcedure();
        else
            g_reporter.ReportCurrent();
        break;
    case SERVICE_CONTROL_SHUTDOWN:
        // CanStop is not asked here: a system shutdown stops the service even with clients
        // connected.
        StopServiceProcedure();
        break;
    default:
        g_reporter.ReportCurrent();
        break;
    }
}

void ServiceMain(int argc, char** argv) {
    CService* service = CService::GetInstance();
    if (!service)
        return;
    // Looks at every argument, in upper or lower case. It can only turn debug on, so a value given
    // to the constructor is not cleared.
    for (int i = 0; i < argc; ++i)
        if (strcasecmp(argv[i], "debug") == 0)
            service->SetDebug(true);
    const platform::SERVICE_STATUS_HANDLE handle =
        platform::RegisterServiceCtrlHandler(service->GetServiceName().ToWide(), ServiceCtrlHandler);
    g_reporter.Attach(handle);
    if (handle) {
        service->InstallEventLogSource();
        if (service->Init(argc, argv)) {
            g_reporter.Report(SERVICE_START_PENDING);
            // Made before Start: the server may run the stop procedure as soon as it is started.
            g_stopEvent.Reset();
            if (service->Start()) {
                g_reporter.Report(SERVICE_RUNNING);
                // Sleeps here for as long as the service runs; returns at once when the stop
                // procedure already ran during Start.
                g_stopEvent.Wait();
            } else {
                service->ReportServiceEvent(kEventInformation, kMsgCannotStartServerThread);
            }
            LogLine(u"Set: SERVICE_STOP_PENDING\r\n");
            g_reporter.Report(SERVICE_STOP_PENDING);
        }
    }
    // Reached also when registration, Init or Start failed, so an override of Stop must cope with
    // a service that was never started.
    service->Stop();
    if (g_reporter.IsAttached()) {
        LogLine(u"Set: SERVICE_STOPPED\r\n");
        g_reporter.Report(SERVICE_STOPPED);
        // A control that arrives late then reports nothing after SERVICE_STOPPED.
        g_reporter.Detach();
    }
}

} // namespace KetraVessamoServer
