#pragma once
// The wait for the motors behind a Hadrel2 controller to come to rest: "mbusy" answers a positive
// number while one moves.

#include "drivers/scanhead/Hadrel2Clock.h"
#include "drivers/scanhead/Hadrel2CommandChannel.h"

namespace hadrel2 {

constexpr std::chrono::milliseconds kMotorPollInterval{100};
constexpr std::chrono::seconds kMotorIdleTimeout{60};

// Asks every 100 ms; a motor still busy after 60 s fails with the time-out error from the unit.
void WaitMotorsIdle(const CHadrel2CommandChannel& channel, IHadrel2Clock& clock,
                    const wchar_t* unit = L"DrvHadrel2ControllerV2");

} // namespace hadrel2
