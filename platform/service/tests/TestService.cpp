// A service for the manager's tests. Start arguments: a file whose existence refuses the stop, and a
// loopback port that it declares at once but listens on only after an interrogate control, so that a
// test sees it starting until then.

#include "platform/service/ServiceDispatcher.h"

#include <arpa/inet.h>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const wchar_t* const kName = L"Test Service";

// Guards the state that the control handler and the service's main share.
std::mutex g_lock;
std::condition_variable g_stopped;
bool g_stop = false;
platform::SERVICE_STATUS_HANDLE g_handle = nullptr;
SERVICE_STATUS g_status;
std::string g_refuseFile;
uint16_t g_port = 0;
// Stays -1 until the first interrogate, which is how the handler knows to open the listener only
// once.
int g_listener = -1;

// Called with g_lock held, since it changes the status that the handler sends again.
void Report(DWORD state, DWORD controls) {
    g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    g_status.dwCurrentState = state;
    g_status.dwControlsAccepted = controls;
    g_status.dwWaitHint = state == SERVICE_START_PENDING ? 5000 : 0;
    platform::SetServiceStatus(g_handle, g_status);
}

void Listen() {
    g_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(g_port);
    bind(g_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(g_listener, 1);
}

void Handler(DWORD control) {
    std::lock_guard guard(g_lock);
    if (control == SERVICE_CONTROL_INTERROGATE && g_listener < 0)
        Listen();
    // access returns 0 when the file exists, so a stop is accepted only without it. A shutdown
    // does not ask.
    if ((control == SERVICE_CONTROL_STOP && access(g_refuseFile.c_str(), F_OK) != 0) ||
        control == SERVICE_CONTROL_SHUTDOWN) {
        Report(SERVICE_STOP_PENDING, 0);
        g_stop = true;
        g_stopped.notify_all();
        return;
    }
    // Other controls, a refused stop among them, are answered with the unchanged status.
    platform::SetServiceStatus(g_handle, g_status);
}

void Main(int argc, char** argv) {
    g_handle = platform::RegisterServiceCtrlHandler(kName, Handler);
    if (!g_handle || argc < 3)
        return;
    // A control that arrives from here on waits until main releases the lock in its wait below,
    // and so finds the file name and port set.
    std::unique_lock guard(g_lock);
    g_refuseFile = argv[1];
    g_port = uint16_t(std::stoi(argv[2]));
    Report(SERVICE_START_PENDING, 0);
    // Declared before the running report, so that the manager already has a port to check when
    // that report arrives.
    platform::SetServiceListeningPort(g_handle, g_port);
    Report(SERVICE_RUNNING, SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN);
    g_stopped.wait(guard, [] { return g_stop; });
    Report(SERVICE_STOPPED, 0);
}

} // namespace

int main() {
    // The tests expect 0 after an orderly stop; 3 means that the dispatcher could not run.
    return platform::StartServiceCtrlDispatcher(kName, Main) ? 0 : 3;
}
