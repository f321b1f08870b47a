#pragma once
// A forked process running a function, for tests that need a second process: killed and reaped when it
// is still running at the end of the scope. The fork waits (up to two seconds) until the process's other
// threads sleep, so that none holds a lock the child would need.

#include <chrono>
#include <csignal>
#include <functional>
#include <sys/types.h>

namespace platform::testing {

class ChildProcess {
public:
    // The child ends with _exit and the function's result (125 when it throws), so that nothing of the
    // test runner's copy in it, neither its clean-up nor an exception, runs twice.
    explicit ChildProcess(const std::function<int()>& body);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // SIGKILL unless told otherwise; a process ended already is left alone.
    void Kill(int signal = SIGKILL);
    // Reaps the child; its exit code, or -1 when it did not exit by itself. A child still running when
    // the time is up is killed, so that a hanging child fails its test instead of stopping the run.
    int ExitCode(std::chrono::milliseconds timeout = std::chrono::minutes(1));

private:
    pid_t m_pid;
};

} // namespace platform::testing
