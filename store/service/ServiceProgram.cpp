#include "store/service/ServiceProgram.h"

#include "platform/Utf.h"
#include "platform/service/ServiceDispatcher.h"
#include "platform/service/ServiceManager.h"
#include "store/base/VeskDebugSystem.h"
#include "store/base/VessamoSharedResources.h"
#include "store/service/FileKiller.h"
#include "store/service/ServerService.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/resource.h>
#include <thread>

using KetraVessamo::CVeskDebugSystem;
using KetraVessamo::CVeskString;
using KetraVessamo::CVessamoSharedResources;

namespace KetraVessamoServer {
namespace {

constexpr const char16_t* kLogFileName = u"VeskServerLogFile.log";

void Print(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void LogLine(const CVeskString& text) {
    CVeskDebugSystem::OutLineHead();
    CVeskDebugSystem::Out(text);
}

void LogAndPrint(std::string_view text) {
    LogLine(CVeskString::FromUtf8(text));
    Print(text);
}

std::wstring ServiceName() {
    return CVessamoSharedResources::GetServiceName().ToWide();
}

// The service handle with the rights, the manager closed again; null when either cannot be opened, with
// the reason in error when asked for.
platform::SC_HANDLE OpenOwnService(DWORD access, DWORD* error = nullptr) {
    platform::SC_HANDLE manager = platform::OpenSCManager(SC_MANAGER_CONNECT);
    if (!manager) {
        if (error)
            *error = platform::GetLastServiceError();
        return nullptr;
    }
    platform::SC_HANDLE service = platform::OpenService(manager, ServiceName(), access);
    if (error)
        *error = platform::GetLastServiceError();
    platform::CloseServiceHandle(manager);
    return service;
}

bool IsOwnServiceInstalled() {
    platform::SC_HANDLE service = OpenOwnService(SERVICE_QUERY_STATUS);
    if (!service)
        return false;
    platform::CloseServiceHandle(service);
    return true;
}

// An empty folder keeps the one stored before, which a client may have set; the service's default
// temporary folder serves when none is stored.
void StoreTemporaryFolder(const CVeskString& folder) {
    CVeskString kept;
    if (!folder.IsEmpty()) {
        if (!CVessamoSharedResources::SetTempDirPath(folder))
            Print("Error: Could not set the Temp Dir\r\n");
    } else if (CVessamoSharedResources::GetTempDirPath(kept)) {
        Print("Temp Dir kept: " + kept.ToUtf8() + "\r\n");
    }
}

bool IsWholeNumber(std::string_view text, int& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// How long a stop waits for the applications connected to the service to end, and how often it asks.
constexpr auto kApplicationsLeavingBound = std::chrono::seconds(30);
constexpr auto kAskAgainInterval = std::chrono::milliseconds(250);

// A tenth of the wait hint, at least one and at most ten seconds.
std::chrono::milliseconds PollInterval(DWORD waitHint) {
    return std::chrono::milliseconds(std::clamp<DWORD>(waitHint / 10, 1000, 10000));
}

// Every client holds a descriptor: the service takes all the system lets it have.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        LogLine(u"Could not raise the descriptor limit\r\n");
}

// The service refuses the stop while applications are connected to it. One that was just told to end
// finishes up before it leaves, and a killed one's session takes a moment to tear down: the stop is asked
// again until they are gone, within a bound. False when the service still refuses it then.
bool RequestStopOnceApplicationsLeft(platform::SC_HANDLE service) {
    const auto deadline = std::chrono::steady_clock::now() + kApplicationsLeavingBound;
    bool waitingSaid = false;
    for (;;) {
        SERVICE_STATUS status;
        if (!platform::ControlService(service, SERVICE_CONTROL_STOP, status))
            FatalApiError(platform::GetLastServiceError(), "ControlService");
        if (status.dwCurrentState != SERVICE_RUNNING)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (!waitingSaid) {
            LogAndPrint("Waiting for the applications connected to the service to end\r\n");
            waitingSaid = true;
        }
        std::this_thread::sleep_for(kAskAgainInterval);
    }
}

} // namespace

int ServerMain(int argc, char** argv) {
    // The log lies in the writable data folder, the home of what Windows keeps beside the program.
    if (argc > 0)
        CVeskDebugSystem::SetLogFilePathAndName(kLogFileName);
    CVeskDebugSystem::OutLineHead();
    CVeskString start = u"Start Server:";
    for (int i = 0; i < argc; ++i)
        start += CVeskString::FromUtf8(std::string(i ? " " : "") + argv[i]);
    CVeskDebugSystem::Out(start + u"\r\n");
    RaiseDescriptorLimit();
    HandleCommandLine(argc, argv);
    LogLine(u"End Server\r\n");
    CFileKiller::EndFileKiller();
    return 0;
}

void HandleCommandLine(int argc, char** argv) {
    int port = CVessamoSharedResources::kDefaultSocketPort;
    CVeskString folder;
    bool valid = true;
    bool install = false;
    bool uninstall = false;
    bool debug = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        int number = 0;
        if (strcasecmp(argv[i], "install") == 0) {
            install = true;
        } else if (strcasecmp(argv[i], "uninstall") == 0) {
            uninstall = true;
        } else if (strcasecmp(argv[i], "debug") == 0) {
            debug = true;
        } else if (IsWholeNumber(argument, number)) {
            port = number;
        } else if (argument.empty() || argument.front() != '/') {
            // Only an absolute folder is one the service can find from wherever it is started.
            LogAndPrint("No valid temp path\r\n");
            valid = false;
        } else {
            folder = CVeskString::FromUtf8(argument.back() == '/' ? argument : std::string(argument) + "/");
        }
    }
    if (!valid || (install && uninstall)) {
        Print("Command line Error !");
    } else if (install) {
        InstallService(port, folder);
    } else if (uninstall) {
        // Said, since a service installed for another home or runtime folder is not found from this one.
        if (IsOwnServiceInstalled())
            UninstallService();
        else
            Print("No service is installed\r\n");
    } else {
        CServerService service(debug);
        RunServiceDispatcher(service);
    }
}

void InstallService(int port, const CVeskString& temporaryFolder) {
    UninstallService();
    if (!CVessamoSharedResources::SetSocketPort(port))
        Print("Error: Could not set the Port Number\r\n");
    StoreTemporaryFolder(temporaryFolder);
    platform::SC_HANDLE manager = platform::OpenSCManager(SC_MANAGER_CREATE_SERVICE);
    if (!manager) {
        Print("Error\r\n");
        return;
    }
    const CVeskString program = CVessamoSharedResources::GetModuleFileNameA(nullptr);
    if (program.IsEmpty())
        Print("Error: Could not open service manager\r\n");
    platform::SC_HANDLE service = platform::CreateService(
        manager, ServiceName(), ServiceName(), SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
        SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, program.ToWide());
    if (!service) {
        Print("Error: Could not create service\r\n");
    } else {
        Print("New service installed\r\n");
        platform::CloseServiceHandle(service);
    }
    platform::CloseServiceHandle(manager);
}

void UninstallService() {
    StopService();
    platform::SC_HANDLE service = OpenOwnService(DELETE | SERVICE_QUERY_STATUS);
    if (!service)
        return;
    SERVICE_STATUS status;
    if (platform::QueryServiceStatus(service, status) && status.dwCurrentState == SERVICE_STOPPED &&
        platform::DeleteService(service))
        Print("Former Service uninstalled\r\n");
    platform::CloseServiceHandle(service);
}

bool StopService() {
    LogLine(u"Stop Server Service...\r\n");
    DWORD error = ERROR_SUCCESS;
    platform::SC_HANDLE service = OpenOwnService(SERVICE_STOP | SERVICE_QUERY_STATUS, &error);
    if (!service) {
        // No service installed is nothing to stop, not a failure.
        if (error != ERROR_SERVICE_DOES_NOT_EXIST)
            LogAndPrint("Openservice failed\r\n");
        return false;
    }
    SERVICE_STATUS status;
    const auto query = [&] {
        if (platform::QueryServiceStatus(service, status))
            return true;
        LogAndPrint("QueryServiceStatus failed\r\n");
        return false;
    };
    if (!query()) {
        platform::CloseServiceHandle(service);
        return false;
    }
    bool refused = false;
    if (status.dwCurrentState == SERVICE_STOPPED) {
        LogAndPrint("Service has allready been stopped\r\n");
    } else if (status.dwCurrentState != SERVICE_STOP_PENDING) {
        refused = !RequestStopOnceApplicationsLeft(service);
        if (!refused)
            CVeskDebugSystem::Out(u"Service stop pending.\n");
    }
    bool stopped = false;
    if (refused) {
        LogAndPrint("Applications are still connected to the service: it keeps running\r\n");
    } else if (query()) {
        DWORD checkPoint = status.dwCheckPoint;
        auto since = std::chrono::steady_clock::now();
        while (status.dwCurrentState == SERVICE_STOP_PENDING) {
            std::this_thread::sleep_for(PollInterval(status.dwWaitHint));
            if (!platform::QueryServiceStatus(service, status))
                break;
            if (status.dwCheckPoint > checkPoint) {
                checkPoint = status.dwCheckPoint;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since >
                       std::chrono::milliseconds(status.dwWaitHint)) {
                break;
            }
        }
        stopped = status.dwCurrentState == SERVICE_STOPPED;
    }
    platform::CloseServiceHandle(service);
    if (stopped) {
        LogLine(u"Stop Service SUCCESS.\r\n");
        Print("Stop Service SUCCESS.\n");
    } else {
        LogLine(u"Error on Stop Service.\r\n");
        Print("Error on Stop Service.\n");
    }
    return stopped;
}

void FatalApiError(DWORD code, const char* apiName) {
    const std::string text = platform::WideToUtf8(platform::ServiceErrorText(code));
    LogLine(CVeskString::FromUtf8(std::string(apiName) + text + "\r\n"));
    std::printf("ERROR: API        = %s.\n", apiName);
    std::printf("       error code = %u.\n", unsigned(code));
    std::printf("       message    = %s.\n", text.c_str());
    std::fflush(stdout);
    std::exit(int(code));
}

void RunServiceDispatcher(CService& service) {
    const std::wstring name = service.GetServiceName().ToWide();
    const bool dispatched = service.IsDebug() ? platform::RunServiceInForeground(name, ServiceMain)
                                              : platform::StartServiceCtrlDispatcher(name, ServiceMain);
    if (dispatched)
        return;
    const std::string error =
        platform::WideToUtf8(platform::ServiceErrorText(platform::GetLastServiceError()));
    LogLine(CVeskString::FromUtf8("Error on StartServiceCtrlDispatcher. " + error + "\r\n"));
    if (service.IsDebug())
        Print("Error on StartServiceCtrlDispatcher. " + error + "\n");
}

} // namespace KetraVessamoServer
