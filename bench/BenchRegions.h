/*
 * Joins the four corners into one contour, which is moved into a point set and that into the
 * region, so the caller owns everything through the returned pointer.
 */
#pragma once
// Regions the benchmarks measure in: a rectangle as a closed contour in pixel coordinates.

#include "roi/core/PSRepContour.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"

#include <cstdint>
#include <memory>

inline std::unique_ptr<CROI> RectangleContourROI(double left, double top, double right, double bottom) {
    auto contour = MakeRepresentation<CPSRepContour2D>(false);
    const double corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (const double* corner : corners)
        contour->AddVertex(corner);
    // The modulo closes the outline: for i = 3 the segment runs from vertex 3 back to vertex 0.
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t segment[2] = {i, (i + 1) % 4};
        contour->AddSegment(segment, 2);
    }
    contour->Update();
    auto set = std::make_unique<CPointSet>();
    set->AddRepresentation(std::move(contour));
    auto roi = std::make_unique<CROI>();
    roi->SetPointSet(std::move(set));
    roi->EnableRealWorldSize(false);
    roi->EnableRealWorldPosition(false);
    return roi;
}
