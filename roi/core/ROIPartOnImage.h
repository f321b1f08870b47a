#pragma once
// What of a region lies on its image: the straight pieces it is measured and profiled along, each cut to
// its part on the image, and their length. A region reaching beyond its image, as one kept from an image
// of a larger field does, is so measured where a person sees it, by its label as by its profile.

#include "foundation/Quantity.h"
#include "roi/core/ROIContext.h"

#include <cmath>
#include <vector>

class CROI;

struct SROISegment {
    SROIPoint from;
    SROIPoint to;
    double Length() const { return std::hypot(to.x - from.x, to.y - from.y); }
};

// The edges of the region's contours (a closed one's from its last point back to its first too), each
// cut to [0, maxX] x [0, maxY] in the image's pixels; those beside it left out.
std::vector<SROISegment> SegmentsOnImage(const CROI& roi, double maxX, double maxY);
// Their length in the units of the region's image, each axis by its context's span per pixel; in pixels
// where the context gives no size in pixels.
CQuantity RealLength(const CROI& roi, const std::vector<SROISegment>& segments);
