#pragma once
// What the service control manager keeps of a service: its configuration in the machine root of the
// registry (as Windows keeps it), and the run-time record of the process that serves it, in the
// per-user runtime folder, which the manager and the service process read and write under a named
// mutex. Internal to platform/service.

#include "platform/ipc/NamedMutex.h"
#include "platform/service/ServiceTypes.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::service_detail {

// Marks the value that a controller queues with SIGTERM: the control is in the low byte. A SIGTERM
// without it (sent by the system at shutdown, or by a user) is the shutdown control.
constexpr DWORD kControlSignalMark = 0x56430000;

// The wait hint of a service whose process has not reported a status of its own yet: long enough for a
// loaded machine, short enough that controllers still look every second (a tenth of the hint, at least 1 s).
constexpr DWORD kStartWaitHint = 10000;

// A process told apart from a later one that reuses its pid.
struct ProcessIdentity {
    pid_t pid = 0;
    uint64_t startTime = 0;
    bool operator==(const ProcessIdentity&) const = default;
};

std::optional<ProcessIdentity> IdentifyProcess(pid_t pid);
// The process exists, is the same one and has not ended (a zombie has).
bool IsAlive(const ProcessIdentity& process);

struct ServiceConfig {
    std::wstring displayName;
    DWORD serviceType = 0;
    DWORD startType = 0;
    DWORD errorControl = 0;
    std::wstring imagePath;
};

// "SYSTEM\CurrentControlSet\Services\<name>" under HKEY_LOCAL_MACHINE.
std::wstring ServiceKeyPath(std::wstring_view name);
std::optional<ServiceConfig> ReadServiceConfig(std::wstring_view name);

struct ServiceRecord {
    ProcessIdentity process;
    SERVICE_STATUS status;
    // Counts the controls the service process has handled, so that a controller can wait for its own.
    DWORD handledControls = 0;
    // The loopback port the service answers on once running; 0 when it declared none.
    uint16_t port = 0;
    // Set by the started process once its dispatcher has taken the record; until then it is loading.
    bool dispatched = false;
    // The start arguments for the service's main function (after the service name).
    std::vector<std::string> arguments;
};

class ServiceRecordFile {
public:
    explicit ServiceRecordFile(std::wstring_view serviceName);

    // Held around every read-modify-write of the record.
    NamedMutex& Mutex() { return m_mutex; }
    std::optional<ServiceRecord> Read() const;
    bool Write(const ServiceRecord& record) const;
    // Waits, up to the timeout, until the started process has taken its record or has ended.
    bool WaitUntilDispatched(const ProcessIdentity& process, std::chrono::milliseconds timeout) const;

private:
    NamedMutex m_mutex;
    std::string m_path;
};

// The status a controller sees: the recorded one while its process lives, stopped otherwise; a service
// that reports running is still starting until it listens on its declared port.
SERVICE_STATUS_PROCESS EvaluateStatus(const std::optional<ServiceRecord>& record);

// What GetLastServiceError returns to the calling thread next.
void SetLastServiceError(DWORD code);

// Remembers a process this one started, so that it is reaped once it has ended.
void AdoptChild(pid_t pid);
// Waits for such a process to end and gives its wait status; false for any other process.
bool WaitForChild(pid_t pid, int& waitStatus);

} // namespace platform::service_detail
