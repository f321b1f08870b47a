#pragma once
// The sparse multi-channel histogram behind cytofluorograms: one entry per tuple of channel values
// that occurs (a 32-bit pixel count followed by the values, 1 or 2 bytes each), found through 65536
// buckets keyed by the first two values, each the root of a binary tree over the whole tuple. Entries
// are numbered in the order their tuple first occurred and never move. One flag byte per entry holds
// selections, one bit each; the histogram's selection is its active bit.

#include "platform/wintypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CNDIAPackedHistogram {
public:
    static constexpr uint32_t kNoEntry = 0xFFFFFFFF;
    static constexpr int32_t kMaxChannels = 10;
    static constexpr uint32_t kBucketCount = 65536;

    CNDIAPackedHistogram() = default;
    virtual ~CNDIAPackedHistogram() = default;

    // Sizes the histogram for at most capacity entries; false for a channel count outside 1 to 10, a
    // value width other than 1 or 2 or no capacity.
    bool Allocate(int32_t capacity, int32_t channels, int32_t bitsPerValue, int32_t bytesPerValue);
    // Adds the count to the tuple's entry, made when missing; false when the histogram is full.
    bool AddCount(uint32_t count, const uint16_t* tuple);
    bool AddSample(const uint16_t* tuple) { return AddCount(1, tuple); }

    virtual uint32_t GetEntryCount() const { return uint32_t(m_links.size()); }
    // One byte per entry, every byte 1 when first asked for (all selected under bit 1).
    virtual BYTE* GetSelection();

    int32_t GetChannelCount() const { return m_channels; }
    int32_t GetBitsPerValue() const { return m_bits; }
    int32_t GetBytesPerValue() const { return m_bytes; }
    int32_t GetEntryStride() const { return 4 + m_channels * m_bytes; }
    const BYTE* GetEntries() const { return m_entries.data(); }
    uint32_t GetEntryPixelCount(uint32_t entry) const;
    uint32_t GetEntryValue(uint32_t entry, int32_t channel) const;

    BYTE GetSelectionBit() const { return m_selectionBit; }
    void SetSelectionBit(BYTE bit) { m_selectionBit = bit; }
    bool IsSelected(uint32_t entry);

    // The bucket of a tuple: its first value, or the first two as first + 256 x second (mod 65536).
    uint32_t BucketOf(const uint16_t* tuple) const;
    uint32_t GetBucketHead(uint32_t bucket) const { return m_buckets.empty() ? kNoEntry : m_buckets[bucket]; }
    // The entry's two child links: to the tuples greater than its own, then to the smaller.
    uint32_t GetChild(uint32_t entry, int32_t which) const { return m_links[entry][size_t(which)]; }
    // The tuple's entry, kNoEntry for none.
    uint32_t Find(const uint16_t* tuple) const;

    uint32_t GetMaxCount() const { return m_maxCount; }

private:
    void WriteEntry(uint32_t count, const uint16_t* tuple);

    int32_t m_channels = 0;
    int32_t m_bits = 0;
    int32_t m_bytes = 0;
    uint32_t m_capacity = 0;
    std::vector<BYTE> m_entries;
    std::vector<uint32_t> m_buckets;
    std::vector<std::array<uint32_t, 2>> m_links;
    std::vector<BYTE> m_selection;
    BYTE m_selectionBit = 1;
    uint32_t m_maxCount = 0;
};
