/*
 * Cuts the edges of a region's contours to the image and adds up the length of what is left.
 * SegmentsOnImage walks the contours edge by edge and hands each one to ClipSegment, which
 * shortens it in place or rejects it. RealLength works on such a list alone and takes from the
 * region only the scale and the unit.
 */
#include "roi/core/ROIPartOnImage.h"

#include "roi/core/ROI.h"

#include <algorithm>

namespace {

// The part of the segment within [0, maxX] x [0, maxY]; false when none of it lies there.
bool ClipSegment(SROISegment& segment, double maxX, double maxY) {
    const double dx = segment.to.x - segment.from.x, dy = segment.to.y - segment.from.y;
    // The kept part runs from enter to leave, where 0 is the start and 1 the end. From (-10, 5) to
    // (10, 5) the left edge gives p = -20, q = -10, t = 0.5, so the piece starts at (0, 5).
    double enter = 0.0, leave = 1.0;
    // Each edge as p * t <= q along the segment's parameter t.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {segment.from.x, maxX - segment.from.x, segment.from.y, maxY - segment.from.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge there is no crossing to divide for: the segment lies wholly on one
        // side.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    if (enter > leave)
        return false;
    const SROIPoint from = segment.from;
    segment = {{from.x + enter * dx, from.y + enter * dy}, {from.x + leave * dx, from.y + leave * dy}};
    return true;
}

} // namespace

std::vector<SROISegment> SegmentsOnImage(const CROI& roi, double maxX, double maxY) {
    std::vector<SROISegment> segments;
    CPointSet* points = roi.GetPointSet();
    for (int32_t k = 0; points && k < roi.GetContourCount(); ++k) {
        CPSRepContour* contour = points->GetContour(k);
        const int32_t vertices = contour->GetVertexCount();
        // Without vertices the count is 0 or -1, so the modulo below never divides by zero.
        const int32_t count = contour->IsClosed() ? vertices : vertices - 1;
        for (int32_t j = 0; j < count; ++j) {
            const double* p0 = contour->GetVertex(j);
            const double* p1 = contour->GetVertex((j + 1) % vertices);
            SROISegment segment{{p0[0], p0[1]}, {p1[0], p1[1]}};
            if (ClipSegment(segment, maxX, maxY))
                segments.push_back(segment);
        }
    }
    return segments;
}

CQuantity RealLength(const CROI& roi, const std::vector<SROISegment>& segments) {
    const CROIContext context = roi.GetContext();
    const SROIPoint span = context.GetSpanPerPixel();
    double total = 0;
    // Each axis is scaled before the root is taken, since pixels need not be square: 3 by 4 pixels
    // at spans 2 and 1 give hypot(6, 4).
    for (const SROISegment& segment : segments)
        total +=
            std::hypot((segment.to.x - segment.from.x) * span.x, (segment.to.y - segment.from.y) * span.y);
    CQuantity length;
    if (context.width != 0 && context.height != 0)
        length.Set(total, context.xRange.GetMaximum().GetUnit());
    else
        length.SetFromUnitText(total, L"");
    return length;
}
