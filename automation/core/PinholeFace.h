#pragma once
// What the pinhole knob handler needs of the pinhole model. Positions are in device units.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class CObjective;

class CPinholeFace {
public:
    virtual bool IsAvailable() const = 0;
    virtual LONG GetPinholeDevMin() const = 0;
    virtual LONG GetPinholeDevMax() const = 0;
    virtual LONG GetPinholeDevSpan() const = 0;
    virtual LONG GetPinholePosition() const = 0;
    virtual void SetPinholePosition(LONG position, bool publish) = 0;
    virtual void SetPosition(LONG position) = 0;
    // Metres when the unit is "m".
    virtual double ToPhysical(LONG position) const = 0;
    virtual LONG FromPhysical(double value) const = 0;
    virtual double ToAiryUnits(LONG position, const CObjective* objective) const = 0;
    // "m" or "P AU".
    virtual CString GetUnitText() const = 0;

protected:
    ~CPinholeFace() = default;
};
