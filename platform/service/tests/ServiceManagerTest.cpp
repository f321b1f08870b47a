/*
 * Takes a service through installation, start, control, end and removal, with the test service
 * program running as a process of its own. The fixture holds the manager handle, the service
 * handle and the id of the process that may still have to be killed. Tests of a running service
 * begin with StartNotListening and collect the process with WaitForEnd before they look at the
 * final status. A file in the test's folder tells the service to refuse a stop for as long as it
 * exists.
 */
#include "platform/service/ServiceManager.h"
#include "platform/registry/Registry.h"
#include "platform/service/ServiceDispatcher.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/HermeticTest.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::wstring kName = L"Test Service";

class ServiceManagerTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        m_manager = platform::OpenSCManager(SC_MANAGER_ALL_ACCESS);
        // Only the path is set here. The file is created by the tests that want a stop refused.
        m_refuseFile = (Root() / "refuse-stop").string();
    }
    void TearDown() override {
        // Still set when a test left its service running or failed half way. The process is killed
        // and then waited for, so that it does not outlive the test.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            int ignored = 0;
            platform::WaitForServiceProcess(DWORD(m_pid), ignored);
        }
        // Either handle can be null, when a test failed early or never installed a service.
        for (platform::SC_HANDLE handle : {m_service, m_manager})
            if (handle)
                platform::CloseServiceHandle(handle);
        HermeticTest::TearDown();
    }

    platform::SC_HANDLE Install(const std::wstring& program) {
        return platform::CreateService(m_manager, kName, kName, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                       SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, program);
    }

    // Starts the test service and waits until it runs but does not listen yet.
    void StartNotListening() {
        // The handle comes with all access, so the tests can start, control, query and delete
        // through it.
        m_service = Install(std::filesystem::path(TEST_SERVICE_PROGRAM).wstring());
        ASSERT_NE(m_service, nullptr);
        const std::wstring port = std::to_wstring(platform::testing::FreeLoopbackPort());
        const std::wstring refuse = std::filesystem::path(m_refuseFile).wstring();
        // The service finds these as argv[1] and argv[2], so their order matters; with fewer
        // arguments its main returns at once.
        ASSERT_TRUE(platform::StartService(m_service, {refuse, port})) << platform::GetLastServiceError();
        SERVICE_STATUS_PROCESS status = Status();
        m_pid = pid_t(status.dwProcessId);
        EXPECT_EQ(status.dwCurrentState, SERVICE_START_PENDING);
        // A service that reports running but does not listen yet is seen starting, one check point on.
        const auto notListening = [](const SERVICE_STATUS_PROCESS& s) {
            // The wait hint tells the two starting states apart: the service's own report carries
            // 5000 and no check point, so 2000 with check point 1 must come from the manager.
            return s.dwCurrentState == SERVICE_START_PENDING && s.dwCheckPoint == 1 && s.dwWaitHint == 2000;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The last status is kept by the assignment in the condition, so the check below and its
        // message show what was seen when the wait ended.
        while (!notListening(status = Status()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(notListening(status)) << status.dwCurrentState << " " << status.dwCheckPoint;
    }

    SERVICE_STATUS_PROCESS Status() {
        SERVICE_STATUS_PROCESS status;
        EXPECT_TRUE(platform::QueryServiceStatusEx(m_service, status));
        return status;
    }

    // A program that runs the given shell lines before it does anything else.
    std::wstring Loader(const std::string& name, const std::string& lines) {
        const std::filesystem::path path = Root() / name;
        // The temporary stream closes at the end of this statement. The script has to be complete
        // and closed before it is started, because Linux refuses to execute a file that is open
        // for writing.
        std::ofstream(path) << "#!/bin/sh\n" << lines << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.wstring();
    }

    int WaitForEnd() {
        // This is the raw wait status, to be read with WIFEXITED and WEXITSTATUS; an exit code of
        // 3 does not appear in it as plain 3.
        int status = -1;
        EXPECT_TRUE(platform::WaitForServiceProcess(DWORD(m_pid), status));
        // Cleared so that TearDown does not signal an id that the system may have given to another
        // process by then.
        m_pid = 0;
        return status;
    }

    platform::SC_HANDLE m_manager = nullptr;
    platform::SC_HANDLE m_service = nullptr;
    std::string m_refuseFile;
    pid_t m_pid = 0;
};

TEST_F(ServiceManagerTest, InstallationIsRecordedOnceAndRemoved) {
    EXPECT_EQ(platform::OpenService(m_manager, kName, SERVICE_QUERY_STATUS), nullptr);
    EXPECT_EQ(platform::GetLastServiceError(), ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_EQ(Install(L"relative/program"), nullptr);
    EXPECT_EQ(platform::GetLastServiceError(), DWORD(ERROR_INVALID_PARAMETER));

    m_service = Install(L"/opt/service/program");
    ASSERT_NE(m_service, nullptr);
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine,
                                          L"SYSTEM\\CurrentControlSet\\Services\\" + kName, key),
              ERROR_SUCCESS);
    std::wstring path;
    EXPECT_EQ(key.QueryString(L"ImagePath", path), ERROR_SUCCESS);
    EXPECT_EQ(path, L"/opt/service/program");
    // The program differs but the name is the same, so the name alone decides that the service
    // exists. ImagePath was read before this attempt.
    EXPECT_EQ(Install(L"/opt/service/other"), nullptr);
    EXPECT_EQ(platform::GetLastServiceError(), ERROR_SERVICE_EXISTS);
    EXPECT_EQ(Status().dwCurrentState, SERVICE_STOPPED);

    EXPECT_TRUE(platform::DeleteService(m_service));
    // m_service is still open here, so the removal takes effect without waiting for the last
    // handle to close.
    EXPECT_EQ(platform::OpenService(m_manager, kName, SERVICE_QUERY_STATUS), nullptr);
}

TEST_F(ServiceManagerTest, HandlesGrantOnlyTheirRights) {
    ASSERT_NE(m_service = Install(L"/opt/service/program"), nullptr);
    // The service itself could be started and deleted. Each refusal below comes from the rights
    // this handle was opened with.
    platform::SC_HANDLE queryOnly = platform::OpenService(m_manager, kName, SERVICE_QUERY_STATUS);
    ASSERT_NE(queryOnly, nullptr);
    SERVICE_STATUS status;
    EXPECT_FALSE(platform::ControlService(queryOnly, SERVICE_CONTROL_STOP, status));
    EXPECT_EQ(platform::GetLastServiceError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(platform::StartService(queryOnly));
    EXPECT_FALSE(platform::DeleteService(queryOnly));
    EXPECT_TRUE(platform::CloseServiceHandle(queryOnly));
    // The handle with all rights gets past the access check and fails for a different reason:
    // nothing is running.
    EXPECT_FALSE(platform::ControlService(m_service, SERVICE_CONTROL_STOP, status));
    EXPECT_EQ(platform::GetLastServiceError(), ERROR_SERVICE_NOT_ACTIVE);
}

TEST_F(ServiceManagerTest, AMissingProgramDoesNotStart) {
    // Installation accepts an absolute path without looking for the program, so its absence shows
    // only at the start.
    ASSERT_NE(m_service = Install((Root() / "no-such-program").wstring()), nullptr);
    EXPECT_FALSE(platform::StartService(m_service));
    EXPECT_EQ(platform::GetLastServiceError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Status().dwCurrentState, SERVICE_STOPPED);
}

TEST_F(ServiceManagerTest, AProcessNotStartedByTheManagerCannotDispatch) {
    // The test runner plays the service here. Without a manager behind it the dispatcher returns
    // false, and no control handler can be registered either.
    EXPECT_FALSE(platform::StartServiceCtrlDispatcher(kName, [](int, char**) {}));
    EXPECT_EQ(platform::GetLastServiceError(), ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
    EXPECT_EQ(platform::RegisterServiceCtrlHandler(kName, [](DWORD) {}), nullptr);
}

TEST_F(ServiceManagerTest, RunsOnceListeningAndStopsOnlyWhenTheServiceAgrees) {
    StartNotListening();
    EXPECT_FALSE(platform::StartService(m_service));
    EXPECT_EQ(platform::GetLastServiceError(), ERROR_SERVICE_ALREADY_RUNNING);

    SERVICE_STATUS status;
    // The service opens its listener while it handles this control, so the answer can already say
    // running.
    ASSERT_TRUE(platform::ControlService(m_service, SERVICE_CONTROL_INTERROGATE, status));
    EXPECT_EQ(status.dwCurrentState, SERVICE_RUNNING);
    EXPECT_EQ(status.dwControlsAccepted, SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN);

    // Writing one byte creates the file; the service looks only at whether it exists.
    std::ofstream(m_refuseFile).put('x');
    // A refused stop is still a delivered control: the call succeeds, and the refusal shows only
    // in the state that stays running.
    ASSERT_TRUE(platform::ControlService(m_service, SERVICE_CONTROL_STOP, status));
    EXPECT_EQ(status.dwCurrentState, SERVICE_RUNNING);
    std::filesystem::remove(m_refuseFile);
    ASSERT_TRUE(platform::ControlService(m_service, SERVICE_CONTROL_STOP, status));
    // The state can be stop pending or already stopped, depending on how fast the service's main
    // thread wakes, so only running is ruled out.
    EXPECT_NE(status.dwCurrentState, SERVICE_RUNNING);

    const int end = WaitForEnd();
    EXPECT_TRUE(WIFEXITED(end) && WEXITSTATUS(end) == 0) << end;
    const SERVICE_STATUS_PROCESS after = Status();
    EXPECT_EQ(after.dwCurrentState, SERVICE_STOPPED);
    EXPECT_EQ(after.dwWin32ExitCode, 0u);
    EXPECT_EQ(after.dwProcessId, 0u);
}

TEST_F(ServiceManagerTest, ShutdownWaitsUntilTheServiceAcceptsIt) {
    StartNotListening();
    std::ofstream(m_refuseFile).put('x');
    // Plain SIGTERM, as the system sends it, is the shutdown: not refused like the stop.
    ASSERT_EQ(kill(m_pid, SIGTERM), 0);
    const int end = WaitForEnd();
    // A process killed by the signal's default action would fail WIFEXITED. Exit code 0 shows that
    // the service's main left its wait and the dispatcher returned normally.
    EXPECT_TRUE(WIFEXITED(end) && WEXITSTATUS(end) == 0) << end;
    EXPECT_EQ(Status().dwCurrentState, SERVICE_STOPPED);
}

TEST_F(ServiceManagerTest, AServiceThatDiedIsStoppedAndAborted) {
    StartNotListening();
    // SIGKILL cannot be handled, so the service reports nothing more and the manager has to
    // conclude from the missing process that it stopped.
    ASSERT_EQ(kill(m_pid, SIGKILL), 0);
    WaitForEnd();
    const SERVICE_STATUS_PROCESS status = Status();
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
    EXPECT_EQ(status.dwWin32ExitCode, ERROR_PROCESS_ABORTED);
    // A service that died can be started again. The new process id goes to m_pid so that TearDown
    // ends this one too.
    EXPECT_TRUE(platform::StartService(m_service, {L"x", L"1"}));
    m_pid = pid_t(Status().dwProcessId);
}

TEST_F(ServiceManagerTest, AStartReturnsOnceTheProgramHasReachedItsDispatcherOrEnded) {
    // The loader marks that it ran, then becomes the service: its loading lies before the dispatcher.
    const std::filesystem::path loaded = Root() / "loaded";
    // Because of exec the service keeps the shell's process id, so the id the manager knows stays
    // right, and "$@" hands the start arguments on.
    m_service = Install(
        Loader("slow-loader", "touch '" + loaded.string() + "'\nexec '" TEST_SERVICE_PROGRAM "' \"$@\""));
    ASSERT_NE(m_service, nullptr);
    ASSERT_TRUE(platform::StartService(m_service, {L"x", L"1"})) << platform::GetLastServiceError();
    m_pid = pid_t(Status().dwProcessId);
    // If the start returned as soon as the process existed, the script might not have reached its
    // touch yet.
    EXPECT_TRUE(std::filesystem::exists(loaded));
    EXPECT_NE(Status().dwCurrentState, SERVICE_STOPPED);
    kill(m_pid, SIGKILL);
    WaitForEnd();
    // The name must be free for the second installation, and the old handle is closed here because
    // m_service is about to be overwritten.
    ASSERT_TRUE(platform::DeleteService(m_service));
    platform::CloseServiceHandle(m_service);

    // A program that ends before its dispatcher does not hold the start up.
    m_service = Install(Loader("failing-loader", "exit 3"));
    // The start succeeds although the program exits with 3. Its failure is visible only in the
    // status, as an aborted process and not as code 3.
    ASSERT_TRUE(platform::StartService(m_service));
    const SERVICE_STATUS_PROCESS status = Status();
    EXPECT_EQ(status.dwCurrentState, SERVICE_STOPPED);
    EXPECT_EQ(status.dwWin32ExitCode, ERROR_PROCESS_ABORTED);
}

} // namespace
