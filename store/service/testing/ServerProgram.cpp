/*
 * Runs the service program as a child process for tests and ends the process of the installed
 * service. RunServerProgram joins SpawnServerProgram and WaitForExit with a pipe, while
 * ServiceProcess supplies the process id to both KillServiceProcess and the watcher. The watcher
 * is a separate process, so it can still act once the test process is dead.
 */
#include "store/service/testing/ServerProgram.h"

#include "platform/service/ServiceManager.h"
#include "store/base/VessamoSharedResources.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace KetraVessamo::testing {

const char* ServerProgram() {
    return VESSAMO_SERVER_PROGRAM;
}

std::filesystem::path CopyServerProgram(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / std::filesystem::path(ServerProgram()).filename();
    std::filesystem::copy_file(ServerProgram(), copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

void ReplaceServerProgram(const std::filesystem::path& program) {
    const std::filesystem::path next = program.string() + ".next";
    std::filesystem::copy_file(program, next, std::filesystem::copy_options::overwrite_existing);
    // The rename swaps the directory entry in one step: a process running the old file keeps it,
    // whereas writing into a running program's file would be refused.
    std::filesystem::rename(next, program);
}

pid_t SpawnServerProgram(std::vector<std::string> arguments, int output,
                         const std::filesystem::path& program) {
    arguments.insert(arguments.begin(), program.string());
    // These pointers lead into the strings of arguments, so that vector must not change from here
    // until the spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The duplicate on descriptor 1 stays open across the exec even when output itself is marked
    // close-on-exec, as RunServerProgram's pipe is.
    posix_spawn_file_actions_adddup2(&files, output, 1);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_EQ(spawned, 0);
    return spawned == 0 ? pid : -1;
}

int WaitForExit(pid_t pid) {
    if (pid <= 0)
        return -1;
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    // A program ended by a signal has no exit code and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun RunServerProgram(std::vector<std::string> arguments, const std::filesystem::path& program) {
    int pipeFds[2];
    EXPECT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    const pid_t pid = SpawnServerProgram(std::move(arguments), pipeFds[1], program);
    // While this process holds a write end, the read loop would never see the end of the output.
    close(pipeFds[1]);
    ProgramRun run;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, size_t(got));
    close(pipeFds[0]);
    // Reaped only after the output is drained, since a program blocked on a full pipe would never
    // exit. After a failed spawn the loop reads nothing and this yields -1.
    run.exitCode = WaitForExit(pid);
    return run;
}

pid_t ServiceProcess() {
    platform::SC_HANDLE manager = platform::OpenSCManager(SC_MANAGER_CONNECT);
    platform::SC_HANDLE service =
        manager ? platform::OpenService(manager, CVessamoSharedResources::GetServiceName().ToWide(),
                                        SERVICE_QUERY_STATUS)
                : nullptr;
    SERVICE_STATUS_PROCESS status{};
    const bool known = service && platform::QueryServiceStatusEx(service, status);
    if (service)
        platform::CloseServiceHandle(service);
    if (manager)
        platform::CloseServiceHandle(manager);
    return known ? pid_t(status.dwProcessId) : 0;
}

namespace {

// The watcher's body: waits for the death of the parent, then kills the service's process.
int KillServiceWhenParentDies(pid_t parent) {
    // The copies of the test's descriptors would keep its pipes and sockets open past the ends of their
    // processes: a peer would wait for an end of file that never comes.
    close_range(3, ~0U, 0);
    // Blocked before it is requested, the signal stays pending for sigwait; unblocked, its default
    // action would end the watcher before the kill.
    sigset_t parentDied;
    sigemptyset(&parentDied);
    sigaddset(&parentDied, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &parentDied, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGUSR1);
    // The parent may have died before the request was made.
    if (getppid() == parent) {
        int signal = 0;
        sigwait(&parentDied, &signal);
    }
    // Not this process's child: it is killed, the system reaps it.
    if (const pid_t process = ServiceProcess(); process != 0)
        kill(process, SIGKILL);
    return 0;
}

} // namespace

// The capture runs getpid in the test process; called inside the body, it would name the watcher
// itself.
ServiceEndsWithTestProcess::ServiceEndsWithTestProcess()
    : m_watcher([parent = getpid()] { return KillServiceWhenParentDies(parent); }) {}

void KillServiceProcess() {
    // Zero must not reach kill, which would then signal the caller's whole process group.
    if (const pid_t process = ServiceProcess(); process != 0) {
        kill(process, SIGKILL);
        int ignored = 0;
        platform::WaitForServiceProcess(DWORD(process), ignored);
    }
}

} // namespace KetraVessamo::testing
