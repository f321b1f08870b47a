/*
 * Counts pixels per tuple of channel values and evaluates the counts of the selected entries.
 * Allocate comes first; until then counting and lookup find no index and give up. A sample goes
 * through AddCount, which walks the tree of the tuple's bucket and either raises the count it
 * finds or adds a link node and a record under the same number. The count statistics are cached
 * and computed again after a count changes. A sub-set shares the records and index of its source
 * but has its own selection bit and cached results.
 */
#include "imagetools/processing/core/NDIAPackedHistogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>

bool CNDIAPackedHistogramIndex::Init(uint32_t bucketCount, uint32_t capacity) {
    m_links.clear();
    m_buckets.assign(bucketCount, kNoEntry);
    m_capacity = capacity;
    return bucketCount > 0 && capacity > 0;
}

uint32_t CNDIAPackedHistogramIndex::NewNode() {
    if (m_links.size() >= m_capacity)
        return kNoEntry;
    m_links.push_back({kNoEntry, kNoEntry});
    return uint32_t(m_links.size() - 1);
}

bool CNDIAPackedHistogram::Allocate(int32_t capacity, int32_t channels, int32_t bitsPerValue,
                                    int32_t bytesPerValue) {
    if (capacity < 1 || channels < 1 || channels > kMaxChannels || (bytesPerValue != 1 && bytesPerValue != 2))
        return false;
    m_channels = channels;
    m_bits = bitsPerValue;
    m_bytes = bytesPerValue;
    // The stores grow with the entries; only the bucket heads are made in full.
    m_entries = std::make_shared<std::vector<BYTE>>();
    m_index = std::make_shared<CNDIAPackedHistogramIndex>(kBucketCount, uint32_t(capacity));
    UseSelection(nullptr, nullptr);
    m_selectedCount = kNotComputed;
    ResetCountStatistics();
    return true;
}

// While values stay at or below 255, each pair of first values has its own bucket: (5, 3) gives 5
// + 768 = 773. Wider values can meet: (5, 256) wraps to 5, the bucket of (5, 0), so the tree has
// to compare all channels.
uint32_t CNDIAPackedHistogram::BucketOf(const uint16_t* tuple) const {
    return m_channels < 2 ? tuple[0] % kBucketCount : (uint32_t(tuple[0]) + 256u * tuple[1]) % kBucketCount;
}

uint32_t CNDIAPackedHistogram::GetEntryPixelCount(uint32_t entry) const {
    uint32_t count = 0;
    // Records are packed without padding: three one-byte channels give a stride of 7, so entry 1
    // starts at byte 7. Copying the bytes avoids an unaligned 32-bit read.
    std::memcpy(&count, m_entries->data() + size_t(entry) * size_t(GetEntryStride()), 4);
    return count;
}

uint32_t CNDIAPackedHistogram::GetEntryValue(uint32_t entry, int32_t channel) const {
    const BYTE* value = m_entries->data() + size_t(entry) * size_t(GetEntryStride()) + 4 + channel * m_bytes;
    if (m_bytes == 1)
        return *value;
    uint16_t wide = 0;
    std::memcpy(&wide, value, 2);
    return wide;
}

uint32_t CNDIAPackedHistogram::Find(const uint16_t* tuple) const {
    if (!m_index)
        return kNoEntry;
    uint32_t entry = m_index->GetHead(BucketOf(tuple));
    while (entry != kNoEntry) {
        int32_t channel = 0;
        while (channel < m_channels && GetEntryValue(entry, channel) == tuple[channel])
            ++channel;
        if (channel == m_channels)
            return entry;
        // The first differing channel decides: from a stored (10, 20, 30) the search for (10, 20,
        // 35) takes link 0. AddCount has to turn the same way, or the entries it makes would not
        // be found.
        entry = m_index->GetLink(entry, GetEntryValue(entry, channel) < tuple[channel] ? 0 : 1);
    }
    return kNoEntry;
}

