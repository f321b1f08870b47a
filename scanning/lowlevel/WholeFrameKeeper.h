#pragma once
// The whole frame that a scan's channels hold before it acquires another frame into the same runs (a
// live scan writes every frame over the one before), so that a frame a stop cuts off part of the way
// gives way to it: two frames torn together are no image.

#include "scanning/core/ScanDataSourceBuffer.h"

#include <cstddef>
#include <vector>

class CWholeFrameKeeper {
public:
    // Copies the frame's bytes of each channel of the buffer.
    void Keep(const CScanDataSourceBuffer& channels, size_t frameBytes);
    // Lets the kept frame go: the runs are others, or the scan has ended.
    void Forget();
    // Writes the kept frame back into the buffer's channels; false when none is kept for that many.
    bool PutBack(const CScanDataSourceBuffer& channels) const;

private:
    std::vector<std::vector<unsigned char>> m_channels;
};
