#pragma once
// Raw 16-bit volume files: a ten-byte header of big-endian 16-bit fields (depth, height, width,
// maximum, minimum) and then width x height x depth big-endian 16-bit samples, x fastest, then y, then
// z. No magic number, version or trailer. Failures are written to the general log.

#include <cstdint>
#include <string>
#include <vector>

struct SRawVolumeHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
};

// Samples above a non-zero threshold read as 0 and are left out of minimum and maximum, which are
// computed from the samples taken; threshold 0 takes every sample and keeps the header's minimum and
// maximum. False for a file that cannot be
// opened or holds fewer samples than its header announces.
bool ReadRawVolume16(const std::string& path, std::vector<uint32_t>& samples, int32_t threshold,
                     SRawVolumeHeader& header);
// Writes the low 16 bits of every sample through a new file renamed over the old one; false when the
// samples do not match the sizes or the file cannot be written whole.
bool WriteRawVolume16(const std::string& path, const std::vector<uint32_t>& samples,
                      const SRawVolumeHeader& header);