bool CNDIAPackedHistogram::AddCount(uint32_t count, const uint16_t* tuple) {
    if (!m_index)
        return false;
    // The parent and side of the missing link; a new node may move the links, so no pointer is kept.
    uint32_t parent = kNoEntry;
    int32_t side = 0;
    for (uint32_t entry = m_index->GetHead(BucketOf(tuple)); entry != kNoEntry;
         entry = m_index->GetLink(entry, side)) {
        int32_t channel = 0;
        while (channel < m_channels && GetEntryValue(entry, channel) == tuple[channel])
            ++channel;
        if (channel == m_channels) {
            BYTE* stored = m_entries->data() + size_t(entry) * size_t(GetEntryStride());
            uint32_t total = 0;
            std::memcpy(&total, stored, 4);
            // A count at the 32-bit limit stays there rather than wrapping to a small one.
            total = count > 0xFFFFFFFFu - total ? 0xFFFFFFFFu : total + count;
            std::memcpy(stored, &total, 4);
            ResetCountStatistics();
            return true;
        }
        parent = entry;
        side = GetEntryValue(entry, channel) < tuple[channel] ? 0 : 1;
    }
    // A full index refuses here, before any link or record is touched, so tuples already present
    // can still be counted.
    const uint32_t entry = m_index->NewNode();
    if (entry == kNoEntry)
        return false;
    (parent == kNoEntry ? m_index->Head(BucketOf(tuple)) : m_index->Link(parent, side)) = entry;
    // Each new tuple adds one node and one record, so this record lies at entry times stride,
    // where the readers look for it.
    const size_t start = m_entries->size();
    m_entries->resize(start + size_t(GetEntryStride()));
    BYTE* record = m_entries->data() + start;
    std::memcpy(record, &count, 4);
    for (int32_t c = 0; c < m_channels; ++c) {
        // With one-byte storage the value must be at most 255, since the search compares the whole
        // 16-bit value with the stored byte.
        if (m_bytes == 1)
            record[4 + c] = BYTE(tuple[c]);
        else
            std::memcpy(record + 4 + 2 * c, &tuple[c], 2);
    }
    ResetCountStatistics();
    return true;
}

void CNDIAPackedHistogram::Reserve(uint32_t entries) {
    if (!m_index)
        return;
    entries = std::min(entries, m_index->GetCapacity());
    m_index->Reserve(entries);
    m_entries->reserve(size_t(entries) * size_t(GetEntryStride()));
}

bool CNDIAPackedHistogram::AddSample8(BYTE* tuple, int32_t channels) {
    std::array<uint16_t, kMaxChannels> wide{};
    const int32_t used = std::clamp(channels, 0, kMaxChannels);
    for (int32_t c = 0; c < used; ++c) {
        // Clearing two bits merges four neighbouring values, 200 to 203 all becoming 200; the
        // factor's size plays no part beyond being above 1.
        if (m_reduceFactor > 1)
            tuple[c] &= BYTE(~3u);
        wide[size_t(c)] = tuple[c];
    }
    return AddCount(1, wide.data());
}

bool CNDIAPackedHistogram::AddSample16(uint16_t* tuple, int32_t channels) {
    if (m_reduceFactor > 1)
        for (int32_t c = 0; c < std::clamp(channels, 0, kMaxChannels); ++c)
            tuple[c] &= uint16_t(~3u);
    // There is no zero-filled copy as in AddSample8, so the tuple must hold a value for each
    // channel of the histogram.
    return AddCount(1, tuple);
}

void CNDIAPackedHistogram::UseSelection(BYTE* selection, std::unique_ptr<std::vector<BYTE>> owned) {
    m_ownSelection = std::move(owned);
    m_selection = m_ownSelection ? m_ownSelection->data() : selection;
}

BYTE* CNDIAPackedHistogram::GetSelection() {
    // Entries counted after the selection was made join it selected.
    if (!m_selection)
        UseSelection(nullptr, std::make_unique<std::vector<BYTE>>());
    // Only owned bytes grow. The minimum of one byte gives a usable pointer even without entries.
    // The resize may move the bytes, so m_selection is taken again, and a pointer fetched before
    // more entries were counted must not be kept.
    if (m_ownSelection && m_ownSelection->size() < std::max<uint32_t>(GetEntryCount(), 1)) {
        m_ownSelection->resize(std::max<uint32_t>(GetEntryCount(), 1), BYTE(1));
        m_selection = m_ownSelection->data();
    }
    return m_selection;
}

bool CNDIAPackedHistogram::IsSelected(uint32_t entry) {
    return entry < GetEntryCount() && (GetSelection()[entry] & m_selectionBit) != 0;
}

bool CNDIAPackedHistogram::GetSelectedEntry(uint32_t entry, uint32_t& count, uint32_t* values) {
    if (!IsSelected(entry))
        return false;
    count = GetEntryPixelCount(entry);
    for (int32_t c = 0; c < m_channels; ++c)
        values[c] = GetEntryValue(entry, c);
    return true;
}

uint32_t CNDIAPackedHistogram::GetSelectedCount() {
    if (m_selectedCount == kNotComputed)
        m_selectedCount = GetEntryCount();
    return m_selectedCount;
}

void CNDIAPackedHistogram::ResetCountStatistics() {
    m_minCount = m_maxCount = m_countSum = kNotComputed;
}

// One pass fills all three cached values. Changing the selection bytes or the bit does not clear
// them, so code that does so calls ResetCountStatistics, as Attach and the filter do.
void CNDIAPackedHistogram::ComputeCountStatistics() {
    uint32_t low = 0xFFFFFFFF, high = 0, sum = 0;
    for (uint32_t entry = 0; entry < GetEntryCount(); ++entry) {
        if (!IsSelected(entry))
            continue;
        const uint32_t count = GetEntryPixelCount(entry);
        high = std::max(high, count);
        low = std::min(low, count);
        sum += count;
    }
    // With nothing selected, low is still 0xFFFFFFFF and high 0, and the minimum becomes 0.
    m_minCount = low > high ? high : low;
    m_maxCount = high;
    m_countSum = sum;
}

