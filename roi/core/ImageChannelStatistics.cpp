/*
 * Scans each channel's samples once for the lowest and the highest value; every call replaces the
 * earlier result.
 */
#include "roi/core/ImageChannelStatistics.h"

#include <algorithm>
#include <cstring>

void CImageChannelStatistics::Compute(const uint8_t* data, size_t channels, size_t channelStride,
                                      size_t count, int bytesPerSample) {
    m_lowHigh.assign(channels, {0, 0});
    for (size_t channel = 0; channel < channels && count > 0; ++channel) {
        const uint8_t* samples = data + channel * channelStride;
        // Starting at the opposite extremes lets the first sample set both bounds.
        int32_t low = INT32_MAX;
        int32_t high = INT32_MIN;
        for (size_t i = 0; i < count; ++i) {
            int32_t value = samples[i];
            if (bytesPerSample == 2) {
                uint16_t word;
                // Copied rather than read through a uint16_t pointer, since data need not be
                // aligned for words.
                std::memcpy(&word, samples + 2 * i, sizeof word);
                value = word;
            }
            low = std::min(low, value);
            high = std::max(high, value);
        }
        m_lowHigh[channel] = {low, high};
    }
}
