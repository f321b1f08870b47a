#pragma once
// The store's service program as tests run it, in the test's own environment: run to its end with
// what it prints collected, started to run on, and its installed service's process ended.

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
// Starts the program with the arguments and its standard output on the descriptor; the caller reaps
// it. -1 when it did not start.
pid_t SpawnServerProgram(std::vector<std::string> arguments, int output);
// Reaps the program; its exit code, or -1 when it did not exit by itself.
int WaitForExit(pid_t pid);
// Runs the program to its end and collects what it prints.
ProgramRun RunServerProgram(std::vector<std::string> arguments);
// Kills the process of the installed service, when one runs, and reaps it.
void KillServiceProcess();

} // namespace KetraVessamo::testing
