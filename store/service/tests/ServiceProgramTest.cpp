/*
 * Runs the real service program as a child process and checks its commands, its life under the
 * service manager and its behaviour towards clients. A test installs the program with a free port,
 * starts it through the manager or in debug mode, and then talks to it over loopback connections.
 * Results are read from the program's output, the registry, the log files, the manager's status
 * and /proc. The fixture keeps the process ids of the services it started: a test that sees a
 * service end must set its id back to 0, as the clean-up kills whatever is still recorded.
 */
#include "platform/Utf.h"
#include "platform/ipc/FileMapping.h"
#include "platform/registry/Registry.h"
#include "platform/service/ServiceManager.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/LoopbackSocket.h"
#include "store/base/MessageFrame.h"
#include "store/base/VessamoSharedResources.h"
#include "store/base/WireBytes.h"
#include "store/base/tests/NestedXml.h"
#include "store/service/Vessamo.h"
#include "store/service/testing/ServerProgram.h"
#include "store/service/tests/TestClient.h"
#include "varnok/Version.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using KetraVessamo::CVeskString;
using KetraVessamo::CVessamoSharedResources;
using KetraVessamo::testing::ProgramRun;
using KetraVessamo::testing::RunServerProgram;
using KetraVessamo::testing::ServerProgram;
using KetraVessamo::testing::ServiceEndsWithTestProcess;
using KetraVessamo::testing::SpawnServerProgram;
using KetraVessamo::testing::WaitForExit;

// Used both for the registry key and for opening the service, so it has to match the name under
// which the program installs itself.
const std::wstring kServiceName = L"Varnok Vessamo V1";

// Reads to the end of the stream without asking for a size, which also suits files in /proc. A
// missing file gives an empty text.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The service program's commands and its service, run in the test's environment.
class ServiceProgramTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // Set in this process so that the programs it starts inherit it and write their events to
        // a file the test can read.
        setenv("VARNOK_EVENT_LOG", (Root() / "events.log").c_str(), 1);
        m_serviceEndsWithTest.emplace();
    }

    void TearDown() override {
        // The service is this process's child (started through the manager): it must not outlive the test.
        if (m_servicePid > 0) {
            // Killing is not enough: the process is also waited for, so that it is really gone
            // before its folders are cleaned up.
            kill(m_servicePid, SIGKILL);
            int ignored = 0;
            platform::WaitForServiceProcess(DWORD(m_servicePid), ignored);
        }
        // This one was spawned directly and not through the manager, so a plain waitpid collects
        // it.
        if (m_foregroundPid > 0) {
            kill(m_foregroundPid, SIGKILL);
            waitpid(m_foregroundPid, nullptr, 0);
        }
        unsetenv("VARNOK_EVENT_LOG");
        HermeticTest::TearDown();
    }

    std::string ServerLog() const { return ReadFile(Root() / "data" / "logs" / "VeskServerLogFile.log"); }
    std::string EventLog() const { return ReadFile(Root() / "events.log"); }

    // The service counts as installed when its key exists, whatever its values are.
    static bool IsInstalled() {
        platform::RegistryKey key;
        return platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine,
                                           L"SYSTEM\\CurrentControlSet\\Services\\" + kServiceName,
                                           key) == ERROR_SUCCESS;
    }

    // Installs the program with a free port and starts the service through the manager, waiting until it
    // runs.
    uint16_t InstallAndStart(const std::filesystem::path& program = ServerProgram()) {
        const uint16_t port = platform::testing::FreeLoopbackPort();
        const ProgramRun install =
            RunServerProgram({"install", std::to_string(port), (Root() / "blocks").string()}, program);
        // The output is checked because the exit code tells little: the program also returns 0 for
        // command lines it refuses.
        EXPECT_NE(install.output.find("New service installed\r\n"), std::string::npos) << install.output;
        // Opened after the installation, as there is no service to open before it.
        Manager manager(SERVICE_START | SERVICE_STOP | SERVICE_QUERY_STATUS);
        EXPECT_TRUE(platform::StartService(manager.service)) << platform::GetLastServiceError();
        const SERVICE_STATUS_PROCESS status = WaitWhile(manager.service, SERVICE_START_PENDING);
        // Recorded before the state is checked, so the clean-up also finds a service that started
        // but did not reach the running state.
        m_servicePid = pid_t(status.dwProcessId);
        EXPECT_EQ(status.dwCurrentState, SERVICE_RUNNING);
        return port;
    }

    // The service's status once it has left the state (bounded: the manager's own wait hints).
    static SERVICE_STATUS_PROCESS WaitWhile(platform::SC_HANDLE service, DWORD state) {
        SERVICE_STATUS_PROCESS status;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The loop also ends when a query fails or the time is up, so callers have to check the
        // state they get back.
        while (platform::QueryServiceStatusEx(service, status) && status.dwCurrentState == state &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return status;
    }

    // Waits for the process to end; it must end cleanly.
    void WaitForServiceEnd() {
        // Starts at -1, so that a status which was not filled in does not pass for a clean end.
        int status = -1;
        ASSERT_TRUE(platform::WaitForServiceProcess(DWORD(m_servicePid), status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // Cleared once the process has been collected. From then on the system may give the id to
        // another process, which the clean-up must not kill.
        m_servicePid = 0;
    }

    // Holds the two handles for the length of a scope. The access rights passed in decide what may
    // be done with the service.
    struct Manager {
        explicit Manager(DWORD access)
            : manager(platform::OpenSCManager(SC_MANAGER_CONNECT)),
              service(platform::OpenService(manager, kServiceName, access)) {}
        // The service handle is null when the service could not be opened. It is closed before the
        // manager it came from.
        ~Manager() {
            if (service)
                platform::CloseServiceHandle(service);
            platform::CloseServiceHandle(manager);
        }
        // Declared before the service handle, because members are initialized in this order and
        // opening the service needs the manager.
        platform::SC_HANDLE manager;
        platform::SC_HANDLE service;
    };

    // Optional so that the guard is made in SetUp, once the environment of the test is in place,
    // and not when the fixture is constructed.
    std::optional<ServiceEndsWithTestProcess> m_serviceEndsWithTest;
    // Zero means that there is nothing to end.
    pid_t m_servicePid = 0;
    // The program started by hand in its debug mode.
    pid_t m_foregroundPid = 0;
};

TEST_F(ServiceProgramTest, InstallStoresPortFolderAndTheProgramToStart) {
    const std::string folder = (Root() / "blocks" / "vessamo").string();
    // The upper case command shows that the spelling of commands does not depend on case.
    const ProgramRun run = RunServerProgram({"INSTALL", "9000", folder});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("New service installed\r\n"), std::string::npos) << run.output;

    int port = 0;
    EXPECT_TRUE(CVessamoSharedResources::GetSocketPort(port));
    EXPECT_EQ(port, 9000);
    CVeskString stored;
    EXPECT_TRUE(CVessamoSharedResources::GetTempDirPath(stored));
    // The folder is stored with a slash at its end, whether or not the command line had one.
    EXPECT_EQ(stored.ToUtf8(), folder + "/");
    // Neither the folder nor its parent was made by the test, so the installation has to create
    // both.
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine,
                                          L"SYSTEM\\CurrentControlSet\\Services\\" + kServiceName, key),
              ERROR_SUCCESS);
    std::wstring program;
    DWORD startType = 0;
    EXPECT_EQ(key.QueryString(L"ImagePath", program), ERROR_SUCCESS);
    // Both sides are canonical, so a link or a relative part in the path to the program makes no
    // difference.
    EXPECT_EQ(platform::WideToUtf8(program), std::filesystem::canonical(ServerProgram()).string());
    EXPECT_EQ(key.QueryDword(L"Start", startType), ERROR_SUCCESS);
    // The service waits to be started on request and is not brought up with the system.
    EXPECT_EQ(startType, SERVICE_DEMAND_START);
}

