#include "imagetools/processing/core/NDIAPackedHistogram.h"

#include <algorithm>
#include <cstring>

bool CNDIAPackedHistogram::Allocate(int32_t capacity, int32_t channels, int32_t bitsPerValue,
                                    int32_t bytesPerValue) {
    if (capacity < 1 || channels < 1 || channels > kMaxChannels || (bytesPerValue != 1 && bytesPerValue != 2))
        return false;
    m_channels = channels;
    m_bits = bitsPerValue;
    m_bytes = bytesPerValue;
    m_capacity = uint32_t(capacity);
    m_entries.clear();
    m_links.clear();
    m_selection.clear();
    m_maxCount = 0;
    m_buckets.assign(kBucketCount, kNoEntry);
    return true;
}

uint32_t CNDIAPackedHistogram::BucketOf(const uint16_t* tuple) const {
    return m_channels < 2 ? tuple[0] % kBucketCount : (uint32_t(tuple[0]) + 256u * tuple[1]) % kBucketCount;
}

uint32_t CNDIAPackedHistogram::GetEntryPixelCount(uint32_t entry) const {
    uint32_t count = 0;
    std::memcpy(&count, m_entries.data() + size_t(entry) * size_t(GetEntryStride()), 4);
    return count;
}

uint32_t CNDIAPackedHistogram::GetEntryValue(uint32_t entry, int32_t channel) const {
    const BYTE* value = m_entries.data() + size_t(entry) * size_t(GetEntryStride()) + 4 + channel * m_bytes;
    if (m_bytes == 1)
        return *value;
    uint16_t wide = 0;
    std::memcpy(&wide, value, 2);
    return wide;
}

uint32_t CNDIAPackedHistogram::Find(const uint16_t* tuple) const {
    if (m_buckets.empty())
        return kNoEntry;
    uint32_t entry = m_buckets[BucketOf(tuple)];
    while (entry != kNoEntry) {
        int32_t channel = 0;
        while (channel < m_channels && GetEntryValue(entry, channel) == tuple[channel])
            ++channel;
        if (channel == m_channels)
            return entry;
        entry = m_links[entry][GetEntryValue(entry, channel) < tuple[channel] ? 0 : 1];
    }
    return kNoEntry;
}

void CNDIAPackedHistogram::WriteEntry(uint32_t count, const uint16_t* tuple) {
    const size_t start = m_entries.size();
    m_entries.resize(start + size_t(GetEntryStride()));
    std::memcpy(m_entries.data() + start, &count, 4);
    for (int32_t c = 0; c < m_channels; ++c) {
        BYTE* value = m_entries.data() + start + 4 + c * m_bytes;
        if (m_bytes == 1)
            *value = BYTE(tuple[c]);
        else
            std::memcpy(value, &tuple[c], 2);
    }
    m_links.push_back({kNoEntry, kNoEntry});
    m_maxCount = std::max(m_maxCount, count);
}

bool CNDIAPackedHistogram::AddCount(uint32_t count, const uint16_t* tuple) {
    if (m_buckets.empty())
        return false;
    uint32_t* link = &m_buckets[BucketOf(tuple)];
    while (*link != kNoEntry) {
        const uint32_t entry = *link;
        int32_t channel = 0;
        while (channel < m_channels && GetEntryValue(entry, channel) == tuple[channel])
            ++channel;
        if (channel == m_channels) {
            BYTE* stored = m_entries.data() + size_t(entry) * size_t(GetEntryStride());
            uint32_t total = 0;
            std::memcpy(&total, stored, 4);
            // A count at the 32-bit limit stays there rather than wrapping to a small one.
            total = count > 0xFFFFFFFFu - total ? 0xFFFFFFFFu : total + count;
            std::memcpy(stored, &total, 4);
            m_maxCount = std::max(m_maxCount, total);
            return true;
        }
        link = &m_links[entry][GetEntryValue(entry, channel) < tuple[channel] ? 0 : 1];
    }
    if (m_links.size() >= m_capacity)
        return false;
    *link = uint32_t(m_links.size());
    WriteEntry(count, tuple);
    return true;
}

BYTE* CNDIAPackedHistogram::GetSelection() {
    if (m_selection.size() != GetEntryCount())
        m_selection.resize(GetEntryCount(), 1);
    return m_selection.data();
}

bool CNDIAPackedHistogram::IsSelected(uint32_t entry) {
    return entry < GetEntryCount() && (GetSelection()[entry] & m_selectionBit) != 0;
}
