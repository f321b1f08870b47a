/*
 * Selects entries of a target histogram by value ranges, a count range and regions. Apply first
 * copies the source's selection into the target's bit; each criterion that was set can then only
 * clear that bit, so an entry stays selected when it passes them all. The target's statistics are
 * reset last because they depend on the selection.
 */
#include "imagetools/processing/core/NDIAPackedHistogramFilter.h"

#include "roi/core/PSPointInsideTester.h"
#include "roi/core/PointSet.h"

#include <algorithm>
#include <cmath>
#include <vector>

CNDIAPackedHistogramFilter::CNDIAPackedHistogramFilter() {
    m_maximumValues.fill(0xFFFFFFFF);
}

void CNDIAPackedHistogramFilter::SetValueRange(int32_t channel, uint32_t minimum, uint32_t maximum) {
    if (channel < 0 || channel >= CNDIAPackedHistogram::kMaxChannels)
        return;
    m_minimumValues[size_t(channel)] = minimum;
    m_maximumValues[size_t(channel)] = maximum;
    m_valueRangesSet = true;
}

void CNDIAPackedHistogramFilter::SetCountRange(uint32_t minimum, uint32_t maximum) {
    m_minimumCount = minimum;
    m_maximumCount = maximum;
    m_countRangeSet = true;
}

// Asks keep only about entries still selected and clears only the target's bit: with bit 2 a byte
// of 3 becomes 1, so selections under other bits survive. The new count replaces that of the step
// before.
template <typename Keep> void CNDIAPackedHistogramFilter::Narrow(Keep keep) {
    BYTE* selection = target->GetSelection();
    const BYTE bit = target->GetSelectionBit();
    uint32_t kept = 0;
    for (uint32_t entry = 0; entry < target->GetEntryCount(); ++entry) {
        if (!(selection[entry] & bit))
            continue;
        if (keep(entry))
            ++kept;
        else
            selection[entry] &= BYTE(~bit);
    }
    target->SetSelectedCount(kept);
}

void CNDIAPackedHistogramFilter::Apply() {
    if (!source || !target)
        return;
    target->SetSelectionBit(selectionBit);
    {
        const BYTE* from = source->GetSelection();
        const BYTE fromBit = source->GetSelectionBit();
        BYTE* to = target->GetSelection();
        uint32_t copied = 0;
        // The source's entry numbers index the target's bytes too, so the target has to view the
        // same entries.
        for (uint32_t entry = 0; entry < source->GetEntryCount(); ++entry) {
            if (from[entry] & fromBit) {
                to[entry] |= selectionBit;
                ++copied;
            } else {
                to[entry] &= BYTE(~selectionBit);
            }
        }
        target->SetSelectedCount(copied);
    }
    const int32_t bytes = source->GetBytesPerValue();
    if (bytes != 1 && bytes != 2)
        return;
    const int32_t channels = target->GetChannelCount();
    if (m_valueRangesSet)
        Narrow([&](uint32_t entry) {
            for (int32_t c = 0; c < channels; ++c) {
                const uint32_t value = target->GetEntryValue(entry, c);
                if (value < m_minimumValues[size_t(c)] || value > m_maximumValues[size_t(c)])
                    return false;
            }
            return true;
        });
    if (m_countRangeSet)
        Narrow([&](uint32_t entry) {
            const uint32_t count = target->GetEntryPixelCount(entry);
            return count >= m_minimumCount && count <= m_maximumCount;
        });
    // Regions come last, so that points are tested only for entries the ranges have left.
    if (m_regions && m_regions->GetCount() > 0)
        ApplyRegions();
    target->ResetCountStatistics();
}

void CNDIAPackedHistogramFilter::ApplyRegions() {
    const int32_t channels = target->GetChannelCount();
    const int64_t range = int64_t(1) << std::clamp(target->GetBitsPerValue(), 0, 31);
    // At most 200 cells in all, so that few are tested exactly.
    const int32_t cells = int32_t(std::pow(200.0, 1.0 / channels));
    // Two channels get 14 cells a side, 196 in all; three get 5, which makes 125.
    const std::vector<int32_t> counts(size_t(channels), cells);
    const std::vector<double> widths(size_t(channels), double(range) / cells);
    CPSPointInsideTester tester;
    tester.SetPointSets(*m_regions);
    // Regions of another dimension than the tuples select nothing.
    const BYTE* grid =
        tester.GetDimension() == channels ? tester.BuildCellMask(counts.data(), widths.data()) : nullptr;
    if (!grid) {
        Narrow([](uint32_t) { return false; });
        return;
    }
    std::vector<double> point(static_cast<size_t>(channels));
    Narrow([&](uint32_t entry) {
        int64_t cell = 0, stride = 1;
        for (int32_t c = 0; c < channels; ++c) {
            const uint32_t value = target->GetEntryValue(entry, c);
            point[size_t(c)] = value;
            // With 8 bits and two channels, (100, 200) falls in cells 5 and 10, index 5 + 10 * 14
            // = 145. The division must come before the stride to give a whole cell per channel,
            // and values must stay below range to remain in the grid.
            cell += int64_t(value) * cells / range * stride;
            stride *= cells;
        }
        // A cell of 0 keeps the entry untested, 2 calls for the exact test, and other values drop
        // it.
        if (grid[cell] == 0)
            return true;
        return grid[cell] == 2 && tester.IsInside(point.data());
    });
}
