#pragma once
// The z positioner of a stack as the actions between scans move it; the scan settings' position
// interface implements it.

#include "platform/wintypes.h"

class CZPositionerFace {
public:
    virtual ~CZPositionerFace() = default;
    // Device units; errors of the positioner pass on.
    virtual void MoveTo(LONG position) = 0;
};
