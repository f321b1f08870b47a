#pragma once
// The detection-unit list counts its confocal (1 to 10), transmission (100) and non-descanned (1000 to
// 1003) channels; a virtual scanner settings record keeps a copy of the three counts.

#include "platform/wintypes.h"

#include <array>

using CDetectorListCounts = std::array<LONG, 3>;
enum EDetectorListCount { eConfocalCount, eTransmissionCount, eNonDescannedCount };

// The count a detection channel adds to; -1 for none.
inline int DetectorListCountOf(LONG channel) {
    if (channel >= 1 && channel <= 10)
        return eConfocalCount;
    if (channel == 100)
        return eTransmissionCount;
    return channel >= 1000 && channel <= 1003 ? eNonDescannedCount : -1;
}
