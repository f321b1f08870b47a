#pragma once
// Whether a shared library is mapped into the test's process, to see a loader load or unload it.

#include <string>

namespace platform::testing {

// True when a library of that file name is mapped into the process.
bool IsMapped(const std::string& fileName);

} // namespace platform::testing
