#pragma once
// How a scan-head motor comes to rest as its driver starts: the state is asked again while the motor
// moves, but never longer than a minute, so that a motor that keeps reporting movement ends the
// start-up like one that stays in error.

#include "drivers/scanhead/Hadrel2Clock.h"
#include "platform/wintypes.h"

#include <functional>

namespace scanhead {

constexpr std::chrono::milliseconds kMotorStatePollInterval{200};
constexpr std::chrono::seconds kMotorStartUpTimeout{60};

// The last state read: above 0 only when the motor still moved at the end of the minute.
LONG WaitWhileMotorMoves(const std::function<LONG()>& motorState, IHadrel2Clock& clock);

} // namespace scanhead
