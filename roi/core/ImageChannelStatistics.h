#pragma once
// Per-channel statistics of an image's samples for the automatic gain: for each channel the lowest
// and the highest sample value.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CImageChannelStatistics {
public:
    using LowHigh = std::pair<int32_t, int32_t>;

    // Channel c is count samples of bytesPerSample (1 or 2, little-endian) from data + c x
    // channelStride bytes. A channel without samples gives (0, 0).
    void Compute(const uint8_t* data, size_t channels, size_t channelStride, size_t count,
                 int bytesPerSample);
    const std::vector<LowHigh>& GetLowHigh() const { return m_lowHigh; }

private:
    std::vector<LowHigh> m_lowHigh;
};
