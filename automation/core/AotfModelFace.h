#pragma once
// What the layers above the AOTF automation models call of them, and of the hardware model that holds
// them: an AOTF's kind, its laser lines, their intensities in device units per value set and the
// conversion to and from the physical scale. The models implement these faces.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

class CAotfModelFace {
public:
    virtual LONG GetAotfType() = 0;
    virtual LONG GetLaserLineCount() = 0;
    virtual LONG GetLaserLineWavelength(LONG line) = 0;
    // Device units.
    virtual LONG GetLaserLineIntensity(LONG line, LONG valueSet) = 0;
    virtual LONG GetLaserLineLowIntensity(LONG line) = 0;
    virtual void SetLaserLineIntensity(LONG line, LONG value, bool publish, LONG valueSet) = 0;
    virtual void SetLaserLineLowIntensity(LONG line, LONG value, bool publish) = 0;
    virtual double DevToPhysicalIntensity(LONG value) = 0;
    virtual LONG PhysicalToDevIntensity(double value) = 0;
    virtual double GetIntensityMin() = 0;
    virtual double GetIntensityMax() = 0;
    virtual CString GetIntensityUnit() = 0;
    virtual CString GetWavelengthUnit() = 0;

protected:
    ~CAotfModelFace() = default;
};

// The hardware model's AOTF queries.
class CAotfModelsFace {
public:
    // The kinds of every AOTF model but those of kind 0 and the beam splitter (60), in model order.
    virtual void GetAotfTypes(std::vector<LONG>& types) = 0;
    // Null when no model has the kind.
    virtual CAotfModelFace* FindAotfModel(LONG type) = 0;

protected:
    ~CAotfModelsFace() = default;
};
