#pragma once
// The service control manager as the service's own process sees it: the dispatcher that runs the
// service's main function and hands it the controls, and the status it reports. Controls arrive as
// SIGTERM (see ServiceManager.h); SIGTERM, SIGINT and SIGHUP from anyone else are the shutdown
// control, handed over as soon as the service accepts it. Call the dispatcher before the program
// starts any other thread, so that no thread of it takes these signals.

#include "platform/service/ServiceTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ServiceStatusObject;
using SERVICE_STATUS_HANDLE = ServiceStatusObject*;

// argv[0] is the service name, then the start arguments (UTF-8).
using ServiceMainFunction = void (*)(int argc, char** argv);
// Runs on the dispatcher's thread, never on the service main function's.
using ServiceControlHandler = void (*)(DWORD control);

// Runs the service's main function on a thread of its own and hands it the controls until it returns.
// False with ERROR_FAILED_SERVICE_CONTROLLER_CONNECT (GetLastServiceError) when the manager did not
// start this process for that service.
bool StartServiceCtrlDispatcher(std::wstring_view serviceName, ServiceMainFunction serviceMain);
// The same for a service started by hand in the foreground, as a debugging aid: its status is recorded
// as for a started one, so that controllers see and control it. ERROR_SERVICE_ALREADY_RUNNING when
// another process serves the service.
bool RunServiceInForeground(std::wstring_view serviceName, ServiceMainFunction serviceMain);

// Null with ERROR_SERVICE_NOT_IN_EXE unless the dispatcher of this process runs that service.
SERVICE_STATUS_HANDLE RegisterServiceCtrlHandler(std::wstring_view serviceName,
                                                 ServiceControlHandler handler);
bool SetServiceStatus(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS& status);
// The service answers on this loopback TCP port: while it reports running, controllers see it still
// starting until its process listens there.
bool SetServiceListeningPort(SERVICE_STATUS_HANDLE handle, uint16_t port);

} // namespace platform
