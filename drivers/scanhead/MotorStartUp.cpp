/*
 * Waits out a motor's movement, homes it once if it then asks for a reference run, and turns a
 * remaining failure into a reported error or warning. StartMotor drives this sequence through the
 * caller's two callbacks, and only its critical mode can raise the caller's error flag.
 */
#include "drivers/scanhead/MotorStartUp.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

namespace scanhead {

namespace {

bool BringMotorToRest(const std::function<LONG()>& motorState, const std::function<void()>& runHome,
                      IHadrel2Clock& clock, std::chrono::milliseconds interval) {
    const LONG settled = WaitWhileMotorMoves(motorState, clock, interval);
    LONG state = settled;
    if (state == -1) {
        runHome();
        state = motorState();
    }
    // A timed-out motor fails through settled, since a state of 1 would pass the second test.
    // State -1 followed by 0 after homing succeeds; -3 fails without a homing attempt.
    return settled <= 0 && state >= 0;
}

void ReportMotorInitError(const CString& device, const wchar_t* unit, int line, bool critical) {
    CLMessageManager* messages = CLMessageManager::GetInstance();
    if (critical)
        messages->AddErrorCritical(E_PHD_MC_MOTORINITERROR, unit, line)
            ->AddParam(device)
            ->Show(L"Critical Quorvel Error");
    else
        messages->AddWarning(E_PHD_MC_MOTORINITERROR, unit, line)->AddParam(device);
}

} // namespace

LONG WaitWhileMotorMoves(const std::function<LONG()>& motorState, IHadrel2Clock& clock,
                         std::chrono::milliseconds interval) {
    const auto deadline = clock.Now() + kMotorStartUpTimeout;
    LONG state = motorState();
    // The deadline is tested before each sleep, so the wait can overrun it by about one interval;
    // a motor already at rest returns without sleeping.
    while (state > 0 && clock.Now() < deadline) {
        clock.SleepFor(interval);
        state = motorState();
    }
    return state;
}

bool StartMotor(EMotorStart start, const std::function<LONG()>& motorState,
                const std::function<void()>& runHome, IHadrel2Clock& clock, const CString& device,
                const wchar_t* unit, std::chrono::milliseconds interval) {
    if (start == EMotorStart::AlwaysHome) {
        runHome();
        return false;
    }
    if (BringMotorToRest(motorState, runHome, clock, interval))
        return false;
    const bool critical = start == EMotorStart::Critical;
    ReportMotorInitError(device, unit, __LINE__, critical);
    return critical;
}

} // namespace scanhead
