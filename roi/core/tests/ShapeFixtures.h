/*
 * Turns placements, runs and vertices into plain values that tests can build in one line and
 * compare with ==. The results of ImagePoints and Walk are copies, independent of the contour or
 * map they came from.
 */
#pragma once
// What the tests of the shape geometry share: placements, rasters, and contours and walks as plain values.

#include "roi/core/PSRepContour.h"
#include "roi/core/PSRepPointMap.h"
#include "roi/core/PSTransformation.h"

#include <array>
#include <vector>

namespace roi_testing {

using SRun = std::array<int, 3>; // length, x, y
using Runs = std::vector<SRun>;

// A shape corner at (-0.5, -0.5) lands at translation minus half the size: Placed(10, 4, 20, 30)
// maps it to (15, 28). The angle is in radians.
inline CPSTransformation Placed(double sx, double sy, double tx, double ty, double angle = 0) {
    CPSTransformation t;
    const double size[2] = {sx, sy}, translation[2] = {tx, ty}, rotation[2] = {angle, 0};
    t.SetSize(size);
    t.SetTranslation(translation);
    t.SetRotation(rotation);
    return t;
}

struct SRaster {
    std::array<CPSRasterDescription, 2> descriptions;
    SRaster(int32_t xStart, int32_t xCount, int32_t yStart, int32_t yCount) {
        descriptions[0].SetStart(xStart);
        descriptions[0].SetCount(xCount);
        descriptions[1].SetStart(yStart);
        descriptions[1].SetCount(yCount);
    }
    // Points into this object, so the raster must outlive its use.
    const CPSRasterDescription* Get() const { return descriptions.data(); }
};

inline std::vector<double> ImagePoints(CPSRepContour& contour) {
    const double* vertices = contour.GetVertices();
    return std::vector<double>(vertices, vertices + 2 * contour.GetVertexCount());
}

inline Runs Walk(CPSRepPointMap& map) {
    Runs runs;
    PSRunCookie cookie = map.GetFirstRun();
    // A null run ends the walk; the cookie carries the position between calls.
    while (const WORD* run = map.GetNextRun(cookie))
        runs.push_back({run[0], run[1], run[2]});
    return runs;
}

} // namespace roi_testing
