#pragma once
// A loopback port for a test's server to listen on.

#include <cstdint>

namespace platform::testing {

// A port nobody listens on now: bound once by the kernel's choice and released.
uint16_t FreeLoopbackPort();

} // namespace platform::testing
