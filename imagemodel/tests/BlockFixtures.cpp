#include "imagemodel/tests/BlockFixtures.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::vector<BYTE> ReadHexFixture(const std::string& name) {
    std::ifstream file(std::string(IMAGEMODEL_TEST_DATA) + "/" + name);
    if (!file)
        throw std::runtime_error("missing fixture " + name);
    std::vector<BYTE> bytes;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        while (words >> word) {
            if (word.size() != 2)
                throw std::runtime_error("bad hex word " + word + " in " + name);
            bytes.push_back(BYTE(std::stoul(word, nullptr, 16)));
        }
    }
    return bytes;
}

std::vector<BYTE> BlockBytes(const CIODataAkkumulator& accumulator, DWORD tag) {
    DWORD version = 0;
    DWORD size = 0;
    const BYTE* bytes = nullptr;
    if (!accumulator.GetBlock(tag, version, size, bytes))
        return {};
    return std::vector<BYTE>(bytes, bytes + size);
}

DWORD BlockVersion(const CIODataAkkumulator& accumulator, DWORD tag) {
    DWORD version = 0;
    DWORD size = 0;
    const BYTE* bytes = nullptr;
    accumulator.GetBlock(tag, version, size, bytes);
    return version;
}
