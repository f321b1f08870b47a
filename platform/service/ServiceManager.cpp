#include "platform/service/ServiceManager.h"

#include "platform/ProgramStart.h"
#include "platform/Utf.h"
#include "platform/registry/Registry.h"
#include "platform/service/ServiceRecord.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace platform {

struct ServiceHandleObject {
    bool isManager = false;
    DWORD access = 0;
    std::wstring name;
};

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
} // namespace

void service_detail::SetLastServiceError(DWORD code) {
    t_lastError = code;
}

namespace {

using namespace service_detail;

// How long a controller waits for the service to handle a control, as the Windows manager does.
constexpr auto kControlTimeout = std::chrono::seconds(30);
constexpr auto kControlPoll = std::chrono::milliseconds(10);

template <typename Result> Result Fail(DWORD code, Result result) {
    t_lastError = code;
    return result;
}

bool Fail(DWORD code) {
    return Fail(code, false);
}

bool Succeed() {
    t_lastError = ERROR_SUCCESS;
    return true;
}

bool HasAccess(SC_HANDLE handle, bool manager, DWORD needed) {
    if (!handle || handle->isManager != manager)
        return Fail(ERROR_INVALID_HANDLE);
    if ((handle->access & needed) != needed)
        return Fail(ERROR_ACCESS_DENIED);
    return true;
}

bool SpawnDetached(const std::string& program, pid_t& pid) {
    const int error = platform::SpawnDetached(program, {}, pid);
    if (error == 0)
        return Succeed();
    return Fail(error == EACCES || error == EPERM ? DWORD(ERROR_ACCESS_DENIED) : DWORD(ERROR_FILE_NOT_FOUND));
}

bool WaitForControlHandled(const ServiceRecordFile& file, const ServiceRecord& before) {
    const auto deadline = std::chrono::steady_clock::now() + kControlTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<ServiceRecord> now = file.Read();
        if (!now || !(now->process == before.process) || now->handledControls != before.handledControls ||
            !IsAlive(before.process))
            return true;
        std::this_thread::sleep_for(kControlPoll);
    }
    return false;
}

} // namespace

DWORD GetLastServiceError() {
    return t_lastError;
}

std::wstring ServiceErrorText(DWORD code) {
    switch (code) {
    case ERROR_SUCCESS:
        return L"The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
        return L"The service's program was not found.";
    case ERROR_ACCESS_DENIED:
        return L"Access is denied.";
    case ERROR_INVALID_HANDLE:
        return L"The handle is invalid.";
    case ERROR_INVALID_PARAMETER:
        return L"The parameter is incorrect.";
    case ERROR_SERVICE_REQUEST_TIMEOUT:
        return L"The service did not respond to the control in time.";
    case ERROR_SERVICE_ALREADY_RUNNING:
        return L"The service is running already.";
    case ERROR_SERVICE_DOES_NOT_EXIST:
        return L"The service is not installed.";
    case ERROR_SERVICE_CANNOT_ACCEPT_CTRL:
        return L"The service cannot accept the control now.";
    case ERROR_SERVICE_NOT_ACTIVE:
        return L"The service has not been started.";
    case ERROR_FAILED_SERVICE_CONTROLLER_CONNECT:
        return L"The program was not started by the service control manager.";
    case ERROR_PROCESS_ABORTED:
        return L"The service's process ended unexpectedly.";
    case ERROR_SERVICE_EXISTS:
        return L"The service is installed already.";
    case ERROR_SERVICE_NOT_IN_EXE:
        return L"The program does not serve that service.";
    default:
        return L"Error " + std::to_wstring(code) + L".";
    }
}

SC_HANDLE OpenSCManager(DWORD access) {
    t_lastError = ERROR_SUCCESS;
    return new ServiceHandleObject{true, access, {}};
}

SC_HANDLE CreateService(SC_HANDLE manager, std::wstring_view name, std::wstring_view displayName,
                        DWORD access, DWORD serviceType, DWORD startType, DWORD errorControl,
                        std::wstring_view binaryPath) {
    if (!HasAccess(manager, true, SC_MANAGER_CREATE_SERVICE))
        return nullptr;
    if (name.empty() || name.find(L'\\') != std::wstring_view::npos || binaryPath.empty() ||
        binaryPath.front() != L'/')
        return Fail(ERROR_INVALID_PARAMETER, SC_HANDLE(nullptr));
    RegistryKey key;
    bool created = false;
    if (RegistryKey::Create(RegistryRoot::LocalMachine, ServiceKeyPath(name), key, &created) != ERROR_SUCCESS)
        return Fail(ERROR_ACCESS_DENIED, SC_HANDLE(nullptr));
    if (!created && ReadServiceConfig(name))
        return Fail(ERROR_SERVICE_EXISTS, SC_HANDLE(nullptr));
    if (key.SetDword(L"Type", serviceType) != ERROR_SUCCESS ||
        key.SetDword(L"Start", startType) != ERROR_SUCCESS ||
        key.SetDword(L"ErrorControl", errorControl) != ERROR_SUCCESS ||
        key.SetString(L"DisplayName", displayName) != ERROR_SUCCESS ||
        key.SetString(L"ImagePath", binaryPath, REG_EXPAND_SZ) != ERROR_SUCCESS)
        return Fail(ERROR_ACCESS_DENIED, SC_HANDLE(nullptr));
    t_lastError = ERROR_SUCCESS;
    return new ServiceHandleObject{false, access, std::wstring(name)};
}