// Installing without a folder is no error: the folder stored before stays, else the service's default
// serves; and a first installation has no former service to stop.
TEST_F(ServiceProgramTest, InstallingWithoutAFolderKeepsTheFolderStoredBeforeAndReportsNoFailure) {
    const ProgramRun first = RunServerProgram({"install", "9000"});
    // Compared as a whole, so an extra line about a former service or a missing folder would fail
    // here.
    EXPECT_EQ(first.output, "New service installed\r\n");
    CVeskString stored;
    EXPECT_FALSE(CVessamoSharedResources::GetTempDirPath(stored));

    // Written with the final slash because that is the stored form, which is compared below.
    const std::string folder = (Root() / "blocks").string() + "/";
    ASSERT_NE(RunServerProgram({"install", "9001", folder}).output.find("New service installed\r\n"),
              std::string::npos);
    const ProgramRun again = RunServerProgram({"install", "9002"});
    // The third installation names a port alone. The port changes to 9002, while the folder from
    // the second stays and is reported.
    EXPECT_NE(again.output.find("Temp Dir kept: " + folder + "\r\n"), std::string::npos) << again.output;
    EXPECT_NE(again.output.find("New service installed\r\n"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("Error"), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find("failed"), std::string::npos) << again.output;
    EXPECT_TRUE(CVessamoSharedResources::GetTempDirPath(stored));
    EXPECT_EQ(stored.ToUtf8(), folder);
    int port = 0;
    EXPECT_TRUE(CVessamoSharedResources::GetSocketPort(port));
    EXPECT_EQ(port, 9002);
    EXPECT_TRUE(IsInstalled());
}

// Covers both sides: the message appears on a machine without the service and is absent when there
// was one to remove.
TEST_F(ServiceProgramTest, UninstallingWhereNoServiceIsInstalledSaysSo) {
    ASSERT_FALSE(IsInstalled());
    EXPECT_EQ(RunServerProgram({"uninstall"}).output, "No service is installed\r\n");
    ASSERT_NE(RunServerProgram({"install", "9000"}).output.find("New service installed\r\n"), std::string::npos);
    EXPECT_EQ(RunServerProgram({"uninstall"}).output.find("No service is installed"), std::string::npos);
    EXPECT_FALSE(IsInstalled());
}

TEST_F(ServiceProgramTest, InvalidCommandLinesInstallNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
    };
    // The first case has a text where a port or a full path could stand, the second a valid port
    // with a relative folder, the third two commands at once.
    const Case cases[] = {
        {{"install", "Temp"}, "No valid temp path\r\nCommand line Error !"},
        {{"install", "9000", "relative/folder"}, "No valid temp path\r\nCommand line Error !"},
        {{"install", "uninstall"}, "Command line Error !"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunServerProgram(c.arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, c.output) << c.arguments[1];
        EXPECT_FALSE(IsInstalled()) << c.arguments[1];
        int port = 0;
        // Nothing is stored even when part of the line was valid: the 9000 of the second case must
        // not be left in the registry.
        EXPECT_FALSE(CVessamoSharedResources::GetSocketPort(port)) << c.arguments[1];
    }
}

TEST_F(ServiceProgramTest, WithoutArgumentsOutsideTheManagerTheProgramFails) {
    const ProgramRun run = RunServerProgram({});
    // The failure is visible in the log alone, as the exit code is 0 here too.
    EXPECT_EQ(run.exitCode, 0);
    const std::string log = ServerLog();
    EXPECT_NE(log.find("Error on StartServiceCtrlDispatcher. "), std::string::npos) << log;
    EXPECT_NE(log.find("End Server"), std::string::npos) << log;
}

TEST_F(ServiceProgramTest, StopIsRefusedWhileAClientIsConnectedAndAcceptedAfterItLeft) {
    const uint16_t port = InstallAndStart();
    Manager manager(SERVICE_STOP | SERVICE_QUERY_STATUS);
    {
        // The inner scope closes the connection at its end, which is what lets the later stop
        // requests succeed.
        KetraVessamoServer::testing::TestClient client(port);
        ASSERT_TRUE(client.IsConnected());
        // A reply proves that the service has taken the connection on; it is the program of this build.
        KetraVessamo::CCMessageDataWrapper_GetVersion2 version(nullptr);
        ASSERT_EQ(client.Send(version), 0);
        EXPECT_EQ(version.m_Major.Value(), VARNOK_VERSION_MAJOR);
        EXPECT_EQ(version.m_Minor.Value(), VARNOK_VERSION_MINOR);

        SERVICE_STATUS status;
        // The control is delivered and the call succeeds even though the service declines. The
        // refusal shows in the state, which remains SERVICE_RUNNING.
        ASSERT_TRUE(platform::ControlService(manager.service, SERVICE_CONTROL_STOP, status))
            << platform::GetLastServiceError();
        EXPECT_EQ(status.dwCurrentState, SERVICE_RUNNING);
        EXPECT_EQ(client.Send(version), 0);
    }
    // The connection's end reaches the service a moment after the close: ask until it lets go.
    SERVICE_STATUS status;
    // The loop repeats the request and not just the query, since each refused stop is over and
    // done with.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        ASSERT_TRUE(platform::ControlService(manager.service, SERVICE_CONTROL_STOP, status))
            << platform::GetLastServiceError();
    } while (status.dwCurrentState == SERVICE_RUNNING && std::chrono::steady_clock::now() < deadline);
    EXPECT_NE(status.dwCurrentState, SERVICE_RUNNING);
    WaitForServiceEnd();
    // The process has ended by now, and the manager may need a moment to turn the pending stop
    // into a stopped service.
    EXPECT_EQ(WaitWhile(manager.service, SERVICE_STOP_PENDING).dwCurrentState, SERVICE_STOPPED);

    const std::string log = ServerLog();
    EXPECT_NE(log.find("Set: SERVICE_STOP_PENDING"), std::string::npos) << log;
    EXPECT_NE(log.find("Set: SERVICE_STOPPED"), std::string::npos) << log;
    EXPECT_NE(log.find("Server Shutdown..."), std::string::npos) << log;
}

