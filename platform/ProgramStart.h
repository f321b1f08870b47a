#pragma once
// Starting another program the way a shell "open" would, without a shell: the program's own path and
// an argument vector, never a command line.

#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Starts the program detached: in a session of its own, its standard streams on /dev/null, with the
// default signal handling and none of this process's other files. The arguments follow the program's
// name. 0 when it started, else the errno of the start.
int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments, pid_t& pid);

// Collects the child's exit on a thread of its own, so that it leaves no zombie behind.
void ReapWhenEnded(pid_t pid);

} // namespace platform
