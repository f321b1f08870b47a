#pragma once
// How a scan-head motor comes to rest as its driver starts: the state is asked again while the motor
// moves, but never longer than a minute, so that a motor that keeps reporting movement ends the
// start-up like one that stays in error.

#include "drivers/scanhead/Hadrel2Clock.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <functional>

namespace scanhead {

constexpr std::chrono::milliseconds kMotorStatePollInterval{200};
constexpr std::chrono::seconds kMotorStartUpTimeout{60};

// The last state read: above 0 only when the motor still moved at the end of the timeout. Waits in
// steps of the interval.
LONG WaitWhileMotorMoves(const std::function<LONG()>& motorState, IHadrel2Clock& clock,
                         std::chrono::milliseconds interval = kMotorStatePollInterval);

enum class EMotorStart {
    // Waits while the motor moves (the bound above), references a motor that needs it (state -1); a motor
    // still in error is a critical error and sets the flag.
    Critical,
    // The same, but a motor still in error is only a warning.
    Warning,
    // Runs the reference movement, nothing else.
    AlwaysHome,
};

// A driver's start-up of its motor; true when the driver must set its error flag. A motor still in
// error is reported with 0x20002225 naming the device: critical, in a box captioned "Critical Quorvel
// Error", or as a warning in the message list. The state is asked again at the interval.
bool StartMotor(EMotorStart start, const std::function<LONG()>& motorState,
                const std::function<void()>& runHome, IHadrel2Clock& clock, const CString& device,
                const wchar_t* unit, std::chrono::milliseconds interval = kMotorStatePollInterval);

// StartMotor through the driver's own state query and reference movement (RunHome).
template <class Driver>
bool StartDriverMotor(Driver& driver, EMotorStart start, IHadrel2Clock& clock, const wchar_t* unit) {
    return StartMotor(
        start, [&] { return driver.GetMotorState(); }, [&] { driver.RunHome(); }, clock, driver.GetName(),
        unit);
}

} // namespace scanhead
