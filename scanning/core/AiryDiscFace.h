#pragma once
// What the scan settings ask of the airy-disc configurator, which sets the pinhole in Airy units of
// the current objective and light path. The configurator implements it; the scan settings hold it
// through their airy-disc interface, and without one answer as without a pinhole.

#include "platform/wintypes.h"

class CAiryDiscFace {
public:
    virtual ~CAiryDiscFace() = default;
    // Without applying it to the pinhole.
    virtual void SetPinholeAiry(double airy) = 0;
    virtual LONG GetPinholePosition() const = 0;
    virtual double GetPinholeAiry() const = 0;
    virtual void SetPinholePhysical(double metres) = 0;
    virtual void SetPinholeDev(LONG position) = 0;
    virtual bool HasPinhole() const = 0;
    // The diameter in metres at the current position.
    virtual double GetPinholeMetres() const = 0;
};
