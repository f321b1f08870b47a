/*
 * Walks a contour's segments through its index list and gathers the first two coordinates of the
 * vertices they name.
 */
#include "roi/core/ContourOutline.h"

#include "roi/core/PSRepContour.h"

std::vector<SROIPoint> ContourOutline(CPSRepContour& contour) {
    std::vector<SROIPoint> outline;
    outline.reserve(size_t(contour.GetVertexCount()) + 1);
    const CPSSegment* segments = contour.GetSegments();
    const int32_t* indices = contour.GetSegmentIndices();
    const int segmentCount = contour.GetSegmentCount();
    for (int s = 0; s < segmentCount; ++s) {
        // Segments 0-1, 1-2 and 2-0 give 0, 1, 2, 0: the last one keeps both ends, which closes
        // the outline.
        const int taken = s == segmentCount - 1 ? segments[s].indexCount : segments[s].indexCount - 1;
        for (int k = 0; k < taken; ++k)
            if (const double* vertex = contour.GetVertex(indices[segments[s].firstIndex + k]))
                outline.push_back({vertex[0], vertex[1]});
    }
    return outline;
}
