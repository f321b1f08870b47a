#pragma once
// The program KetraVessamoServer: "install" (with a port and a temporary folder), "uninstall", "debug"
// (runs the service in the foreground), and without arguments the service under the service control
// manager.

#include "platform/wintypes.h"
#include "store/base/VeskString.h"

namespace KetraVessamoServer {

class CService;

// The program entry; always 0.
int ServerMain(int argc, char** argv);
void HandleCommandLine(int argc, char** argv);

// Replaces a former installation; an empty folder keeps the temporary folder stored before.
void InstallService(int port, const KetraVessamo::CVeskString& temporaryFolder);
void UninstallService();
// Waits, within a bound, for the applications still connected to end; false when the service runs on.
bool StopService();
// Ends the program with the code after logging and printing what failed.
[[noreturn]] void FatalApiError(DWORD code, const char* apiName);

void RunServiceDispatcher(CService& service);

} // namespace KetraVessamoServer
