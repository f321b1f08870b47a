#include "drivers/scanhead/MotorStartUp.h"

namespace scanhead {

LONG WaitWhileMotorMoves(const std::function<LONG()>& motorState, IHadrel2Clock& clock) {
    const auto deadline = clock.Now() + kMotorStartUpTimeout;
    LONG state = motorState();
    while (state > 0 && clock.Now() < deadline) {
        clock.SleepFor(kMotorStatePollInterval);
        state = motorState();
    }
    return state;
}

} // namespace scanhead
