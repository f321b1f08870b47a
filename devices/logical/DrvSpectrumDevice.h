#pragma once
// What a motor driver with a continuous angle axis offers (a rotating wheel): the angle in device units
// over a physical range in degrees.

#include "devices/framework/DrvBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class IDrvSpectrumDevice : public IDrvBase {
public:
    virtual void SetAngle(LONG dev) = 0;
    virtual LONG GetAngle() = 0;
    virtual LONG GetAngleDevMin() = 0;
    virtual LONG GetAngleDevMax() = 0;
    virtual double GetAngleMin() = 0;
    virtual double GetAngleMax() = 0;
    // "°" in the drivers.
    virtual CString GetAngleUnit() = 0;
};
