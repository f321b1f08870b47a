#pragma once
// The wait of a motorised device for its motor to come to rest: asks IsMotorReady(0) at a fixed
// interval a bounded number of times. The pauses between the questions end at once when another
// thread interrupts the wait (a device being shut down), so no caller hangs on a motor.

#include "drivers/transport/core/MotorState.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

class CMotorReadyWait {
public:
    // True as soon as the motor answers ready; false after the last refusal or once interrupted.
    bool Wait(CMotorState& motor, int questions, std::chrono::milliseconds interval) {
        const unsigned start = Interruptions();
        for (int question = 1;; ++question) {
            if (motor.IsMotorReady(0))
                return true;
            if (question >= questions)
                return false;
            std::unique_lock lock(m_mutex);
            if (m_changed.wait_for(lock, interval, [&] { return m_nInterruptions != start; }))
                return false;
        }
    }

    // Ends the waits in progress; a wait that begins later is not affected.
    void Interrupt() {
        {
            std::lock_guard lock(m_mutex);
            ++m_nInterruptions;
        }
        m_changed.notify_all();
    }

private:
    unsigned Interruptions() {
        std::lock_guard lock(m_mutex);
        return m_nInterruptions;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    unsigned m_nInterruptions = 0;
};
