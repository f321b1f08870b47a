#pragma once
// Runs of a mask: dimension + 1 unsigned 16-bit values each (the length, then the first pixel's
// coordinate along every dimension), stored one after the other. Values outside 0 to 65535 are
// clipped to that range, never wrapped.

#include "platform/wintypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

inline int32_t RunValueCount(int32_t dimension) {
    return dimension + 1;
}

inline WORD ClipRunValue(int64_t value) {
    return WORD(std::clamp<int64_t>(value, 0, 0xFFFF));
}

// Toward zero, held to a range in which sums of coordinates cannot overflow; NaN gives 0.
inline int64_t TruncateCoordinate(double value) {
    if (std::isnan(value))
        return 0;
    return int64_t(std::clamp(value, -double(1LL << 40), double(1LL << 40)));
}

// The run between a pair of sorted crossings of a row: start and length rounded to pixels, its part
// left of 0 cut off, at least one pixel long.
struct SRowSpan {
    int64_t length;
    int64_t x;
};

inline SRowSpan SpanFromCrossings(double left, double right) {
    SRowSpan span{TruncateCoordinate(right - left + 0.5), TruncateCoordinate(left + 0.5)};
    if (span.x < 0) {
        span.length += span.x;
        span.x = 0;
    }
    span.length = std::max<int64_t>(span.length, 1);
    return span;
}
