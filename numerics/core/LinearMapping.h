#pragma once
// The straight line through two points and the linear map between two intervals.

// slope := 1 and intercept := 0 first; false when x2 = x1 or y2 = y1, else the line through both points.
bool LineThroughPoints(double x1, double x2, double y1, double y2, double& slope, double& intercept);
// Maps x from [x1, x2] onto [y1, y2]. An all-zero interval maps x to itself; two single points map to
// y1; false, result y1, when only one interval is a single point.
bool MapLinear(double x1, double x2, double x, double y1, double y2, double& result);
