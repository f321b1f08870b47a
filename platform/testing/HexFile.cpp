/*
 * Turns a hex text fixture into bytes, line by line, and throws at the first word that is not
 * exactly two hex digits.
 */
#include "platform/testing/HexFile.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace platform::testing {

std::vector<uint8_t> ReadHexFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("missing fixture " + path.string());
    std::vector<uint8_t> bytes;
    std::string line;
    while (std::getline(file, line)) {
        // Without a "#", find gives npos and substr keeps the whole line; "0a FF # end" yields 10
        // and 255.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        while (words >> word) {
            if (word.size() != 2 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                throw std::runtime_error("bad hex word " + word + " in " + path.string());
            bytes.push_back(uint8_t(std::stoul(word, nullptr, 16)));
        }
    }
    return bytes;
}

} // namespace platform::testing
