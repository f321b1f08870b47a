#pragma once
// What a panel-box driver (serial or USB) offers the panel box: blocking reads of the knob counts, a
// way to release a pending read, and the knob figures the knob dispatcher reads at its start.

#include "devices/framework/DrvBase.h"
#include "platform/wintypes.h"

#include <vector>

// Signed knob steps since the last read, one per knob (index 0 is knob 1); the driver sizes and fills it.
class CPanelBoxEventArray : public std::vector<LONG> {};

class IDrvPanelBoxDevice : public IDrvBase {
public:
    // Sizes the array to the number of knobs with 0 for each, then blocks until counts arrive (or
    // CancelRead) and stores them.
    virtual void ReadKnobCounts(CPanelBoxEventArray& counts) = 0;
    // Makes a pending read return.
    virtual void CancelRead() = 0;
    virtual LONG GetKnobCount() = 0;
    virtual LONG GetStepsPerTurn() = 0;
};
