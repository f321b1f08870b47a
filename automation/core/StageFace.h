#pragma once
// What the stage knob handlers need of the stage model: the unit in which it shows positions.

#include "platform/classlib/CString.h"

class CStageFace {
public:
    virtual CString GetUnitText() const = 0;
    // Positions in the stage's physical unit times this factor are in the unit of GetUnitText.
    virtual double GetUnitFactor() const = 0;

protected:
    ~CStageFace() = default;
};
