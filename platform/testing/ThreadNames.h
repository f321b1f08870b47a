#pragma once
// The threads of the test process by their kernel names (at most 15 characters).

#include <string_view>

namespace platform::testing {

// How many threads of this process carry the name.
int ThreadsNamed(std::string_view name);

} // namespace platform::testing
