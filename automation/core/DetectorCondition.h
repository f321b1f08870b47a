#pragma once
// What a virtual scanner settings record keeps of one detection channel.

#include "platform/wintypes.h"

struct SDetectorCondition {
    LONG Channel = 0;
    bool Active = false;
    // Device units.
    LONG HighVoltage = 0;
    LONG Offset = 0;
    LONG ExtDynGain = 0;
    LONG ExtDynOffset = 0;
    bool ExtDynActive = false;
    bool ReferenceCorrection = false;
};
