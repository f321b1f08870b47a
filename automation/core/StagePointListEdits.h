#pragma once
// Edits of a stage point list, shared by the scan settings' point store and the virtual scanner
// settings' lists. Each answers false, the list unchanged, when there is nothing to edit.

#include "automation/core/StagePoint.h"

#include <algorithm>

inline bool RemoveStagePointAt(CStagePointList& points, LONG index) {
    if (index < 0 || size_t(index) >= points.size())
        return false;
    points.erase(points.begin() + index);
    return true;
}

// The first equal point.
inline bool RemoveEqualStagePoint(CStagePointList& points, const SStagePoint& point) {
    const auto found = std::find(points.begin(), points.end(), point);
    if (found == points.end())
        return false;
    points.erase(found);
    return true;
}

inline bool ReplaceStagePointAt(CStagePointList& points, LONG index, const SStagePoint& point) {
    if (index < 0 || size_t(index) >= points.size())
        return false;
    points[size_t(index)] = point;
    return true;
}
