/*
 * Runs the real service for a test and clears it away again. Setting up installs the service
 * program with a port and a block folder under the test's root, then creates the client and logs
 * it on. Tearing down goes the other way: the client is deleted first, then the service process is
 * killed and waited for.
 */
#include "store/client/tests/RealVessamoService.h"

#include "platform/Folders.h"
#include "platform/service/ServiceManager.h"
#include "store/base/VeskException.h"
#include "store/base/VessamoSharedResources.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace KetraVessamo::testing {
namespace {

// Binding with port 0 lets the kernel choose an unused port, which getsockname reads back in
// network byte order. The socket is closed so that the service can bind the port itself.
uint16_t FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace

// Returns the exit code, or -1 when the program could not be spawned or was ended by a signal. The
// argv pointers point into the strings, so the program name is inserted before they are taken.
int RealVessamoServiceTest::RunProgram(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), VESSAMO_SERVER_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RealVessamoServiceTest::SetUp() {
    HermeticTest::SetUp();
    // Set before the install, because the spawned program inherits this environment.
    setenv("VARNOK_EVENT_LOG", (Root() / "events.log").c_str(), 1);
    ASSERT_EQ(RunProgram({"install", std::to_string(FreeLoopbackPort()), (Root() / "blocks").string()}), 0);
    try {
        ASSERT_TRUE(CVessamoClient::CreateAndInitInstance());
        ASSERT_TRUE(Client().LogOn(CVeskString::FromUtf8(platform::UserName()), u"store_client_tests"));
    } catch (const CVeskException& error) {
        FAIL() << "the client did not start: " << error.GetDescription().ToUtf8();
    }
}

void RealVessamoServiceTest::StopService() {
    platform::SC_HANDLE manager = platform::OpenSCManager(SC_MANAGER_CONNECT);
    platform::SC_HANDLE service =
        manager ? platform::OpenService(manager, CVessamoSharedResources::GetServiceName().ToWide(),
                                        SERVICE_QUERY_STATUS)
                : nullptr;
    SERVICE_STATUS_PROCESS status{};
    // A process id of 0 means that no process runs, and kill with 0 would signal the test's own
    // process group.
    if (service && platform::QueryServiceStatusEx(service, status) && status.dwProcessId != 0) {
        kill(pid_t(status.dwProcessId), SIGKILL);
        int ignored = 0;
        platform::WaitForServiceProcess(status.dwProcessId, ignored);
    }
    if (service)
        platform::CloseServiceHandle(service);
    if (manager)
        platform::CloseServiceHandle(manager);
}

void RealVessamoServiceTest::TearDown() {
    CVessamoClient::DeleteInstance();
    StopService();
    unsetenv("VARNOK_EVENT_LOG");
    HermeticTest::TearDown();
}

} // namespace KetraVessamo::testing
