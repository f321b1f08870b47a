/*
 * Builds complete CROI objects in a few words, so that a test states just geometry. Both ROI
 * builders fill a CPointSet, hand it over with SetPointSet and then switch off the real-world
 * values, which leaves the pixel geometry in charge. Callers own the result until they release it
 * to a list or container.
 */
#pragma once
// What the ROI tests share: image contexts shown one image pixel per display pixel, and ROIs of the
// parametric shapes and of polygons.

#include "roi/core/PSRepParametric.h"
#include "roi/core/ROI.h"
#include "roi/core/tests/ShapeFixtures.h"

#include <memory>
#include <vector>

namespace roi_testing {

// With the default spans a 512 pixel wide context has 5.12 pixels per metre, the scale behind the
// expected numbers in the file tests.
inline CROIContext Context(uint32_t width, uint32_t height, double spanX = 100.0, double spanY = 100.0) {
    CROIContext context;
    context.width = width;
    context.height = height;
    context.xRange.Set(0, spanX, L"m");
    context.yRange.Set(0, spanY, L"m");
    context.imageRect = {0, 0, double(width), double(height)};
    context.displayRect = context.imageRect;
    return context;
}

// A ROI of the shape placed by size and translation, its real-world values switched off.
template <typename Shape> std::unique_ptr<CROI> ShapeROI(double sx, double sy, double tx, double ty) {
    auto roi = std::make_unique<CROI>();
    auto set = std::make_unique<CPointSet>(MakeRepresentation<Shape>());
    // Must come before SetPointSet, which takes the set away and leaves this pointer null.
    set->SetTransformation(Placed(sx, sy, tx, ty));
    roi->SetPointSet(std::move(set));
    roi->EnableRealWorldSize(false);
    roi->EnableRealWorldPosition(false);
    return roi;
}

// Takes x and y alternately. Four points give the segments 0-1, 1-2 and 2-3, and closing adds 3-0.
// A closed polygon needs at least one point, as its last segment starts at n - 1.
inline TPSRepPtr<CPSRepContour2D> Polygon(const std::vector<double>& xy, bool closed) {
    auto contour = MakeRepresentation<CPSRepContour2D>(false);
    const int32_t n = int32_t(xy.size() / 2);
    for (int32_t i = 0; i < n; ++i)
        contour->AddVertex(&xy[2 * size_t(i)]);
    for (int32_t i = 0; i + 1 < n; ++i) {
        const int32_t segment[2] = {i, i + 1};
        contour->AddSegment(segment, 2);
    }
    if (closed) {
        const int32_t segment[2] = {n - 1, 0};
        contour->AddSegment(segment, 2);
    }
    contour->Update();
    return contour;
}

// Corners run from top left to top right, bottom right and bottom left.
inline std::vector<double> Square(double left, double top, double right, double bottom) {
    return {left, top, right, top, right, bottom, left, bottom};
}

// Sets no transformation, so the coordinates given are the image pixels themselves.
inline std::unique_ptr<CROI> PolygonROI(const std::vector<double>& xy, bool closed = true) {
    auto roi = std::make_unique<CROI>();
    auto set = std::make_unique<CPointSet>();
    set->AddRepresentation(Polygon(xy, closed));
    roi->SetPointSet(std::move(set));
    roi->EnableRealWorldSize(false);
    roi->EnableRealWorldPosition(false);
    return roi;
}

inline std::vector<double> RawVertices(CPSRepContour& contour) {
    std::vector<double> values;
    for (int32_t i = 0; i < contour.GetRawVertexCount(); ++i)
        values.insert(values.end(), contour.GetRawVertex(i), contour.GetRawVertex(i) + 2);
    return values;
}

} // namespace roi_testing
