/*
 * Keeps one flag under a mutex beside a condition variable: setting raises it, and a successful
 * wait lowers it before unlocking.
 */
#include "platform/AutoResetEvent.h"

namespace platform {

void AutoResetEvent::Set() {
    {
        std::lock_guard lock(m_lock);
        m_set = true;
    }
    m_changed.notify_one();
}

void AutoResetEvent::Reset() {
    std::lock_guard lock(m_lock);
    m_set = false;
}

bool AutoResetEvent::IsSet() const {
    std::lock_guard lock(m_lock);
    return m_set;
}

void AutoResetEvent::Wait() {
    std::unique_lock lock(m_lock);
    // The predicate is checked first, so an earlier signal passes at once and a spurious wakeup
    // goes back to waiting.
    m_changed.wait(lock, [&] { return m_set; });
    m_set = false;
}

bool AutoResetEvent::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_lock);
    if (!m_changed.wait_for(lock, timeout, [&] { return m_set; }))
        return false;
    m_set = false;
    return true;
}

} // namespace platform
