#pragma once
// What a laser driver offers (the generic laser and the tunable multi-photon lasers): its name, shutter,
// emission switch, power reading and, for tunable lasers, the wavelength in nm within the driver's range.

#include "devices/framework/DrvBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class IDrvLaserDevice : public IDrvBase {
public:
    // The board motor and AOTF drivers join these names with "/" for the lasers below them.
    virtual CString GetLaserName() = 0;
    virtual void SetShutter(LONG state) = 0;
    virtual bool GetShutter() = 0;
    virtual LONG GetLaserStatus() = 0;
    virtual void SetLaserOn(LONG state) = 0;
    virtual double GetPower() = 0;
    virtual LONG GetWavelengthMin() = 0;
    virtual LONG GetWavelengthMax() = 0;
    virtual LONG GetWavelength() = 0;
    virtual void SetWavelength(LONG nanometres) = 0;
    virtual bool GetLaserFlag() = 0;
};
