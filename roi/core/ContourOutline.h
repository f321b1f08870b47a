#pragma once
// The outline of a contour in image coordinates, as it is drawn: the points of every segment, where
// each segment but the last leaves out its last point, with which the next segment starts.

#include "roi/core/ROIContext.h"

#include <vector>

class CPSRepContour;

std::vector<SROIPoint> ContourOutline(CPSRepContour& contour);
