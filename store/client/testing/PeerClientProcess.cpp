#include "store/client/testing/PeerClientProcess.h"

#include "store/base/VeskException.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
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
constexpr char kReady = 'R';
constexpr int kReadyTimeoutMs = 60 * 1000;

void AdoptStarterFolders() {
    for (const char* name : kSharedVariables)
        if (const char* value = getenv((std::string(kPeerPrefix) + name).c_str()))
            setenv(name, value, 1);
}

} // namespace

PeerClientProcess::PeerClientProcess(const std::string& testName) {
    // One channel both ways, the peer's standard input: the starter's line in, the peer's readiness
    // out. A socket, so that writing to a peer that has ended fails instead of raising SIGPIPE.
    int channel[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)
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
    const int peerEnd = channel[1];
    m_child = std::make_unique<platform::testing::ChildProcess>([&]() -> int {
        if (dup2(peerEnd, 0) < 0 || dup2(output, 1) < 0)
            return 126;
        execve(argv[0], argv.data(), envp.data());
        return 127;
    });
    close(output);
    close(peerEnd);
    m_channel = channel[0];
}

PeerClientProcess::~PeerClientProcess() {
    if (m_channel >= 0)
        close(m_channel);
}

bool PeerClientProcess::WaitForReady() {
    if (m_channel < 0)
        return false;
    pollfd answer{m_channel, POLLIN, 0};
    int polled = 0;
    while ((polled = poll(&answer, 1, kReadyTimeoutMs)) < 0 && errno == EINTR) {
    }
    char word = 0;
    return polled == 1 && read(m_channel, &word, 1) == 1 && word == kReady;
}

bool PeerClientProcess::Send(const std::string& line) {
    if (m_channel < 0)
        return false;
    const std::string text = line + "\n";
    const bool written = send(m_channel, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    shutdown(m_channel, SHUT_WR);
    return written;
}

int PeerClientProcess::ExitCode() {
    if (m_channel >= 0) {
        close(m_channel);
        m_channel = -1;
    }
    return m_child ? m_child->ExitCode() : -1;
}

void RunPeer(const std::function<int()>& peer) {
    AdoptStarterFolders();
    int result = 20;
    try {
        result = peer();
    } catch (const CVeskException& error) {
        std::fprintf(stderr, "peer: %s\n", error.GetDescription().ToUtf8().c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "peer: %s\n", error.what());
    }
    std::fflush(nullptr);
    _exit(result);
}

std::string ReadStarterLine() {
    std::string line;
    for (char c = 0; read(0, &c, 1) == 1 && c != '\n';)
        line += c;
    return line;
}

bool TellStarterReady() {
    return send(0, &kReady, 1, MSG_NOSIGNAL) == 1;
}

} // namespace KetraVessamo::testing
