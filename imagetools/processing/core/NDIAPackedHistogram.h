#pragma once
// The sparse multi-channel histogram behind cytofluorograms: one entry per tuple of channel values
// that occurs (a 32-bit pixel count followed by the values, 1 or 2 bytes each), found through 65536
// buckets keyed by the first two values, each the root of a binary tree over the whole tuple. Entries
// are numbered in the order their tuple first occurred and never move. One flag byte per entry holds
// selections, one bit each; the histogram's selection is its active bit. A sub-set views the entries of
// another histogram with a selection bit (and optionally selection bytes) of its own.

#include "platform/wintypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The bucket heads and the two tree links of every entry.
class CNDIAPackedHistogramIndex {
public:
    static constexpr uint32_t kNoEntry = 0xFFFFFFFF;

    CNDIAPackedHistogramIndex(uint32_t bucketCount, uint32_t capacity) { Init(bucketCount, capacity); }
    // Empties the index for up to capacity entries; false without buckets or capacity.
    bool Init(uint32_t bucketCount, uint32_t capacity);
    // The next entry number, both links empty; kNoEntry when the capacity is used up.
    uint32_t NewNode();
    // Room for that many entries in all, made at once.
    void Reserve(uint32_t entries) { m_links.reserve(entries); }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetEntryCount() const { return uint32_t(m_links.size()); }
    uint32_t& Head(uint32_t bucket) { return m_buckets[bucket]; }
    uint32_t GetHead(uint32_t bucket) const { return m_buckets[bucket]; }
    uint32_t& Link(uint32_t entry, int32_t which) { return m_links[entry][size_t(which)]; }
    uint32_t GetLink(uint32_t entry, int32_t which) const { return m_links[entry][size_t(which)]; }

private:
    std::vector<uint32_t> m_buckets;
    std::vector<std::array<uint32_t, 2>> m_links;
    uint32_t m_capacity = 0;
};

class CNDIAPackedHistogram {
public:
    static constexpr uint32_t kNoEntry = CNDIAPackedHistogramIndex::kNoEntry;
    static constexpr uint32_t kNotComputed = 0xFFFFFFFF;
    static constexpr int32_t kMaxChannels = 10;
    static constexpr uint32_t kBucketCount = 65536;

    CNDIAPackedHistogram() = default;
    virtual ~CNDIAPackedHistogram() = default;
    CNDIAPackedHistogram(const CNDIAPackedHistogram&) = delete;
    CNDIAPackedHistogram& operator=(const CNDIAPackedHistogram&) = delete;
    CNDIAPackedHistogram(CNDIAPackedHistogram&&) = default;
    CNDIAPackedHistogram& operator=(CNDIAPackedHistogram&&) = default;

    // Sizes the histogram for at most capacity entries; false for a channel count outside 1 to 10, a
    // value width other than 1 or 2 or no capacity.
    bool Allocate(int32_t capacity, int32_t channels, int32_t bitsPerValue, int32_t bytesPerValue);
    // Adds the count to the tuple's entry, made when missing; false when the histogram is full. The
    // values are kept exactly whatever the reduce factor.
    bool AddCount(uint32_t count, const uint16_t* tuple);
    // Room for that many entries in all, made at once rather than growing entry by entry; the entries
    // stay as they are.
    void Reserve(uint32_t entries);
    bool AddSample(const uint16_t* tuple) { return AddCount(1, tuple); }
    // Count one sample; with a reduce factor above 1 the two lowest bits of each of the channels'
    // values are cleared first, in the caller's tuple.
    bool AddSample8(BYTE* tuple, int32_t channels);
    bool AddSample16(uint16_t* tuple, int32_t channels);
    void SetReduceFactor(int32_t factor) { m_reduceFactor = factor; }
    int32_t GetReduceFactor() const { return m_reduceFactor; }

