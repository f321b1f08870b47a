#pragma once
// Thread names: the kernel keeps 15 characters, the process table keeps the whole name.

#include <string>
#include <string_view>

namespace platform {

// Names the calling thread.
void SetThreadName(std::string_view name);
// The full name given to the calling thread, empty when it was never named.
std::string GetThreadName();

} // namespace platform
