#pragma once
// What a shutter driver offers the shutter device: two states, the controller's automatic mode and
// the switching delays.

#include "devices/framework/DrvBase.h"
#include "platform/wintypes.h"

class IDrvStateDevice : public IDrvBase {
public:
    // 0 visible, 1 scan, 2 UV, 3 multi-photon, 4 and 5 further shutters.
    virtual LONG GetShutterType() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    // The controller opens and closes the shutter itself during a scan.
    virtual void SetAutoOn() = 0;
    virtual void SetAutoOff() = 0;
    // Milliseconds.
    virtual LONG GetOpenDelay() = 0;
    virtual LONG GetCloseDelay() = 0;
};
