#pragma once
// What a photo-diode driver (the laser-power reading of the scan head) offers the photo diode.

#include "devices/framework/DrvBase.h"
#include "platform/wintypes.h"

class IDrvPhotoDiode : public IDrvBase {
public:
    virtual LONG GetMinRaw() = 0;
    virtual LONG GetMaxRaw() = 0;
    // One (averaged) reading.
    virtual LONG ReadRaw() = 0;
    virtual void Update() = 0;
    // The reading as the value shown: a percentage of the maximum, or the reading itself.
    virtual double ToValue(LONG raw) = 0;
};
