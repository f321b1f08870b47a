#include "platform/testing/HermeticTest.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform::testing {
namespace {

// The processes of this user, other than this one, whose environment holds the entry.
std::vector<pid_t> ProcessesWithEnvironment(const std::string& entry) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto pid = pid_t(std::stol(name));
        if (pid == getpid())
            continue;
        std::ifstream file(process.path() / "environ", std::ios::binary);
        const std::string environment{std::istreambuf_iterator<char>(file), {}};
        if (environment.find('\0' + entry + '\0') != std::string::npos ||
            environment.rfind(entry + '\0', 0) == 0)
            found.push_back(pid);
    }
    return found;
}

// Gone, or ended and waiting to be reaped: a child of this process stays for its owner to reap, so that
// its number is not taken by another process while the owner may still signal it.
bool HasEnded(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("State:", 0) == 0)
            return line.find('Z') != std::string::npos || line.find('X') != std::string::npos;
    return true;
}

// The processes still running with the test's home: the programs the test started and whatever they
// started in turn (a service a client brought up).
std::vector<pid_t> RunningIn(const std::filesystem::path& home) {
    std::vector<pid_t> running;
    for (const pid_t pid : ProcessesWithEnvironment("HOME=" + home.string()))
        if (!HasEnded(pid))
            running.push_back(pid);
    return running;
}

// The program a process runs, as its command line names it.
std::string ProgramOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string program;
    std::getline(file, program, '\0');
    return program.empty() ? "an ended program" : std::filesystem::path(program).filename().string();
}

// Ends what still runs with the test's home, which would otherwise outlive the test and its folder.
void EndProcessesLivingIn(const std::filesystem::path& home) {
    // Until none runs: one that a scan missed (in the middle of starting a program) is found by the next.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const std::vector<pid_t> running = RunningIn(home);
        if (running.empty() || std::chrono::steady_clock::now() >= deadline)
            return;
        for (const pid_t pid : running)
            kill(pid, SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Fails the test for each program it left running. A program the test has just ended, killed or told
// to stop, is given a few seconds to go first.
void FailForProcessesLeftIn(const std::filesystem::path& home) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<pid_t> running;
    while (!(running = RunningIn(home)).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const pid_t pid : running)
        ADD_FAILURE() << "the test left " << ProgramOf(pid) << " (pid " << pid << ") running";
}

} // namespace

void HermeticTest::SetFolder(const char* variable, const std::filesystem::path& folder) {
    const char* previous = std::getenv(variable);
    m_saved.emplace_back(variable, previous ? std::optional<std::string>(previous) : std::nullopt);
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv(variable, folder.c_str(), 1);
}

void HermeticTest::SetUp() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/varnok-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    SetFolder("HOME", m_root / "home");
    SetFolder("XDG_CONFIG_HOME", m_root / "home" / ".config");
    SetFolder("XDG_DATA_HOME", m_root / "home" / ".local" / "share");
    SetFolder("XDG_RUNTIME_DIR", m_root / "runtime");
    SetFolder("VARNOK_REGISTRY_DIR", m_root / "registry");
    SetFolder("VARNOK_DATA_DIR", m_root / "data");
    SetFolder("TMPDIR", m_root / "tmp");
}

void MakeForeignFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    }
}

void HermeticTest::TearDown() {
    if (!m_root.empty()) {
        FailForProcessesLeftIn(m_root / "home");
        EndProcessesLivingIn(m_root / "home");
    }
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
    m_saved.clear();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

} // namespace platform::testing
