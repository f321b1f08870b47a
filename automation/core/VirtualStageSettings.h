#pragma once
// The stage's part of a record of virtual scanner settings: where the stage would stand, in driver
// steps, its speed, the joystick switch and the stage points to visit.

#include "automation/core/StagePoint.h"
#include "platform/wintypes.h"

#include <map>

struct SVirtualStageSettings {
    LONG x = 0;
    LONG y = 0;
    LONG z = 0;
    // Axes other than x, y and z by their identifier.
    std::map<LONG, LONG> otherAxes;
    double speed = 0.001;
    bool joystickActive = false;
    CStagePointList points;

    LONG& AxisPosition(LONG axis) {
        switch (axis) {
        case 100:
            return x;
        case 200:
            return y;
        case 300:
            return z;
        default:
            return otherAxes[axis];
        }
    }
};