    virtual uint32_t GetEntryCount() const { return m_index ? m_index->GetEntryCount() : 0; }
    // One byte per entry, every byte 1 when first asked for (all selected under bit 1).
    virtual BYTE* GetSelection();

    int32_t GetChannelCount() const { return m_channels; }
    int32_t GetBitsPerValue() const { return m_bits; }
    int32_t GetBytesPerValue() const { return m_bytes; }
    int32_t GetEntryStride() const { return 4 + m_channels * m_bytes; }
    const BYTE* GetEntries() const { return m_entries ? m_entries->data() : nullptr; }
    uint32_t GetEntryPixelCount(uint32_t entry) const;
    uint32_t GetEntryValue(uint32_t entry, int32_t channel) const;
    // A selected entry's count and values (one per channel); false for an entry not selected.
    bool GetSelectedEntry(uint32_t entry, uint32_t& count, uint32_t* values);

    BYTE GetSelectionBit() const { return m_selectionBit; }
    void SetSelectionBit(BYTE bit) { m_selectionBit = bit; }
    bool IsSelected(uint32_t entry);
    // The number of selected entries as last counted by a filter; all entries until then.
    uint32_t GetSelectedCount();
    void SetSelectedCount(uint32_t count) { m_selectedCount = count; }

    // The bucket of a tuple: its first value, or the first two as first + 256 x second (mod 65536).
    uint32_t BucketOf(const uint16_t* tuple) const;
    uint32_t GetBucketHead(uint32_t bucket) const { return m_index ? m_index->GetHead(bucket) : kNoEntry; }
    // The entry's two child links: to the tuples greater than its own, then to the smaller.
    uint32_t GetChild(uint32_t entry, int32_t which) const { return m_index->GetLink(entry, which); }
    // The tuple's entry, kNoEntry for none.
    uint32_t Find(const uint16_t* tuple) const;

    // Count statistics over the selected entries, computed when first asked for.
    void ComputeCountStatistics();
    void ResetCountStatistics();
    uint32_t GetMinCount();
    uint32_t GetMaxCount();
    uint32_t GetCountSum();
    // The count sum over the number of possible tuples.
    int64_t GetMeanCount();
    // The largest count of a selected entry farther from the origin than half the farthest one, among
    // entries with no saturated value.
    uint32_t GetBrightPeakCount();
    // The count of the selected unsaturated entry with the largest count x product of squared values.
    uint32_t GetWeightedPeakCount();

protected:
    // What a sub-set borrows from the histogram it views.
    void Borrow(const CNDIAPackedHistogram& source);
    void ForgetStores();
    void UseSelection(BYTE* selection, std::unique_ptr<std::vector<BYTE>> owned);
    bool HasSelection() const { return m_selection != nullptr; }

private:
    bool IsSaturated(uint32_t entry) const;

    std::shared_ptr<std::vector<BYTE>> m_entries;
    std::shared_ptr<CNDIAPackedHistogramIndex> m_index;
    int32_t m_reduceFactor = 1;
    int32_t m_channels = 0;
    int32_t m_bits = 0;
    int32_t m_bytes = 0;
    uint32_t m_minCount = kNotComputed;
    uint32_t m_maxCount = kNotComputed;
    uint32_t m_countSum = kNotComputed;
    std::unique_ptr<std::vector<BYTE>> m_ownSelection;
    BYTE* m_selection = nullptr;
    BYTE m_selectionBit = 1;
    uint32_t m_selectedCount = kNotComputed;
};

// A view of another histogram's entries with its own selection bit, sharing the viewed histogram's
// selection bytes or holding a private copy. The viewed histogram must outlive it.
class CNDIAPackedHistogramSubSet : public CNDIAPackedHistogram {
public:
    // Views the source's entries and counts with the source's selection bytes, or a private copy of
    // them; the count statistics are computed afresh under this sub-set's bit.
    bool Attach(CNDIAPackedHistogram& source, bool copySelection);
    void Detach();
};
