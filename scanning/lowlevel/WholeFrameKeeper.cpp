/*
 * Copies the channels' bytes into vectors of its own, so that the buffer may be overwritten and
 * later restored from them.
 */
#include "scanning/lowlevel/WholeFrameKeeper.h"

#include <algorithm>

void CWholeFrameKeeper::Keep(const CScanDataSourceBuffer& channels, size_t frameBytes) {
    m_channels.resize(channels.size());
    for (size_t channel = 0; channel < channels.size(); ++channel) {
        const unsigned char* samples = channels[channel];
        if (samples)
            m_channels[channel].assign(samples, samples + frameBytes);
        else
            m_channels[channel].clear();
    }
}

void CWholeFrameKeeper::Forget() {
    m_channels.clear();
}

// A channel that was null when kept has an empty copy, so nothing is written to it. Every other
// run must still hold the frameBytes given to Keep.
bool CWholeFrameKeeper::PutBack(const CScanDataSourceBuffer& channels) const {
    if (m_channels.empty() || m_channels.size() != channels.size())
        return false;
    for (size_t channel = 0; channel < channels.size(); ++channel)
        if (channels[channel])
            std::copy(m_channels[channel].begin(), m_channels[channel].end(), channels[channel]);
    return true;
}