// Uninstalling right after a client was told to end: the program so told finishes up before it leaves,
// a killed one leaves its session for the service to tear down. The uninstall waits for it to be gone and
// stops the service the first time.
TEST_F(ServiceProgramTest, UninstallRightAfterAClientWasEndedStopsTheServiceTheFirstTime) {
    // The signal that ends the client and the exit code expected for it, where -1 stands for a
    // process killed by a signal.
    struct Case {
        int signal;
        int clientExit;
    };
    for (const Case& test : {Case{SIGTERM, 0}, Case{SIGKILL, -1}}) {
        SCOPED_TRACE(test.signal);
        // Installed anew in each round, because the round before removed the service.
        const uint16_t port = InstallAndStart();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        platform::testing::ChildProcess client([&] {
            close(ready[0]);
            sigset_t terminate;
            // SIGTERM is blocked before the connection is made. If it arrives early it stays
            // pending until sigwait takes it, where it would otherwise end the child at once.
            // SIGKILL cannot be blocked, so the second case dies in sigwait.
            sigemptyset(&terminate);
            sigaddset(&terminate, SIGTERM);
            pthread_sigmask(SIG_BLOCK, &terminate, nullptr);
            KetraVessamoServer::testing::TestClient connection(port);
            if (KetraVessamoServer::testing::LogOn(connection, u"Ended") != 0)
                return 10;
            KetraVessamoServer::testing::CreateExperiment(connection, u"Left behind");
            const char one = 1;
            // Tells the parent that the session and its experiment exist, so the signal cannot
            // come before there is something to tear down.
            if (write(ready[1], &one, 1) != 1)
                return 11;
            int signal = 0;
            sigwait(&terminate, &signal);
            // As the program does, it finishes up for a moment before it leaves.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            connection.Disconnect();
            return 0;
        });
        // With the parent's copy of the write end closed, a child that dies early makes the read
        // return 0 and the test fail instead of hang.
        close(ready[1]);
        char got = 0;
        ASSERT_EQ(read(ready[0], &got, 1), 1);
        close(ready[0]);
        client.Kill(test.signal);

        // Runs while the first client is still in its two seconds of finishing up, so the
        // uninstall has to wait for the connection to end before it stops the service.
        const ProgramRun run = RunServerProgram({"uninstall"});
        // A service left running is the fixture's to end: waiting for it would not end.
        ASSERT_NE(run.output.find("Stop Service SUCCESS.\n"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Former Service uninstalled\r\n"), std::string::npos) << run.output;
        EXPECT_FALSE(IsInstalled());
        // The exit code shows that the client took the intended way out: the first left by itself,
        // the second was killed.
        EXPECT_EQ(client.ExitCode(), test.clientExit);
        WaitForServiceEnd();
    }
}

// An application that stays connected keeps the service: the uninstall says so and leaves it installed.
TEST_F(ServiceProgramTest, UninstallWhileAnApplicationStaysConnectedSaysWhyTheServiceKeepsRunning) {
    const uint16_t port = InstallAndStart();
    KetraVessamoServer::testing::TestClient client(port);
    ASSERT_EQ(KetraVessamoServer::testing::LogOn(client, u"Staying"), 0);

    const ProgramRun run = RunServerProgram({"uninstall"});
    EXPECT_NE(run.output.find("Applications are still connected to the service: it keeps running\r\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Error on Stop Service.\n"), std::string::npos) << run.output;
    // The service has to remain installed and still answer the client. The fixture ends the
    // process afterwards, since its id is still recorded.
    EXPECT_TRUE(IsInstalled());
    KetraVessamo::CCMessageDataWrapper_GetVersion2 version(nullptr);
    EXPECT_EQ(client.Send(version), 0);
}

// A test process that aborts, as on a sanitizer's report, runs no clean-up of its own: the service it
// started ends with it all the same.
TEST_F(ServiceProgramTest, TheServiceOfATestProcessThatAbortsEndsWithIt) {
    // Installed by the outer test, so the child only has to start the service and then abort.
    ASSERT_NE(RunServerProgram({"install", std::to_string(platform::testing::FreeLoopbackPort()),
                                (Root() / "blocks").string()})
                  .output.find("New service installed\r\n"),
              std::string::npos);
    int reported[2];
    ASSERT_EQ(pipe(reported), 0);
    platform::testing::ChildProcess testProcess([&] {
        close(reported[0]);
        // The child needs a guard of its own, because the one in the fixture watches the outer
        // process, which lives on.
        const ServiceEndsWithTestProcess guard;
        Manager manager(SERVICE_START | SERVICE_QUERY_STATUS);
        if (!platform::StartService(manager.service))
            return 10;
        // Passed through the pipe, since the child's memory is not shared with the outer test.
        const pid_t service = pid_t(WaitWhile(manager.service, SERVICE_START_PENDING).dwProcessId);
        if (write(reported[1], &service, sizeof service) != ssize_t(sizeof service))
            return 11;
        // Keeps the intended abort from leaving a core file.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::abort();
    });
    close(reported[1]);
    pid_t service = 0;
    ASSERT_EQ(read(reported[0], &service, sizeof service), ssize_t(sizeof service));
    close(reported[0]);
    ASSERT_GT(service, 0);
    EXPECT_EQ(testProcess.ExitCode(), -1);

    // The service was started by the child, so this process cannot use waitpid on it. A process
    // descriptor can be polled for its end, and it keeps referring to the same process even if the
    // number is used again.
    const int process = int(syscall(SYS_pidfd_open, service, 0));
    if (process < 0) {
        // No such process: the service had already gone before the descriptor could be opened,
        // which is the outcome wanted.
        EXPECT_EQ(errno, ESRCH);
        return;
    }
    // A process descriptor becomes readable when its process ends.
    pollfd ended{process, POLLIN, 0};
    const bool endedWithIt = poll(&ended, 1, 60000) == 1;
    EXPECT_TRUE(endedWithIt) << "the service outlived the test process";
    // Ends the survivor through the descriptor, so that the signal cannot hit another process that
    // has since received the same id.
    if (!endedWithIt)
        syscall(SYS_pidfd_send_signal, process, SIGKILL, nullptr, 0);
    close(process);
}

// The watcher of the test process keeps none of its descriptors: a pipe whose writer the test closes
// ends at once, as the launched program's socket must when the program ends.
TEST_F(ServiceProgramTest, TheWatcherOfTheTestProcessHoldsNoneOfItsPipesOpen) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // Made after the pipe, so the watcher starts at a time when both ends are open and could be
    // inherited. The fixture's own guard is older than the pipe and would not show this.
    const ServiceEndsWithTestProcess guard;
    close(pipeFds[1]);
    pollfd ended{pipeFds[0], POLLIN, 0};
    // Once no writer is left, poll reports the hang-up without any data being sent. If a copy of
    // the write end were still open, it would return 0 after ten seconds.
    EXPECT_EQ(poll(&ended, 1, 10000), 1) << "the writer's end is still open in the watcher";
    close(pipeFds[0]);
}

// An update or a new build puts another file in the running service's place: the service still tells
// the version it runs, so that the clients of the next start take it on.
TEST_F(ServiceProgramTest, AServiceWhoseProgramFileWasReplacedWhileItRunsStillTellsItsVersion) {
    // A copy is used because the test replaces the file, and the built program has to stay intact
    // for the other tests.
    const std::filesystem::path program = KetraVessamo::testing::CopyServerProgram(Root() / "installed");
    const uint16_t port = InstallAndStart(program);
    // Replaced after the start and before the first question, so an answer read from the file on
    // disk at that moment would come from the new file.
    KetraVessamo::testing::ReplaceServerProgram(program);
    KetraVessamoServer::testing::TestClient client(port);
    ASSERT_TRUE(client.IsConnected());
    KetraVessamo::CCMessageDataWrapper_GetVersion2 version(nullptr);
    ASSERT_EQ(client.Send(version), 0);
    EXPECT_EQ(version.m_Major.Value(), VARNOK_VERSION_MAJOR);
    EXPECT_EQ(version.m_Minor.Value(), VARNOK_VERSION_MINOR);
    // Here all four parts of the version are compared, so a mix of right and missing numbers does
    // not pass.
    EXPECT_EQ(version.m_Release.Value(), VARNOK_VERSION_PATCH);
    EXPECT_EQ(version.m_Build.Value(), VARNOK_VERSION_TWEAK);
}

TEST_F(ServiceProgramTest, ShutdownStopsTheServiceEvenWithAClientConnected) {
    const uint16_t port = InstallAndStart();
    KetraVessamoServer::testing::TestClient client(port);
    KetraVessamo::CCMessageDataWrapper_GetVersion2 version(nullptr);
    ASSERT_EQ(client.Send(version), 0);

    // A plain SIGTERM is what the system sends when it shuts down.
    ASSERT_EQ(kill(m_servicePid, SIGTERM), 0);
    // The signal is sent while the client is still connected. Unlike a stop request from the
    // manager, it is not refused for that reason.
    client.Disconnect();
    WaitForServiceEnd();
    Manager manager(SERVICE_QUERY_STATUS);
    SERVICE_STATUS status;
    ASSERT_TRUE(platform::QueryServiceStatus(manager.service, status));
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
}

TEST_F(ServiceProgramTest, InstallingOverARunningServiceStopsAndReplacesIt) {
    InstallAndStart();
    const pid_t former = m_servicePid;
    const ProgramRun run = RunServerProgram(
        {"install", std::to_string(platform::testing::FreeLoopbackPort()), (Root() / "blocks").string()});
    EXPECT_NE(run.output.find("Stop Service SUCCESS.\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Former Service uninstalled\r\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("New service installed\r\n"), std::string::npos) << run.output;
    m_servicePid = former;
    // The former service is a child of this process although the installer stopped it, so its end
    // is collected here.
    WaitForServiceEnd();
    // The key must exist again after the replacement, now for the new installation.
    EXPECT_TRUE(IsInstalled());
}

TEST_F(ServiceProgramTest, APortInUseIsReportedAndTheServiceStops) {
    KetraVessamo::CLoopbackListener occupant;
    // Port 0 lets the system choose a free port, which the listener then occupies for the rest of
    // the test.
    ASSERT_TRUE(occupant.Listen(0));
    const ProgramRun install =
        RunServerProgram({"install", std::to_string(occupant.GetPort()), (Root() / "blocks").string()});
    ASSERT_NE(install.output.find("New service installed\r\n"), std::string::npos);
    Manager manager(SERVICE_START | SERVICE_QUERY_STATUS);
    ASSERT_TRUE(platform::StartService(manager.service));
    SERVICE_STATUS_PROCESS status;
    ASSERT_TRUE(platform::QueryServiceStatusEx(manager.service, status));
    // The service may have ended before the first query: then no process is named, and the status says
    // whether it reported its stop.
    if (status.dwProcessId != 0) {
        // A process is named, so it can be waited for and has to end with exit code 0 even though
        // it could not serve.
        m_servicePid = pid_t(status.dwProcessId);
        WaitForServiceEnd();
    } else {
        // A stop that the service reported itself is told apart from a process that just vanished,
        // for which the manager would give ERROR_PROCESS_ABORTED.
        EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_STOPPED));
        EXPECT_NE(status.dwWin32ExitCode, DWORD(ERROR_PROCESS_ABORTED));
    }

    const std::string events = EventLog();
    EXPECT_NE(events.find("\t1\t108\tServer can not bind to the socket port: " +
                          std::to_string(occupant.GetPort()) + " (TCP/localhost). Shutdown the service."),
              std::string::npos)
        << events;
    EXPECT_NE(events.find("\t4\t106\tThe Vessamo service can not start the server thread."),
              std::string::npos)
        << events;
}

TEST_F(ServiceProgramTest, DebugModeServesInTheForegroundAsTheRunningService) {
    const uint16_t port = platform::testing::FreeLoopbackPort();
    ASSERT_NE(RunServerProgram({"install", std::to_string(port), (Root() / "blocks").string()})
                  .output.find("New service"),
              std::string::npos);
    // Takes the output of the foreground program, so that it does not mix with the output of the
    // test.
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    m_foregroundPid = SpawnServerProgram({"debug"}, quiet);
    close(quiet);
    Manager manager(SERVICE_START | SERVICE_QUERY_STATUS);
    SERVICE_STATUS_PROCESS status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for the running state itself. Before the program reports anything the service still
    // shows the state from its installation, so waiting for a pending state to pass could end too
    // early.
    while (platform::QueryServiceStatusEx(manager.service, status) &&
           status.dwCurrentState != SERVICE_RUNNING && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(status.dwCurrentState, SERVICE_RUNNING);
    // The manager knows the program started by hand as the service, with its process id.
    EXPECT_EQ(pid_t(status.dwProcessId), m_foregroundPid);

    KetraVessamoServer::testing::TestClient client(port);
    KetraVessamo::CCMessageDataWrapper_GetVersion2 version(nullptr);
    EXPECT_EQ(client.Send(version), 0);
    EXPECT_EQ(version.m_Major.Value(), VARNOK_VERSION_MAJOR);
    // Neither a second foreground service nor a start through the manager takes its place.
    EXPECT_EQ(RunServerProgram({"debug"}).output,
              "Error on StartServiceCtrlDispatcher. " +
                  platform::WideToUtf8(platform::ServiceErrorText(ERROR_SERVICE_ALREADY_RUNNING)) + "\n");
    // The manager has to refuse in the same way, with the error that the second debug program
    // printed.
    EXPECT_FALSE(platform::StartService(manager.service));
    EXPECT_EQ(platform::GetLastServiceError(), ERROR_SERVICE_ALREADY_RUNNING);

    // Ctrl-C in the terminal shuts it down.
    ASSERT_EQ(kill(m_foregroundPid, SIGINT), 0);
    client.Disconnect();
    EXPECT_EQ(WaitForExit(m_foregroundPid), 0);
    // The process has been collected, so the clean-up must not signal its id any more.
    m_foregroundPid = 0;
    ASSERT_TRUE(platform::QueryServiceStatusEx(manager.service, status));
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
}

// Element data with levels of elements below its "Data" node.
std::u16string NestedData(int levels) {
    // Copied into a string of its own while the temporary document still exists.
    return std::u16string(KetraVessamo::testing::NestedXml(u"Data", levels).View());
}

TEST_F(ServiceProgramTest, DeeplyNestedDataIsRefusedAndNestedDataWithinTheBoundComesAndGoesUnharmed) {
    using namespace KetraVessamoServer::testing;
    const uint16_t port = InstallAndStart();
    TestClient client(port);
    ASSERT_EQ(LogOn(client, u"Nesting"), 0);
    const ULONG experiment = CreateExperiment(client, u"Deep");
    // Far too deep to be handled by recursion on an ordinary stack. The service must answer with
    // an error code, and the request after it shows that it is still alive.
    EXPECT_EQ(SetData(client, experiment, NestedData(200000).c_str()),
              KetraVessamoServer::CVessamo::kErrorBadParameter);
    KetraVessamo::CCMessageDataWrapper_GetVersion2 version(nullptr);
    EXPECT_EQ(client.Send(version), 0);

    const ULONG child = CreateChild(client, experiment, u"Image");
    const std::u16string nested = NestedData(900);
    ASSERT_EQ(SetData(client, child, nested.c_str()), 0);
    const std::string stored = GetData(client, child);
    // Counts the tags: one opening Data, 900 opening its levels, 899 closing them and one closing
    // Data, 1801 in all. The innermost element accounts for a single '<', as it is empty.
    EXPECT_EQ(std::count(stored.begin(), stored.end(), '<'), 1 + 900 + 899 + 1);
    // The nested data is let go in two ways, first by deleting the element that holds it and then
    // by logging off with the data on the experiment.
    EXPECT_EQ(OnElement<KetraVessamo::CCMessageDataWrapper_DeleteElement>(client, child), 0);
    ASSERT_EQ(SetData(client, experiment, nested.c_str()), 0);
    KetraVessamo::CCMessageDataWrapper_LogOff logOff(nullptr);
    EXPECT_EQ(client.Send(logOff), 0);
    // Logged on again, the client finds no experiment of its own below the root any more.
    ASSERT_EQ(LogOn(client, u"Nesting"), 0);
    KetraVessamo::CCMessageDataWrapper_GetNumberOfChildElements count(nullptr);
    count.m_ElementId.Value() = KetraVessamoServer::CVessamo::kRootId;
    EXPECT_EQ(client.Send(count), 0);
    EXPECT_EQ(count.m_ChildCount.Value(), 0);
}

// The resident memory of the process in KiB, from /proc.
long ResidentKiB(pid_t pid) {
    // The line looks like "VmRSS:    5120 kB". The label is six characters long, and stol skips
    // the blanks and stops at the unit. A process that has gone has no such line and gives -1.
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// A frame header announcing 64 MiB and most of them.
std::vector<uint8_t> MostOfAHugeFrame() {
    // The largest length a frame may announce, so the frame is not turned away for its size alone.
    constexpr size_t kAnnounced = KetraVessamo::kMaxPayloadLength;
    // For 64 MiB announced, 60 MiB follow. The last sixteenth is missing, so the frame is never
    // complete and a service that stored what it received would have to keep all of it.
    std::vector<uint8_t> bytes(KetraVessamo::kFrameHeaderLength + kAnnounced * 15 / 16, 'x');
    // The header consists of three 32-bit words at offsets 0, 4 and 8: the kind of frame, the
    // message and the payload length. A log-on is what a client sends before it is logged on, so
    // it fits the case under test.
    KetraVessamo::wire::PutUInt32(bytes.data(), KetraVessamo::CMessageFrame::eRequest);
    KetraVessamo::wire::PutUInt32(bytes.data() + 4, KetraVessamo::CCMessageDataWrapper_LogOn::kMessageID);
    KetraVessamo::wire::PutUInt32(bytes.data() + 8, uint32_t(kAnnounced));
    return bytes;
}

// Sends what it can of the bytes on a new connection to 127.0.0.1:port. It allocates nothing: it runs
// in a child forked from a process with threads.
size_t SendOnNewConnection(uint16_t port, const std::vector<uint8_t>& bytes) {
    KetraVessamo::CSocketWrapper socket;
    if (!KetraVessamo::ConnectLoopback(port, socket))
        return 0;
    // A send may take part of the bytes, so the loop goes on from where the last one stopped. It
    // ends on an error or when the service closes the connection, and MSG_NOSIGNAL keeps that from
    // killing the child by a signal.
    size_t sent = 0;
    for (ssize_t step; sent < bytes.size() && (step = send(socket.Get().Get(), bytes.data() + sent,
                                                           bytes.size() - sent, MSG_NOSIGNAL)) > 0;)
        sent += size_t(step);
    socket.Close();
    return sent;
}

TEST_F(ServiceProgramTest, HugeFramesOfStrangersAndOfClientsNotLoggedOnTakeNoMemory) {
    if (geteuid() != 0)
        GTEST_SKIP() << "intended when not root: it takes root to run a client as another user";
    const uint16_t port = InstallAndStart();
    KetraVessamoServer::testing::TestClient client(port);
    KetraVessamo::CCMessageDataWrapper_GetVersion2 version(nullptr);
    ASSERT_EQ(client.Send(version), 0);
    // Measured after a first reply, so the memory for starting up and for one client is already
    // included.
    const long before = ResidentKiB(m_servicePid);
    ASSERT_GT(before, 0);
    // Built before the fork, because the child must not allocate.
    const std::vector<uint8_t> frame = MostOfAHugeFrame();
    for (const bool stranger : {true, false}) {
        // As a stranger the child gives up its group before its user, since it could no longer
        // change the group once it is not root.
        platform::testing::ChildProcess peer([&] {
            if (stranger && (setgid(65534) != 0 || setuid(65534) != 0))
                return 10;
            SendOnNewConnection(port, frame);
            return 0;
        });
        EXPECT_EQ(peer.ExitCode(), 0);
        // Growth has to stay below 8 MiB, while about 60 MiB were offered. The figure is also
        // printed with the case, as 1 for the stranger and 0 for the service's own user.
        EXPECT_LT(ResidentKiB(m_servicePid) - before, 8 * 1024) << stranger;
        // The client connected before is still served after the huge frame.
        EXPECT_EQ(client.Send(version), 0);
    }
}

// Opens connections to 127.0.0.1:port without waiting for each to be taken; the descriptors.
std::vector<int> Flood(uint16_t port, size_t count) {
    // The caller owns the descriptors and has to close them. The list is shorter than asked for
    // when this process runs out of descriptors, so the caller checks its size.
    std::vector<int> sockets;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (size_t i = 0; i < count; ++i) {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0)
            break;
        // The result is ignored on purpose: a socket that does not block normally reports that the
        // connection is still in progress.
        connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        sockets.push_back(socket);
    }
    return sockets;
}

TEST_F(ServiceProgramTest, AFloodOfConnectionsBeyondTheDescriptorLimitLeavesTheServiceServing) {
    if (geteuid() != 0)
        GTEST_SKIP()
            << "intended when not root: it takes root to start the service with a lower descriptor limit";
    // More connections than either limit below allows, 1024 or 64, so the service must run out of
    // descriptors in both rounds.
    constexpr size_t kConnections = 1100;
    rlimit own{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
    // The flood's descriptors are this process's.
    ASSERT_GE(own.rlim_max, kConnections + 100);
    for (const rlim_t serviceLimit : {rlim_t(1024), rlim_t(64)}) {
        // Started with a low soft limit, the service raises it to the hard one; then its hard limit
        // is lowered as a system administrator would.
        const rlimit lowSoft{serviceLimit / 2, own.rlim_max};
        // Limits are inherited by started processes, so this process takes the low soft limit
        // itself, 512 or 32, until the service has started.
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowSoft), 0);
        const uint16_t port = InstallAndStart();
        // Restored before the flood, which needs the descriptors in this process.
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &own), 0);
        rlimit service{};
        // With no new limit given, the call just reads the limits of the service.
        ASSERT_EQ(prlimit(m_servicePid, RLIMIT_NOFILE, nullptr, &service), 0);
        // Shows that the service has raised its soft limit by itself from the low value it
        // inherited.
        EXPECT_EQ(service.rlim_cur, own.rlim_max);
        const rlimit lowered{serviceLimit, serviceLimit};
        ASSERT_EQ(prlimit(m_servicePid, RLIMIT_NOFILE, &lowered, nullptr), 0);
        // Connected before the flood, so it already has its descriptor in the service and has to
        // be answered even when no new connection can be taken.
        KetraVessamoServer::testing::TestClient early(port);
        KetraVessamo::CCMessageDataWrapper_GetVersion2 version(nullptr);
        ASSERT_EQ(early.Send(version), 0);

        std::vector<int> sockets = Flood(port, kConnections);
        EXPECT_EQ(sockets.size(), kConnections);
        EXPECT_EQ(early.Send(version), 0) << serviceLimit;
        for (const int socket : sockets)
            close(socket);
        // The flood's ends reach the service a moment after the closes: ask until a new client is served.
        bool served = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // A fresh client is made for each attempt, because one that was turned away cannot be used
        // again.
        while (!served && std::chrono::steady_clock::now() < deadline) {
            KetraVessamoServer::testing::TestClient late(port);
            served = late.IsConnected() && late.Send(version) == 0;
        }
        EXPECT_TRUE(served) << serviceLimit;
        EXPECT_EQ(early.Send(version), 0);
        early.Disconnect();
        // The round ends its service by force and collects it, so that the next one can install
        // and start with the other limit.
        kill(m_servicePid, SIGKILL);
        int ignored = 0;
        platform::WaitForServiceProcess(DWORD(m_servicePid), ignored);
        m_servicePid = 0;
    }
}

