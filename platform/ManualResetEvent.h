#pragma once
// A manual-reset event: once set it stays set, releasing every waiter, until it is reset. A signal that
// arrives while nobody waits is kept, so a waiter that comes later still sees it.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false) : m_set(initiallySet) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Returns once the event is set; it stays set.
    void Wait() const;
    // False when the time ran out before the event was set.
    bool WaitFor(std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_set;
};

} // namespace platform
