#include "platform/testing/ThreadNames.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace platform::testing {

int ThreadsNamed(std::string_view name) {
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        std::getline(comm, line);
        count += line == name ? 1 : 0;
    }
    return count;
}

} // namespace platform::testing
