/*
 * Reads and writes whole files in binary mode, so line ends pass unchanged; a write replaces what
 * the file held before.
 */
#include "platform/testing/FileText.h"

#include <fstream>
#include <sstream>

namespace platform::testing {

std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFileText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace platform::testing
