#pragma once
// A loopback port for a test's server to listen on.

#include <cstdint>

namespace platform::testing {

// A port nobody listens on now and no other test process was given, below the kernel's ephemeral ports.
uint16_t FreeLoopbackPort();

} // namespace platform::testing
