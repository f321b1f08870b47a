/*
 * Polls the controller until "mbusy" is no longer positive, taking both time and pauses from the
 * given clock.
 */
#include "drivers/scanhead/Hadrel2MotorsIdle.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

namespace hadrel2 {

void WaitMotorsIdle(const CHadrel2CommandChannel& channel, IHadrel2Clock& clock, const wchar_t* unit) {
    const auto start = clock.Now();
    // An unreadable or "OK" reply gives the fallback 0 and counts as at rest. Channel errors such
    // as "BUSY" end the wait by throwing.
    while (channel.SendForLong(L"mbusy", 0) > 0) {
        if (clock.Now() - start >= kMotorIdleTimeout)
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_HW_TIMEOUT, unit, __LINE__)
                                 ->AddParam(channel.OwnerName()));
        clock.SleepFor(kMotorPollInterval);
    }
}

} // namespace hadrel2
