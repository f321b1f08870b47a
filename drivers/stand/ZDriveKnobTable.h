#pragma once
// The focus knob's step table of the stand z-drives, built from the drive's step size in metres:
// decades of micrometres per turn, a user-defined size ("others") and a size the drive adjusts
// ("Automatic (S<speed>)").

#include "devices/logical/PanelBoxSelectivityArray.h"

#include <optional>

namespace zdrive {

// Empties and fills the table; the automatic entry gets the steps of speed 2.
void FillKnobTable(CPanelBoxSelectivityArray& table, double stepSize);
// The last automatic entry of the table, if any.
std::optional<LONG> AutomaticEntry(const CPanelBoxSelectivityArray& table);
// The automatic entry for the speed 0 to 4 ("Automatic (SC)" for 4; other speeds the fastest steps).
StructSelectivity AutomaticSelectivity(double stepSize, LONG speed);

} // namespace zdrive