TEST_F(ServiceProgramTest, EveryFileTheServiceWritesIsItsUsersAloneAndStaleBlockFilesGo) {
    namespace fs = std::filesystem;
    // With this mask, files made with default rights would be readable by everyone. Modes of 0600
    // and 0700 therefore have to come from the service, which inherits the mask.
    const mode_t previous = umask(022);
    const fs::path blocks = Root() / "blocks" / ("vessamo-" + std::to_string(geteuid()));
    ASSERT_TRUE(fs::create_directories(blocks));
    // The mask would leave the folder at 0755, and the service passes over a folder that is open
    // to others.
    fs::permissions(blocks, fs::perms::owner_all);
    // The first name has the form of a block file and has to go at the start of the service. The
    // second does not, and must be left alone.
    std::ofstream(blocks / "MMFab12CD.tmp") << "left by a service that crashed";
    std::ofstream(blocks / "notes.txt") << "no block file";

    const uint16_t port = InstallAndStart();
    using namespace KetraVessamoServer::testing;
    TestClient client(port);
    ASSERT_EQ(LogOn(client, u"Modes"), 0);
    // Makes the service create a block file, so that there is a live one whose mode can be
    // checked.
    KetraVessamo::CCMessageDataWrapper_AllocMemory alloc(nullptr);
    alloc.m_ElementId.Value() = CreateExperiment(client, u"Blocks");
    alloc.m_Bytes.Value() = 4096;
    ASSERT_EQ(client.Send(alloc), 0);
    // Makes the service write its diagnostic file, the first entry in the list of files checked
    // below.
    KetraVessamo::CCMessageDataWrapper_Test dump(nullptr);
    ASSERT_EQ(client.Send(dump), 0);

    EXPECT_FALSE(fs::exists(blocks / "MMFab12CD.tmp"));
    EXPECT_TRUE(fs::exists(blocks / "notes.txt"));
    const auto modeOf = [](const fs::path& path) { return unsigned(fs::status(path).permissions()) & 0777u; };
    // Starts with a file known by name; the log and block files are added from their folders. The
    // test's own notes.txt is left out, since its mode follows the mask.
    std::vector<fs::path> written{Root() / "data" / KetraVessamoServer::CVessamo::kDiagnosticFileName};
    for (const fs::path& folder : {Root() / "data" / "logs", blocks}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != "notes.txt")
                written.push_back(entry.path());
    }
    // The diagnostic file, at least one log and the block file. Without this check, empty folders
    // would let the test pass without much being examined.
    EXPECT_GE(written.size(), 3u);
    for (const fs::path& file : written)
        EXPECT_EQ(modeOf(file), 0600u) << file;
    umask(previous);
}

