#pragma once
// Expected bytes kept as hex text fixtures: pairs of hex digits separated by blanks, "#" starting a
// comment that runs to the line's end.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform::testing {

// The bytes of the fixture; throws std::runtime_error for a missing file or a malformed word.
std::vector<uint8_t> ReadHexFile(const std::filesystem::path& path);

} // namespace platform::testing
