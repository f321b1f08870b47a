/*
 * Fits a line through two points and uses it to map a value between intervals, without clamping.
 */
#include "numerics/core/LinearMapping.h"

bool LineThroughPoints(double x1, double x2, double y1, double y2, double& slope, double& intercept) {
    slope = 1;
    intercept = 0;
    if (x2 - x1 == 0 || y2 - y1 == 0)
        return false;
    slope = (y2 - y1) / (x2 - x1);
    intercept = y1 - slope * x1;
    return true;
}

bool MapLinear(double x1, double x2, double x, double y1, double y2, double& result) {
    result = y1;
    // Tested first, since an all-zero interval is also a single point.
    if ((x1 == 0 && x2 == 0) || (y1 == 0 && y2 == 0)) {
        result = x;
        return true;
    }
    if (x2 - x1 == 0 && y2 - y1 == 0)
        return true;
    double slope = 0, intercept = 0;
    if (!LineThroughPoints(x1, x2, y1, y2, slope, intercept))
        return false;
    // Mapping 5 from [0, 10] onto [20, 40] gives 2 * 5 + 20 = 30.
    result = slope * x + intercept;
    return true;
}
