#include "store/client/testing/PeerClientProcess.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace KetraVessamo::testing {
namespace {

// The folders the peer takes over; its own fixture points the originals at a folder of its own.
constexpr std::array<const char*, 7> kSharedVariables = {"HOME",
                                                         "TMPDIR",
                                                         "XDG_RUNTIME_DIR",
                                                         "XDG_CONFIG_HOME",
                                                         "VARNOK_REGISTRY_DIR",
                                                         "VARNOK_DATA_DIR",
                                                         "VARNOK_EVENT_LOG"};
constexpr const char* kPeerPrefix = "VARNOK_PEER_";

} // namespace

PeerClientProcess::PeerClientProcess(const std::string& testName) {
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return;
    // Everything the child needs is built here: between fork and exec only system calls run.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    for (const char* name : kSharedVariables)
        if (const char* value = getenv(name))
            environment.push_back(std::string(kPeerPrefix) + name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + testName;
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::array<char*, 4> argv = {program.data(), filter.data(), disabled.data(), nullptr};
    const int output = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int readEnd = input[0];
    m_child = std::make_unique<platform::testing::ChildProcess>([&]() -> int {
        if (dup2(readEnd, 0) < 0 || dup2(output, 1) < 0)
            return 126;
        execve(argv[0], argv.data(), envp.data());
        return 127;
    });
    close(output);
    close(readEnd);
    m_input = input[1];
}

PeerClientProcess::~PeerClientProcess() {
    if (m_input >= 0)
        close(m_input);
}

bool PeerClientProcess::Send(const std::string& line) {
    if (m_input < 0)
        return false;
    const std::string text = line + "\n";
    const bool written = write(m_input, text.data(), text.size()) == ssize_t(text.size());
    close(m_input);
    m_input = -1;
    return written;
}

int PeerClientProcess::ExitCode() {
    if (m_input >= 0) {
        close(m_input);
        m_input = -1;
    }
    return m_child ? m_child->ExitCode() : -1;
}

void AdoptStarterFolders() {
    for (const char* name : kSharedVariables)
        if (const char* value = getenv((std::string(kPeerPrefix) + name).c_str()))
            setenv(name, value, 1);
}

std::string ReadStarterLine() {
    std::string line;
    for (char c = 0; read(0, &c, 1) == 1 && c != '\n';)
        line += c;
    return line;
}

void EndPeer(int code) {
    std::fflush(nullptr);
    _exit(code);
}

} // namespace KetraVessamo::testing
