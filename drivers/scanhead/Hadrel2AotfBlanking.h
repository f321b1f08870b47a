#pragma once
// The AOTF blanking positions of a Hadrel2 controller, taken from the X-blanking words of the current
// speed: words 0 to 3 are the positions, words 5 and 6 the shifts that some scan-head kinds need.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <span>

namespace hadrel2 {

// The "saotfx" command; a one-way scan on a head other than kind 2 blanks only its first pair.
CString AotfBlankingCommand(std::span<const LONG, 7> words, LONG scanHeadKind, LONG xDirection,
                            bool shiftOff);

} // namespace hadrel2
