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

// Waits while the motor moves and runs the reference movement of a motor that needs one (state -1);
// false when the motor still moves at the end of the wait or is in error afterwards.
bool BringMotorToRest(const std::function<LONG()>& motorState, const std::function<void()>& runHome,
                      IHadrel2Clock& clock);

enum class EMotorStart {
    // Waits, references when needed; a motor still in error is a critical error and sets the flag.
    Critical,
    // The same, but a motor still in error is only a warning.
    Warning,
    // Runs the reference movement, nothing else.
    AlwaysHome,
};

// A driver's start-up of its motor; true when the driver must set its error flag.
bool StartMotor(EMotorStart start, const std::function<LONG()>& motorState,
                const std::function<void()>& runHome, IHadrel2Clock& clock, const CString& device,
                const wchar_t* unit);

// StartMotor through the driver's own state query and reference movement (RunHome).
template <class Driver>
bool StartDriverMotor(Driver& driver, EMotorStart start, IHadrel2Clock& clock, const wchar_t* unit) {
    return StartMotor(
        start, [&] { return driver.GetMotorState(); }, [&] { driver.RunHome(); }, clock, driver.GetName(),
        unit);
}

// 0x20002225 naming the device: critical, in a box captioned "Critical Quorvel Error", or a warning
// in the message list only.
void ReportMotorInitError(const CString& device, const wchar_t* unit, int line, bool critical);

} // namespace scanhead
