#pragma once
// What a z-wide drive publishes of its range: the drive's state record, filled by its driver. A poll
// of the position publishes TM_HW_MicZPosChanged, a change of the thresholds TM_HW_MicThresholdChanged.

#include "devices/logical/ZPositionerInfo.h"
#include "foundation/LSubscriptive.h"

class TM_HW_MicZPosChanged : public CLSubscriptive {
public:
    SZPositionerInfo info;
};

class TM_HW_MicThresholdChanged : public CLSubscriptive {
public:
    SZPositionerInfo info;
};
