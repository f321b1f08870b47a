/*
 * Loads a whole stack in one go. The header is checked against the file's length, then all sample
 * bytes go into a temporary buffer and are widened to 32 bits in an array that the caller
 * receives. The sizes, minimum and maximum are written only on success, and the sample pointer is
 * null on every failure.
 */
#include "imagetools/processing/core/Read4PiFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace {

constexpr uint64_t kHeaderBytes = 10;

uint16_t BigEndianWord(const unsigned char* bytes) {
    return uint16_t((bytes[0] << 8) | bytes[1]);
}

} // namespace

int Read4PiFile(const char* path, int32_t** samples, int32_t limit, int32_t* sizeA, int32_t* sizeB,
                int32_t* sizeC, int32_t* minimum, int32_t* maximum) {
    *samples = nullptr;
    std::error_code error;
    const uint64_t fileSize = path ? std::filesystem::file_size(path, error) : 0;
    std::ifstream file;
    if (path && !error)
        file.open(path, std::ios::binary);
    unsigned char header[kHeaderBytes];
    if (!file || !file.read(reinterpret_cast<char*>(header), kHeaderBytes)) {
        std::fprintf(stderr, "Error: Could not open file %s for reading.\n", path ? path : "");
        return 0;
    }
    const uint16_t c = BigEndianWord(header), b = BigEndianWord(header + 2), a = BigEndianWord(header + 4);
    // The sizes must account for the file exactly, so that no sample is read past its end.
    const uint64_t count = uint64_t(a) * b * c;
    // A full header has been read, so the subtraction does not wrap. Sizes 4, 3 and 2 need 24
    // samples, a file of 58 bytes; 57 or 59 bytes are refused.
    if (count == 0 || count != (fileSize - kHeaderBytes) / 2 || (fileSize - kHeaderBytes) % 2 != 0) {
        std::fprintf(stderr, "Error: Could not open file %s for reading.\n", path);
        return 0;
    }
    // Frees the array on each early return until release hands it over.
    std::unique_ptr<int32_t, decltype(&std::free)> values(
        static_cast<int32_t*>(std::malloc(count * sizeof(int32_t))), &std::free);
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(count * 2);
    } catch (const std::bad_alloc&) {
        // Lets the one check below cover both allocations.
        values.reset();
    }
    if (!values) {
        std::fprintf(stderr, "Error: Could not allocate image memory.\n");
        return 0;
    }
    if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        std::fprintf(stderr, "Error: Could not open file %s for reading.\n", path);
        return 0;
    }
    int32_t low = BigEndianWord(header + 8), high = BigEndianWord(header + 6);
    // Without a limit the header's values are passed on unchecked. With limit 100, samples 50,
    // 200, 80 become 50, 0, 80 with minimum 50 and maximum 80.
    if (limit != 0) {
        low = limit;
        high = 0;
    }
    for (uint64_t i = 0; i < count; ++i) {
        int32_t sample = BigEndianWord(&bytes[i * 2]);
        if (limit != 0 && sample > limit) {
            sample = 0;
        } else if (limit != 0) {
            low = std::min(low, sample);
            high = std::max(high, sample);
        }
        values.get()[i] = sample;
    }
    *sizeA = a;
    *sizeB = b;
    *sizeC = c;
    *minimum = low;
    *maximum = high;
    *samples = values.release();
    return 1;
}
