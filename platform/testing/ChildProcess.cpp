#include "platform/testing/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform::testing {
namespace {

// Waits until the process ends or the time is up; false only when the time ran out.
bool WaitForEnd(pid_t pid, std::chrono::milliseconds timeout) {
    const int fd = int(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return true; // No process descriptor: the caller's wait blocks instead.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd ready{fd, POLLIN, 0};
    int polled = 0;
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        polled = poll(&ready, 1, int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    } while (polled < 0 && errno == EINTR);
    close(fd);
    return polled != 0;
}

// True when every thread of this process but the calling one sleeps in the kernel. A thread that runs
// may hold a lock of the allocator (the sanitizers' has no fork handler), which then stays taken in
// the child for good.
bool OtherThreadsSleep() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return true;
    const std::string self = std::to_string(gettid());
    bool sleeping = true;
    while (const dirent* entry = readdir(tasks)) {
        const std::string tid = entry->d_name;
        if (tid == "." || tid == ".." || tid == self)
            continue;
        std::ifstream stat("/proc/self/task/" + tid + "/stat");
        std::string line;
        std::getline(stat, line);
        // The state follows the name, which may itself hold spaces and parentheses.
        const size_t nameEnd = line.rfind(')');
        const char state =
            nameEnd != std::string::npos && nameEnd + 2 < line.size() ? line[nameEnd + 2] : 'S';
        if (state == 'R' || state == 'D') {
            sleeping = false;
            break;
        }
    }
    closedir(tasks);
    return sleeping;
}

// Forks once the other threads sleep, or after a short while when some keep running.
pid_t ForkWhileOtherThreadsSleep() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!OtherThreadsSleep() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return fork();
}

} // namespace

ChildProcess::ChildProcess(const std::function<int()>& body) : m_pid(ForkWhileOtherThreadsSleep()) {
    if (m_pid == 0) {
        int code = 125;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
}

ChildProcess::~ChildProcess() {
    if (Started()) {
        Kill();
        ExitCode();
    }
}

void ChildProcess::Kill(int signal) {
    if (Started())
        kill(m_pid, signal);
}

int ChildProcess::ExitCode(std::chrono::milliseconds timeout) {
    if (!Started())
        return -1;
    if (!WaitForEnd(m_pid, timeout))
        Kill();
    int status = 0;
    pid_t reaped = 0;
    while ((reaped = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return reaped > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace platform::testing
