#pragma once
// The internal-assertion error of the image tools.

#include <cstdint>

// Throws "Internal Error (LLASSERT)" as a program error, naming its source.
[[noreturn]] void RaiseToolAssertion(const wchar_t* source, int32_t line = 0);
