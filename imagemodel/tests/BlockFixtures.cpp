/*
 * Loads fixtures by name from the test data directory and finds blocks by tag, copying their bytes
 * into a vector of the caller's own.
 */
#include "imagemodel/tests/BlockFixtures.h"

#include "platform/testing/HexFile.h"

std::vector<BYTE> ReadHexFixture(const std::string& name) {
    return platform::testing::ReadHexFile(std::filesystem::path(IMAGEMODEL_TEST_DATA) / name);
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
    // The lookup result is ignored, so callers learn of a missing block through BlockBytes.
    accumulator.GetBlock(tag, version, size, bytes);
    return version;
}
