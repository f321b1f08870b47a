#pragma once
// The scan speeds a generation-2 Hadrel2 controller offers, asked of it at start-up. The speeds near
// 220, 400, 950, 4000 and 8000 lines per second become the numbered speeds 1 to 5; the resonant one
// (number 4) takes the galvanometer frequency the controller measured.

#include "devices/logical/DiscreteSpeed.h"
#include "drivers/scanhead/Hadrel2Flash.h"

namespace hadrel2 {

// The scan-head kind whose high speed needs the X-blanking block of 1400.
constexpr LONG kHighSpeedHeadKind = 2;

// Replaces the list; answers the default speed.
LONG RebuildSpeedList(const CHadrel2CommandChannel& channel, const CHadrel2Flash& flash, LONG scanHeadKind,
                      CDiscreteSpeedArray& speeds);

} // namespace hadrel2
