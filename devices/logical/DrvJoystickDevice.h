#pragma once
// What a stage controller with a joystick offers: the joystick's switch and speed. The joystick device
// only links to it; the XYZ stage drives the joystick through its own driver's interface. The names say
// "Joystick" because the same controller object also serves the stage's speed slots.

#include "devices/framework/DrvBase.h"
#include "platform/wintypes.h"

class IDrvJoystickDevice : public IDrvBase {
public:
    // 0 off, 1 on.
    virtual void EnableJoystick(LONG state) = 0;
    // 1 active, 0 not, -1 when the controller has no usable joystick: callers then neither switch it
    // nor set its speed.
    virtual LONG GetJoystickState() = 0;
    virtual double GetJoystickSpeed() = 0;
    virtual double GetJoystickSpeedMin() = 0;
    virtual double GetJoystickSpeedMax() = 0;
    // Controllers that take whole numbers truncate.
    virtual void SetJoystickSpeed(double speed) = 0;
};
