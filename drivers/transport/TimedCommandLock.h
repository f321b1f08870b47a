#pragma once
// The lock that makes each command exchange of a serial device atomic against the other threads that
// talk to the same device (callers and the hardware poller): re-entrant for its holder, and taken
// within a time, so that a device stuck in one exchange fails the others with an error instead of
// blocking them for ever.

#include "foundation/LMessageManager.h"

#include <chrono>
#include <mutex>

class CTimedCommandLock {
public:
    using Milliseconds = std::chrono::milliseconds;
    static constexpr Milliseconds kDefaultTimeout{30000};

    // Held until the returned guard ends; 0x20002212 (critical) naming the device when not had in time.
    std::unique_lock<std::recursive_timed_mutex> Take(const CString& deviceName, const wchar_t* unit) {
        std::unique_lock held(m_mutex, std::defer_lock);
        if (!held.try_lock_for(m_timeout))
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorCritical(E_PHD_LOCKTIMEOUT, unit, __LINE__)
                                 ->AddParam(deviceName));
        return held;
    }
    void SetTimeout(Milliseconds timeout) { m_timeout = timeout; }

private:
    std::recursive_timed_mutex m_mutex;
    Milliseconds m_timeout = kDefaultTimeout;
};