// Services of one user with homes of their own share the temp folder: the start of one takes away only
// the block files that no running service holds.
TEST_F(ServiceProgramTest, AnotherServiceStartingLeavesTheBlocksOfARunningServiceAndTakesTheStaleOnes) {
    namespace fs = std::filesystem;
    using namespace KetraVessamoServer::testing;
    const uint16_t port = InstallAndStart();
    TestClient client(port);
    ASSERT_EQ(LogOn(client, u"First"), 0);
    KetraVessamo::CCMessageDataWrapper_AllocMemory alloc(nullptr);
    alloc.m_ElementId.Value() = CreateExperiment(client, u"Kept");
    alloc.m_Bytes.Value() = 4096;
    ASSERT_EQ(client.Send(alloc), 0);
    // Returns the name of the mapping and leaves the memory locked, so the first service keeps the
    // block mapped while the second one starts.
    const auto lockMemory = [&] {
        KetraVessamo::CCMessageDataWrapper_LockElementMemory lock(nullptr);
        lock.m_ElementId.Value() = alloc.m_ElementId.Value();
        EXPECT_EQ(client.Send(lock), 0);
        return lock.m_MappingName.Value().ToWide();
    };
    const std::string written(4096, 'k');
    {
        // The inner scope closes this process's own use of the mapping, so the bytes found at the
        // end come from what the service kept.
        const auto mapping = platform::FileMapping::Open(lockMemory());
        ASSERT_NE(mapping, nullptr);
        ASSERT_TRUE(mapping->Write(0, written.data(), written.size()));
    }
    const fs::path blocks = Root() / "blocks" / ("vessamo-" + std::to_string(geteuid()));
    // Put there after the first service has started, which would otherwise have removed it in its
    // own start.
    std::ofstream(blocks / "MMFdead01.tmp") << "left by a service that crashed";

    // The second service: a registry and runtime folder of its own, the same block folder.
    SetFolder("VARNOK_REGISTRY_DIR", Root() / "second" / "registry");
    // Together with the other registry, this keeps the two services from seeing each other as the
    // same installation. The block folder passed to the install command is still the shared one.
    SetFolder("XDG_RUNTIME_DIR", Root() / "second" / "runtime");
    const uint16_t secondPort = platform::testing::FreeLoopbackPort();
    ASSERT_NE(RunServerProgram({"install", std::to_string(secondPort), (Root() / "blocks").string()})
                  .output.find("New service installed"),
              std::string::npos);
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The second service is recorded apart from the first, so the clean-up can end both.
    m_foregroundPid = SpawnServerProgram({"debug"}, quiet);
    close(quiet);
    bool served = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // An answered request shows that the second service has finished starting, and with it the
    // clearing of stale files that is checked next.
    while (!served && std::chrono::steady_clock::now() < deadline) {
        TestClient second(secondPort);
        KetraVessamo::CCMessageDataWrapper_GetVersion2 version(nullptr);
        served = second.IsConnected() && second.Send(version) == 0;
        if (!served)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(served);
    // The environment of the first service is put back before its mapping is opened by name and
    // before the fixture cleans up.
    SetFolder("VARNOK_REGISTRY_DIR", Root() / "registry");
    SetFolder("XDG_RUNTIME_DIR", Root() / "runtime");

    EXPECT_FALSE(fs::exists(blocks / "MMFdead01.tmp"));
    // Locks the memory again through the first service, which has to offer a mapping that can
    // still be opened after the other's start.
    const auto mapping = platform::FileMapping::Open(lockMemory());
    ASSERT_NE(mapping, nullptr) << std::strerror(errno);
    const platform::MappedView view = mapping->MapView(0, written.size());
    ASSERT_TRUE(view);
    // The bytes have to be those written before the second service started, so neither the file
    // nor its mapping was replaced by an empty one.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.Data()), view.Size()), written);
}

} // namespace
