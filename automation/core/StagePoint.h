#pragma once
// One remembered position of the motorised stage with the z stack and the timing to scan there, and
// the ordered list of such points that the scan settings and the virtual scanner settings keep.

#include "platform/wintypes.h"

#include <stdexcept>
#include <vector>

struct SStagePoint {
    // Stage steps of the axes 100, 200 and 300; PosZ is 0 without a z axis.
    LONG PosX = 0;
    LONG PosY = 0;
    LONG PosZ = 0;
    // The scanner's own z positioner, in its device units.
    LONG PosZNonStage = 0;
    // 1 the z galvanometer, 2 the z drive, other values no z positioner.
    LONG ZMode = 0;
    LONG Begin = 0;
    LONG End = 0;
    LONG Sections = 1;
    double StepSize = 0.0;
    bool ValidStack = false;
    LONG CycleCount = 1;
    double CycleTime = 0.0;
    double WaitTime = 0.0;
    // Kept and compared with the point, never written to a file.
    std::vector<LONG> ExtraValues;

    // Every field, doubles exactly.
    bool operator==(const SStagePoint&) const = default;
};

class CStagePointList : public std::vector<SStagePoint> {
public:
    // std::invalid_argument for an index outside the list.
    const SStagePoint& GetAt(LONG index) const {
        if (index < 0 || size_t(index) >= size())
            throw std::invalid_argument("stage point index out of range");
        return (*this)[size_t(index)];
    }
};
