#pragma once
// What a stage controller with a joystick offers: the joystick's switch and speed. The joystick device
// only links to it; the XYZ stage drives the joystick through its own driver's interface.

#include "devices/framework/DrvBase.h"
#include "platform/wintypes.h"

class IDrvJoystickDevice : public IDrvBase {
public:
    // 0 off, 1 on.
    virtual void SetActive(LONG state) = 0;
    // 1 active, 0 not, -1 when the controller has no usable joystick: callers then neither switch it
    // nor set its speed.
    virtual LONG GetActive() = 0;
    virtual double GetSpeed() = 0;
    virtual double GetSpeedMin() = 0;
    virtual double GetSpeedMax() = 0;
    // Controllers that take whole numbers truncate.
    virtual void SetSpeed(double speed) = 0;
};
