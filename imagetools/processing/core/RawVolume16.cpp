/*
 * Loads and saves 16-bit volumes as one block of bytes, converting between big-endian pairs and
 * 32-bit samples in memory. Reading takes the header first, checks the announced size against the
 * file and only then allocates and decodes. Writing checks that sizes and samples agree, builds
 * the whole file in memory and hands it over in a single replacement. Both directions share
 * SampleCount and log a message before they return false.
 */
#include "imagetools/processing/core/RawVolume16.h"

#include "foundation/LMessageManager.h"
#include "platform/ReplacingFile.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace {

constexpr size_t kHeaderBytes = 10;

void Log(const std::string& text) {
    CLMessageManager::GetInstance()->AddGenericError(CString(text), L"NDILXtrtool", 0);
}

// Puts the first byte on top: 0x12, 0x34 gives 0x1234, or 4660, whatever the byte order of the
// machine.
uint32_t BigEndian16(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 8 | bytes[1];
}

// Bits above the sixteenth are dropped: 70000 is stored as 4464.
void PutBigEndian16(unsigned char* bytes, uint32_t value) {
    bytes[0] = static_cast<unsigned char>(value >> 8);
    bytes[1] = static_cast<unsigned char>(value);
}

uint64_t SampleCount(const SRawVolumeHeader& header) {
    // The first factor is widened so that the product is formed in 64 bits; 2048 x 2048 x 2048 is
    // 2^33 and would not fit in 32.
    return uint64_t(uint32_t(header.width)) * uint32_t(header.height) * uint32_t(header.depth);
}

} // namespace

bool ReadRawVolume16(const std::string& path, std::vector<uint32_t>& samples, int32_t threshold,
                     SRawVolumeHeader& header) {
    std::ifstream file(path, std::ios::binary);
    std::error_code error;
    const uint64_t fileSize = std::filesystem::file_size(path, error);
    if (!file || error) {
        Log("Error: Could not open file " + path + " for reading.");
        return false;
    }
    std::array<unsigned char, kHeaderBytes> head{};
    if (!file.read(reinterpret_cast<char*>(head.data()), head.size())) {
        Log("Error: File " + path + " is shorter than its header.");
        return false;
    }
    // The caller's header is filled from here on, even if a later check makes the call return
    // false.
    header.depth = int32_t(BigEndian16(&head[0]));
    header.height = int32_t(BigEndian16(&head[2]));
    header.width = int32_t(BigEndian16(&head[4]));
    header.maximum = int32_t(BigEndian16(&head[6]));
    header.minimum = int32_t(BigEndian16(&head[8]));
    // The sizes are checked against the file before anything is allocated for them.
    const uint64_t count = SampleCount(header);
    // Bytes beyond the announced samples are accepted and left unread.
    if (fileSize - kHeaderBytes < 2 * count) {
        Log("Error: File " + path + " holds fewer samples than its header announces.");
        return false;
    }
    std::vector<unsigned char> raw(size_t(2 * count));
    if (!file.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size()))) {
        Log("Error: Could not read the samples of " + path + ".");
        return false;
    }
    samples.assign(size_t(count), 0);
    // Starts at the opposite ends, so the first sample taken sets both. If the threshold excludes
    // every sample, the header ends up with minimum 65535 and maximum 0.
    int32_t minimum = 65535, maximum = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const int32_t value = int32_t(BigEndian16(&raw[2 * i]));
        // A skipped sample keeps the 0 it was given by assign.
        if (threshold != 0 && value > threshold)
            continue;
        samples[i] = uint32_t(value);
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
    if (threshold != 0) {
        header.minimum = minimum;
        header.maximum = maximum;
    }
    return true;
}

bool WriteRawVolume16(const std::string& path, const std::vector<uint32_t>& samples,
                      const SRawVolumeHeader& header) {
    // Each size has to fit its 16-bit field; 65536 would be stored as 0.
    if (SampleCount(header) != samples.size() || header.width > 65535 || header.height > 65535 ||
        header.depth > 65535) {
        Log("Error: The samples do not match the sizes of " + path + ".");
        return false;
    }
    std::vector<unsigned char> bytes(kHeaderBytes + 2 * samples.size());
    PutBigEndian16(&bytes[0], uint32_t(header.depth));
    PutBigEndian16(&bytes[2], uint32_t(header.height));
    PutBigEndian16(&bytes[4], uint32_t(header.width));
    PutBigEndian16(&bytes[6], uint32_t(header.maximum));
    PutBigEndian16(&bytes[8], uint32_t(header.minimum));
    for (size_t i = 0; i < samples.size(); ++i)
        PutBigEndian16(&bytes[kHeaderBytes + 2 * i], samples[i]);
    // Written beside the old file and renamed over it: a link in its place is replaced, not followed,
    // and a failed write leaves the old file as it was.
    if (!platform::ReplaceFileContents(std::filesystem::path(path), bytes)) {
        Log("Error: Could not write outputfile " + path + ".");
        return false;
    }
    return true;
}
