#pragma once
// The focus-knob step table of the serial focus drives: decades of "µm per turn" from the drive's
// step size (metres per device unit), an "others" entry and an "Automatic" entry whose steps follow the
// drive's speed stage. The drives that count in 1 µm or 0.1 µm units divide the automatic steps, so
// that a turn moves about as far on each.

#include "devices/logical/PanelBoxSelectivityArray.h"

class CFocusKnobTable {
public:
    static constexpr LONG kMinSteps = 1;
    static constexpr LONG kMaxSteps = 10000;
    static constexpr LONG kDefaultSteps = 10;
    static constexpr LONG kDefaultSpeedStage = 2;

    // Rebuilds the table for the step size. A step size that is not finite and above 0 leaves the
    // table as it is (false): it would give the knob infinite or negative steps.
    static bool Fill(CPanelBoxSelectivityArray& table, double stepSize);
    // Renames the last "Automatic" entry for the stage (4 is "SC") and sets its steps; a table without
    // one stays as it is.
    static void SetSpeedStage(CPanelBoxSelectivityArray& table, double stepSize, LONG stage);

private:
    // Device units per metre, truncated: 1000000, 10000000 and 100000000 are the drives' usual ones.
    static LONG UnitsPerMetre(double stepSize);
};
