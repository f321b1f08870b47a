/*
 * Switches the process's number format to a decimal comma, using the installed German locale or
 * else one built with localedef in the folder given. The second is tried only when the first
 * cannot be set, and m_active tells whether either worked. The destructor sets the C locale and
 * removes LOCPATH.
 */
#include "platform/testing/CommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace platform::testing {
namespace {

// The decimal-comma locale that scripts/bootstrap generates.
constexpr const char* kSystemCommaLocale = "de_DE.UTF-8";

// Builds a locale of only a decimal comma in the folder and makes it current for numbers.
bool UseOwnCommaLocale(const std::filesystem::path& folder) {
    const auto source = folder / "comma.def";
    std::ofstream(source)
        << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n";
    const std::string input = source.string();
    const std::string output = (folder / "comma").string();
    // With -c localedef writes its output in spite of warnings, which a source defining numbers
    // alone can cause.
    const char* argv[] = {"localedef", "-c", "-i", input.c_str(), output.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (posix_spawnp(&child, "localedef", &actions, nullptr, const_cast<char* const*>(argv), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The C library looks for locales by name under LOCPATH, so this must be set before "comma"
    // can be found.
    setenv("LOCPATH", folder.c_str(), 1);
    // Success is judged here alone: when localedef is absent or failed, there is nothing to load
    // and the result is null.
    return std::setlocale(LC_NUMERIC, "comma") != nullptr;
}

} // namespace

ScopedCommaLocale::ScopedCommaLocale(const std::filesystem::path& folder)
    : m_active(std::setlocale(LC_NUMERIC, kSystemCommaLocale) != nullptr || UseOwnCommaLocale(folder)) {}

ScopedCommaLocale::~ScopedCommaLocale() {
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}

} // namespace platform::testing
