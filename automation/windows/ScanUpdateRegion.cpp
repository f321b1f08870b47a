/*
 * Works out which part of a window to redraw as a scan delivers blocks of lines. Merge joins a
 * block with the one before it, GetUpdatePane turns the joined range into a frame number and may
 * widen that range, and CountFramesTaken follows the finished frames from the block itself. Start
 * resets the state these share, and counting stays off until it has run.
 */
#include "automation/windows/ScanUpdateRegion.h"

#include <algorithm>

namespace {

constexpr int32_t kLineDimension = 1;
constexpr int32_t kFirstPaneDimension = 3;

// The frame index of a position: the entries from the pane dimension on, each weighted by the size
// of the dimension just below it.
int32_t PaneIndex(const std::vector<int32_t>& sizes, const CNDGenericCoordinate& position) {
    // With sizes 10 and 5 in dimensions 3 and 4, position (4, 2) gives 4 + 10 * 2 = 24. The
    // position needs at least four dimensions, which the callers check.
    int32_t index = position[kFirstPaneDimension];
    for (int32_t d = kFirstPaneDimension + 1; d < int32_t(sizes.size()); ++d)
        index += sizes[size_t(d - 1)] * position[d];
    return index;
}

} // namespace

void CScanUpdateRegion::Start(bool bidirectionalY) {
    m_previous.reset();
    m_bidirectionalY = bidirectionalY;
    m_lastPaneEven = true;
    m_framesTaken = 0;
}

CNDGenericRange CScanUpdateRegion::Merge(const CNDGenericRange& block) {
    CNDGenericRange merged = block;
    const int32_t count = std::max(block.GetDimensionCount(), 0);
    if (!m_previous) {
        for (int32_t d = 0; d < count; ++d)
            merged.Begin().SetAt(d, 0);
    } else {
        const CNDGenericRange& previous = *m_previous;
        // The two blocks may differ in dimension count; dimensions beyond the common ones keep the
        // new block's limits.
        const int32_t common = std::min(count, std::max(previous.GetDimensionCount(), 0));
        for (int32_t d = 0; d < common; ++d) {
            int32_t begin = merged.Begin()[d];
            if (d == kLineDimension && previous.End()[d] > begin)
                begin = 0;
            merged.Begin().SetAt(d, std::min(begin, previous.Begin()[d]));
            merged.End().SetAt(d, std::max(merged.End()[d], previous.End()[d]));
        }
    }
    // Keeping the join instead would let the region grow with every block.
    m_previous = block;
    return merged;
}

int32_t CScanUpdateRegion::GetUpdatePane(const std::vector<int32_t>& sizes, CNDGenericRange& range) {
    const int32_t count = int32_t(sizes.size());
    if (count <= kFirstPaneDimension || range.GetDimensionCount() != count)
        return 0;
    const int32_t first = PaneIndex(sizes, range.Begin());
    const int32_t last = PaneIndex(sizes, range.End());
    int32_t pane = first;
    if (last > first) {
        range.Begin().SetAt(kLineDimension, 0);
        range.End().SetAt(kLineDimension, sizes[kLineDimension] - 1);
        // Frame last is still being written, so the one before it is shown: a range over frames 2
        // to 4 gives 3.
        pane = last - 1;
        // In bidirectional scans the parity has to alternate from call to call. If 3 was shown and
        // last is 4 again, 3 would repeat the odd parity, so 2 is chosen. The limit of 2 keeps the
        // result at 1 or above.
        if (m_bidirectionalY && pane >= 2 && (pane % 2 == 0) == m_lastPaneEven)
            pane = last - 2;
    }
    m_lastPaneEven = pane % 2 == 0;
    return pane;
}

void CScanUpdateRegion::CountFramesTaken(const std::vector<int32_t>& sizes, const CNDGenericRange& block) {
    const int32_t count = int32_t(sizes.size());
    if (!m_framesTaken || count <= kLineDimension || block.GetDimensionCount() != count)
        return;
    const int32_t last = count > kFirstPaneDimension ? PaneIndex(sizes, block.End()) : 0;
    const bool lastWhole = block.End()[kLineDimension] == sizes[kLineDimension] - 1;
    m_framesTaken = std::max(*m_framesTaken, last + (lastWhole ? 1 : 0));
}
