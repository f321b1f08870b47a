#pragma once
// Region operations on the first plane of an image.

#include "platform/wintypes.h"

#include <vector>

class CNDMultiDimImage;

class CND2DImagingTools {
public:
    // The outline of the region of equal samples, joined across edges, that holds the pixel: its border
    // pixels in order round the region, clockwise from the topmost of its leftmost in the top row.
    // Empty for a pixel outside the image or an image whose samples cannot be read.
    static std::vector<POINT> GetRegionBoundary(const CNDMultiDimImage& image, POINT pixel);
};
