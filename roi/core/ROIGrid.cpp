#include "roi/core/ROIGrid.h"

#include "roi/core/ROI.h"

#include <limits>

std::unique_ptr<CROI> CreateGridROI(const CROI& source, bool horizontalLines, bool verticalLines,
                                    double distanceX, double distanceY, double widthX, double widthY) {
    if (!horizontalLines && !verticalLines)
        return nullptr;
    // A family left out gets a distance no region can hold, so that none of its lines fits.
    constexpr double kNone = std::numeric_limits<double>::infinity();
    std::unique_ptr<CROI> grid = source.CreateStripes(false, horizontalLines ? distanceY : kNone, widthY,
                                                      verticalLines ? distanceX : kNone, widthX);
    if (!grid || grid->GetContourCount() == 0)
        return nullptr;
    return grid;
}