SC_HANDLE OpenService(SC_HANDLE manager, std::wstring_view name, DWORD access) {
    if (!HasAccess(manager, true, 0))
        return nullptr;
    if (!ReadServiceConfig(name))
        return Fail(ERROR_SERVICE_DOES_NOT_EXIST, SC_HANDLE(nullptr));
    t_lastError = ERROR_SUCCESS;
    return new ServiceHandleObject{false, access, std::wstring(name)};
}

bool DeleteService(SC_HANDLE service) {
    if (!HasAccess(service, false, DELETE))
        return false;
    if (!ReadServiceConfig(service->name))
        return Fail(ERROR_SERVICE_DOES_NOT_EXIST);
    if (RegistryKey::DeleteTree(RegistryRoot::LocalMachine, ServiceKeyPath(service->name)) != ERROR_SUCCESS)
        return Fail(ERROR_ACCESS_DENIED);
    return Succeed();
}

bool CloseServiceHandle(SC_HANDLE handle) {
    if (!handle)
        return Fail(ERROR_INVALID_HANDLE);
    delete handle;
    return Succeed();
}

bool QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS& status) {
    SERVICE_STATUS_PROCESS full;
    if (!QueryServiceStatusEx(service, full))
        return false;
    status = full;
    return true;
}

bool QueryServiceStatusEx(SC_HANDLE service, SERVICE_STATUS_PROCESS& status) {
    if (!HasAccess(service, false, SERVICE_QUERY_STATUS))
        return false;
    ServiceRecordFile file(service->name);
    NamedMutexLock lock(file.Mutex());
    status = EvaluateStatus(file.Read());
    return Succeed();
}

bool StartService(SC_HANDLE service, const std::vector<std::wstring>& arguments) {
    if (!HasAccess(service, false, SERVICE_START))
        return false;
    const std::optional<ServiceConfig> config = ReadServiceConfig(service->name);
    if (!config)
        return Fail(ERROR_SERVICE_DOES_NOT_EXIST);
    ServiceRecordFile file(service->name);
    ServiceRecord record;
    {
        // Held until the record names the new process: the process waits for it before it reads the record.
        NamedMutexLock lock(file.Mutex());
        if (!lock.Owned())
            return Fail(ERROR_ACCESS_DENIED);
        if (EvaluateStatus(file.Read()).dwCurrentState != SERVICE_STOPPED)
            return Fail(ERROR_SERVICE_ALREADY_RUNNING);
        pid_t pid = 0;
        if (!SpawnDetached(WideToUtf8(config->imagePath), pid))
            return false;
        AdoptChild(pid);
        record.process = IdentifyProcess(pid).value_or(ProcessIdentity{pid, 0});
        record.status.dwServiceType = config->serviceType;
        record.status.dwCurrentState = SERVICE_START_PENDING;
        record.status.dwWaitHint = kStartWaitHint;
        for (const std::wstring& argument : arguments)
            record.arguments.push_back(WideToUtf8(argument));
        if (!file.Write(record)) {
            kill(pid, SIGKILL);
            return Fail(ERROR_ACCESS_DENIED);
        }
    }
    // As the Windows manager does, the start returns once the process has reached its dispatcher, so that
    // the wait hint covers the service's own start-up, not the loading of its program.
    if (!file.WaitUntilDispatched(record.process, kControlTimeout)) {
        kill(record.process.pid, SIGKILL);
        return Fail(ERROR_SERVICE_REQUEST_TIMEOUT);
    }
    return Succeed();
}

bool ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS& status) {
    const DWORD needed = control == SERVICE_CONTROL_STOP          ? SERVICE_STOP
                         : control == SERVICE_CONTROL_INTERROGATE ? SERVICE_INTERROGATE
                                                                  : 0;
    if (needed == 0)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!HasAccess(service, false, needed))
        return false;
    ServiceRecordFile file(service->name);
    std::optional<ServiceRecord> before;
    {
        NamedMutexLock lock(file.Mutex());
        before = file.Read();
        const SERVICE_STATUS_PROCESS current = EvaluateStatus(before);
        status = current;
        if (current.dwCurrentState == SERVICE_STOPPED)
            return Fail(ERROR_SERVICE_NOT_ACTIVE);
        if (control == SERVICE_CONTROL_STOP && !(current.dwControlsAccepted & SERVICE_ACCEPT_STOP))
            return Fail(ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
        sigval value{};
        value.sival_int = int(kControlSignalMark | control);
        if (sigqueue(before->process.pid, SIGTERM, value) != 0)
            return Fail(ERROR_SERVICE_NOT_ACTIVE);
    }
    if (!WaitForControlHandled(file, *before))
        return Fail(ERROR_SERVICE_REQUEST_TIMEOUT);
    NamedMutexLock lock(file.Mutex());
    status = EvaluateStatus(file.Read());
    return Succeed();
}

bool WaitForServiceProcess(DWORD processId, int& waitStatus) {
    return WaitForChild(pid_t(processId), waitStatus);
}

} // namespace platform
