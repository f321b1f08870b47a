#pragma once
// The store's service program as tests run it, in the test's own environment: run to its end with
// what it prints collected, started to run on, and its installed service's process ended.

#include "platform/testing/ChildProcess.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace KetraVessamo::testing {

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// The path of the service program built with the tests.
const char* ServerProgram();
// A copy of the service program in the folder: installed from there, the service starts from it.
std::filesystem::path CopyServerProgram(const std::filesystem::path& folder);
// Puts a new file with the same contents in the program's place, as an update or a new build does while
// the service runs from it.
void ReplaceServerProgram(const std::filesystem::path& program);
// Starts the program with the arguments and its standard output on the descriptor; the caller reaps
// it. -1 when it did not start.
pid_t SpawnServerProgram(std::vector<std::string> arguments, int output,
                         const std::filesystem::path& program = ServerProgram());
// Reaps the program; its exit code, or -1 when it did not exit by itself.
int WaitForExit(pid_t pid);
// Runs the program to its end and collects what it prints.
ProgramRun RunServerProgram(std::vector<std::string> arguments,
                            const std::filesystem::path& program = ServerProgram());
// The process of the installed service as the manager names it; 0 when none runs.
pid_t ServiceProcess();
// Kills the process of the installed service, when one runs, and reaps it.
void KillServiceProcess();

// Ends the installed service's process when the test process dies before its fixture could (an abort, a
// sanitizer's report): a watcher process, which the system tells of its parent's death, kills it then.
// Made once the test's environment is set, which the watcher inherits, and before the test's own threads
// and connections; its end with the fixture is quiet.
class ServiceEndsWithTestProcess {
public:
    ServiceEndsWithTestProcess();

private:
    platform::testing::ChildProcess m_watcher;
};

} // namespace KetraVessamo::testing
