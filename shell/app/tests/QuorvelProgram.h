#pragma once
// The real program, started as a process on the offscreen platform in the test's own folders, with the
// real store service on a free port where a test needs it.

#include "platform/registry/Registry.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/HermeticTest.h"
#include "shell/app/tests/UiDriverClient.h"
#include "store/service/testing/ServerProgram.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace quorvel_testing {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Polls a condition the program brings about; false when it does not hold within the limit.
template <typename Condition> bool Eventually(Condition condition, std::chrono::milliseconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Where a program starts apart from the test's own: its current folder, and a file for its standard
// error (empty: the test's own); whether its boxes and dialogs are recorded and answered with their
// defaults, or shown to be answered through the driver's socket when there is one.
struct Surroundings {
    fs::path currentFolder;
    fs::path errors;
    bool recorded = true;
    UiDriverClient* driver = nullptr;
};

class Program {
public:
    Program(const std::string& name, const fs::path& folder, std::vector<std::string> arguments,
            const Surroundings& surroundings = {})
        : m_name(name), m_record(folder / (name + ".ui")), m_screenshot(folder / (name + ".png")) {
        if (surroundings.recorded)
            setenv("VARNOK_UI_RECORD", m_record.c_str(), 1);
        else
            unsetenv("VARNOK_UI_RECORD");
        setenv("VARNOK_TEST_SCREENSHOT", m_screenshot.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(QUORVEL_PROGRAM)};
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!surroundings.currentFolder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, surroundings.currentFolder.c_str());
        if (!surroundings.errors.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, surroundings.errors.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (surroundings.driver) {
            posix_spawn_file_actions_adddup2(&actions, surroundings.driver->ProgramsEnd(),
                                             UiDriverClient::kProgramDescriptor);
            setenv("VARNOK_UI_DRIVER_FD", std::to_string(UiDriverClient::kProgramDescriptor).c_str(), 1);
        }
        if (posix_spawn(&m_pid, QUORVEL_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        unsetenv("VARNOK_UI_DRIVER_FD");
        if (surroundings.driver)
            surroundings.driver->CloseProgramsEnd();
    }
    // A program still running at the end of its test fails the test, named as the leftover check names
    // one; so does one that ended by itself otherwise than with 0 while the test never asked how it ended.
    // One the test has just ended or told to stop is given a few seconds to go first.
    ~Program() {
        if (!Eventually([&] { return Ended(); }, 5s)) {
            ADD_FAILURE() << "the test left Quorvel \"" << m_name << "\" (pid " << m_pid << ") running";
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        } else if (!m_endAsked && m_status && !(WIFEXITED(*m_status) && WEXITSTATUS(*m_status) == 0)) {
            ADD_FAILURE() << "Quorvel \"" << m_name << "\" ended with status " << *m_status
                          << " and the test did not ask how it ended";
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The exit code, or -1 when the program did not end by itself within the limit or by a signal.
    int ExitCode(std::chrono::milliseconds limit = 120s) {
        if (!Eventually([&] { return Ended(); }, limit))
            return -1;
        m_endAsked = true;
        return m_status && WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : -1;
    }
    bool Running() { return !Ended(); }
    // Nothing once the program has ended: its number may be another process's by then.
    void Terminate() const {
        if (m_pid > 0)
            kill(m_pid, SIGTERM);
    }
    pid_t Pid() const { return m_pid; }
    // The main window is up once its first idle pass wrote the screenshot.
    bool WaitUntilShown() const {
        return Eventually([&] { return fs::exists(m_screenshot); }, 120s);
    }
    std::vector<std::string> Recorded() const { return Lines(m_record); }
    const fs::path& Screenshot() const { return m_screenshot; }

private:
    // Whether the program has ended; the first time it is seen ended, its status is kept.
    bool Ended() {
        if (m_pid <= 0)
            return true;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) != m_pid)
            return false;
        m_status = status;
        m_pid = -1;
        return true;
    }

    std::string m_name;
    fs::path m_record;
    fs::path m_screenshot;
    pid_t m_pid = -1;
    std::optional<int> m_status;
    bool m_endAsked = false;
};

class QuorvelLaunchTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("VARNOK_EVENT_LOG", (Root() / "events.log").c_str(), 1);
        m_serviceEndsWithTest.emplace();
    }
    void TearDown() override {
        KetraVessamo::testing::KillServiceProcess();
        // The platform too: a later test of this process that makes its application in-process must not
        // find the display platform a launch test chose.
        for (const char* name :
             {"VARNOK_UI_RECORD", "VARNOK_TEST_SCREENSHOT", "VARNOK_EVENT_LOG", "QT_QPA_PLATFORM"})
            unsetenv(name);
        HermeticTest::TearDown();
    }

    // Installs the store's service to be started from the program given, as the program's start does.
    void InstallStore(const fs::path& server = KetraVessamo::testing::ServerProgram()) {
        ASSERT_EQ(KetraVessamo::testing::RunServerProgram(
                      {"install", std::to_string(platform::testing::FreeLoopbackPort()),
                       (Root() / "blocks").string()},
                      server)
                      .exitCode,
                  0);
    }
    fs::path Log() const { return Root() / "data" / "logs" / "QUORVEL.LOG"; }

    static std::wstring DefaultValue(const std::wstring& path) {
        platform::RegistryKey key;
        std::wstring value;
        if (platform::RegistryKey::Open(platform::RegistryRoot::ClassesRoot, path, key) != ERROR_SUCCESS)
            return L"<missing>";
        key.QueryString(L"", value);
        return value;
    }

private:
    std::optional<KetraVessamo::testing::ServiceEndsWithTestProcess> m_serviceEndsWithTest;
};

} // namespace quorvel_testing