uint32_t CNDIAPackedHistogram::GetMinCount() {
    if (m_minCount == kNotComputed)
        ComputeCountStatistics();
    return m_minCount;
}

uint32_t CNDIAPackedHistogram::GetMaxCount() {
    if (m_maxCount == kNotComputed)
        ComputeCountStatistics();
    return m_maxCount;
}

uint32_t CNDIAPackedHistogram::GetCountSum() {
    if (m_countSum == kNotComputed)
        ComputeCountStatistics();
    return m_countSum;
}

int64_t CNDIAPackedHistogram::GetMeanCount() {
    // Two channels of 8 bits have 65536 possible tuples, so a sum of 1000000 gives 15.26, cut to
    // 15.
    return int64_t(double(GetCountSum()) / std::pow(std::pow(2.0, m_bits), m_channels));
}

bool CNDIAPackedHistogram::IsSaturated(uint32_t entry) const {
    const uint32_t top = (1u << std::clamp(m_bits, 0, 31)) - 1;
    for (int32_t c = 0; c < m_channels; ++c)
        if (GetEntryValue(entry, c) == top)
            return true;
    return false;
}

uint32_t CNDIAPackedHistogram::GetBrightPeakCount() {
    const auto squareNorm = [this](uint32_t entry) {
        float sum = 0;
        for (int32_t c = 0; c < m_channels; ++c) {
            const uint32_t v = GetEntryValue(entry, c);
            sum += float(v * v);
        }
        return sum;
    };
    float farthest = 0;
    for (uint32_t entry = 0; entry < GetEntryCount(); ++entry)
        if (IsSelected(entry))
            farthest = std::max(farthest, squareNorm(entry));
    const float half = std::sqrt(farthest) / 2.0f;
    // Squared distances are compared: a farthest entry at (200, 0) has 40000, half its distance is
    // 100 and the threshold 10000. Saturated entries help to set the farthest distance but cannot
    // be the result.
    const float threshold = half * half;
    uint32_t result = 0;
    for (uint32_t entry = 0; entry < GetEntryCount(); ++entry)
        if (IsSelected(entry) && squareNorm(entry) > threshold && GetEntryPixelCount(entry) > result &&
            !IsSaturated(entry))
            result = GetEntryPixelCount(entry);
    return result;
}

uint32_t CNDIAPackedHistogram::GetWeightedPeakCount() {
    uint64_t best = 0;
    uint32_t result = 0;
    for (uint32_t entry = 0; entry < GetEntryCount(); ++entry) {
        if (!IsSelected(entry) || IsSaturated(entry))
            continue;
        uint64_t weight = 1;
        for (int32_t c = 0; c < m_channels; ++c) {
            const uint32_t v = GetEntryValue(entry, c);
            weight *= uint64_t(v * v);
        }
        const uint64_t weighted = GetEntryPixelCount(entry) * weight;
        // An entry with a 0 in one channel has weight 0 and never passes this test; of equal
        // weights the entry made first stays.
        if (weighted > best) {
            best = weighted;
            result = GetEntryPixelCount(entry);
        }
    }
    return result;
}

void CNDIAPackedHistogram::Borrow(const CNDIAPackedHistogram& source) {
    // The stores are shared, not copied: counts added later through the source appear here too.
    m_entries = source.m_entries;
    m_index = source.m_index;
    m_channels = source.m_channels;
    m_bits = source.m_bits;
    m_bytes = source.m_bytes;
    m_selectedCount = source.m_selectedCount;
}

// Ends only this object's hold on the stores, so a histogram sharing them keeps its entries.
// Afterwards the entry count is 0 and Find gives kNoEntry until the next Allocate or Attach.
void CNDIAPackedHistogram::ForgetStores() {
    m_entries.reset();
    m_index.reset();
    UseSelection(nullptr, nullptr);
    m_channels = m_bits = m_bytes = 0;
    m_selectionBit = 1;
    m_selectedCount = kNotComputed;
    ResetCountStatistics();
}

bool CNDIAPackedHistogramSubSet::Attach(CNDIAPackedHistogram& source, bool copySelection) {
    Borrow(source);
    BYTE* shared = source.GetSelection();
    if (copySelection)
        UseSelection(nullptr, std::make_unique<std::vector<BYTE>>(
                                  shared, shared + std::max<uint32_t>(source.GetEntryCount(), 1)));
    else
        UseSelection(shared, nullptr);
    ResetCountStatistics();
    return true;
}

void CNDIAPackedHistogramSubSet::Detach() {
    ForgetStores();
}
