#pragma once
// The service control manager as a program that controls services sees it: install and remove a
// service, start it, send it controls and query its status, with the Windows rights, states and error
// codes. A service is started as a detached process of the program recorded at installation; the stop
// control reaches it as SIGTERM. Its status comes from the record its process keeps (see
// ServiceDispatcher.h): running only while that process lives and, when it declared a port, listens
// on it; until then it is starting, with a wait hint.
//
// For a client that must start a service that is not running:
//     SC_HANDLE manager = platform::OpenSCManager(SC_MANAGER_CONNECT);
//     SC_HANDLE service = platform::OpenService(manager, name, SERVICE_START | SERVICE_QUERY_STATUS);
//     platform::QueryServiceStatus(service, status);  // then StartService, and query again while
//                                                     // SERVICE_START_PENDING, as wait hints say
//     platform::CloseServiceHandle(service); platform::CloseServiceHandle(manager);
// A call that fails returns false (or null) and leaves its code for GetLastServiceError.

#include "platform/service/ServiceTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ServiceHandleObject;
using SC_HANDLE = ServiceHandleObject*;

// The code of the calling thread's last failed call of this interface (ERROR_SUCCESS after success).
DWORD GetLastServiceError();
// A short text for a code of this interface, for messages.
std::wstring ServiceErrorText(DWORD code);

SC_HANDLE OpenSCManager(DWORD access);
// Records the service in the machine root of the registry; the binary path must be absolute.
// ERROR_SERVICE_EXISTS when a service of that name is installed.
SC_HANDLE CreateService(SC_HANDLE manager, std::wstring_view name, std::wstring_view displayName,
                        DWORD access, DWORD serviceType, DWORD startType, DWORD errorControl,
                        std::wstring_view binaryPath);
// ERROR_SERVICE_DOES_NOT_EXIST when no service of that name is installed.
SC_HANDLE OpenService(SC_HANDLE manager, std::wstring_view name, DWORD access);
// Removes the installation; a process still serving it runs on until it stops.
bool DeleteService(SC_HANDLE service);
bool CloseServiceHandle(SC_HANDLE handle);

bool QueryServiceStatus(SC_HANDLE service, SERVICE_STATUS& status);
bool QueryServiceStatusEx(SC_HANDLE service, SERVICE_STATUS_PROCESS& status);
// Starts the recorded program in a session of its own with the given arguments for its service main
// function; the status is SERVICE_START_PENDING when this returns. ERROR_SERVICE_ALREADY_RUNNING when
// a process serves it already; ERROR_FILE_NOT_FOUND or ERROR_ACCESS_DENIED when the program cannot run.
bool StartService(SC_HANDLE service, const std::vector<std::wstring>& arguments = {});
// Sends SERVICE_CONTROL_STOP or SERVICE_CONTROL_INTERROGATE and returns once the service has handled
// it, with the status it then reports (a service may refuse to stop and stay running).
// ERROR_SERVICE_NOT_ACTIVE when it is not running, ERROR_SERVICE_CANNOT_ACCEPT_CTRL when it does not
// accept the control now, ERROR_SERVICE_REQUEST_TIMEOUT when it did not answer within 30 seconds.
bool ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS& status);

// The manager reaps the service processes it started once they end. This waits for one of them (the
// process id of QueryServiceStatusEx) and gives its wait status as waitpid does; false for a process
// this one did not start.
bool WaitForServiceProcess(DWORD processId, int& waitStatus);

} // namespace platform
