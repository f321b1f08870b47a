#pragma once
// A grid of line bands laid over a region: horizontal lines follow each other along y, vertical lines
// along x, each family at its own distance and width, in the region's pixels. Only the parts of a line
// inside the region are kept.

#include <memory>

class CROI;

// Null when neither family is asked for, a distance of an asked family is below 2 pixels or no line
// fits into the region. The grid is a copy of the source, attachments included, with the bands as its
// shape.
std::unique_ptr<CROI> CreateGridROI(const CROI& source, bool horizontalLines, bool verticalLines,
                                    double distanceX, double distanceY, double widthX, double widthY);
