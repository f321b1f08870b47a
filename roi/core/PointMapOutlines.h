#pragma once
// The outlines of a 2-D run-length mask along the pixel edges (pixel (x, y) is the square from (x, y)
// to (x + 1, y + 1)): one contour per boundary, outer ones as they are and holes inverted.

#include "platform/wintypes.h"
#include "roi/core/PSRepContour.h"

#include <cstdint>
#include <vector>

std::vector<TPSRepPtr<CPSRepContour>> TraceRunOutlines(const WORD* runs, int32_t count);
