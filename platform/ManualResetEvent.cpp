#include "platform/ManualResetEvent.h"

namespace platform {

void ManualResetEvent::Set() {
    {
        std::lock_guard lock(m_lock);
        m_set = true;
    }
    m_changed.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard lock(m_lock);
    m_set = false;
}

bool ManualResetEvent::IsSet() const {
    std::lock_guard lock(m_lock);
    return m_set;
}

void ManualResetEvent::Wait() const {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_set; });
}

bool ManualResetEvent::WaitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, timeout, [&] { return m_set; });
}

bool ManualResetEvent::WaitUnless(const std::function<bool()>& interrupted) const {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_set || interrupted(); });
    return m_set && !interrupted();
}

void ManualResetEvent::Wake() {
    std::lock_guard lock(m_lock);
    m_changed.notify_all();
}

} // namespace platform
