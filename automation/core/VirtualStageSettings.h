#pragma once
// The stage's part of a record of virtual scanner settings: where the stage would stand, in driver
// steps, its reference, speed, joystick switch and stored points to visit.

#include "automation/core/StagePoint.h"
#include "platform/wintypes.h"

#include <map>

struct SVirtualStageSettings {
    // A stage that reported itself initialised when the record was captured.
    bool present = false;
    bool useZ = false;
    LONG x = 0;
    LONG y = 0;
    LONG z = 0;
    LONG referenceX = 0;
    LONG referenceY = 0;
    LONG referenceZ = 0;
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
