#pragma once
// Selects entries of a packed histogram into a sub-set: starting from the source's selection it keeps
// the entries whose values lie in per-channel ranges, whose counts lie in a range and whose tuples lie
// inside regions drawn in value space. Each stage narrows the target's selection bit in turn.

#include "imagetools/processing/core/NDIAPackedHistogram.h"

#include <array>
#include <cstdint>

class CPointSets;

class CNDIAPackedHistogramFilter {
public:
    CNDIAPackedHistogramFilter();
    virtual ~CNDIAPackedHistogramFilter() = default;

    // The channel's inclusive value range; a channel outside 0 to 9 is ignored.
    void SetValueRange(int32_t channel, uint32_t minimum, uint32_t maximum);
    void SetCountRange(uint32_t minimum, uint32_t maximum);
    // Borrowed; must outlive Apply.
    void SetRegions(CPointSets* regions) { m_regions = regions; }
    // Writes the target's selection bit and selected count; needs source and target.
    virtual void Apply();

    CNDIAPackedHistogram* source = nullptr;
    CNDIAPackedHistogramSubSet* target = nullptr;
    BYTE selectionBit = 1;

private:
    template <typename Keep> void Narrow(Keep keep);
    void ApplyRegions();

    std::array<uint32_t, CNDIAPackedHistogram::kMaxChannels> m_minimumValues{};
    std::array<uint32_t, CNDIAPackedHistogram::kMaxChannels> m_maximumValues{};
    uint32_t m_minimumCount = 0;
    uint32_t m_maximumCount = 0xFFFFFFFF;
    CPointSets* m_regions = nullptr;
    bool m_valueRangesSet = false;
    bool m_countRangeSet = false;
};
