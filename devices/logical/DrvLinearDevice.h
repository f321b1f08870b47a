#pragma once
// What a linear-axis driver (the pinhole's motor, a filter wheel's) offers: positions in device units
// over a physical range.

#include "devices/framework/DrvBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class IDrvLinearDevice : public IDrvBase {
public:
    virtual LONG GetDevMin() = 0;
    virtual LONG GetDevMax() = 0;
    virtual void MoveTo(LONG position) = 0;
    virtual LONG GetPosition() = 0;
    virtual double GetPhysicalMin() = 0;
    virtual double GetPhysicalMax() = 0;
    virtual CString GetUnit() = 0;
    // The names of the lasers attached below the driver.
    virtual CString GetLaserNames() = 0;
    // True when the axis is not moving; waits at most timeout milliseconds for it (0: no wait).
    virtual bool IsReady(LONG timeout) = 0;
};
