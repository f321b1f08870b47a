#pragma once
// A whole file as text, for tests that write a file by hand or look into one the code wrote.

#include <filesystem>
#include <string>

namespace platform::testing {

// Empty for a file that cannot be read.
std::string ReadFileText(const std::filesystem::path& path);
void WriteFileText(const std::filesystem::path& path, const std::string& text);

} // namespace platform::testing
