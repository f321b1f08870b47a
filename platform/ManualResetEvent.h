#pragma once
// A manual-reset event: once set it stays set, releasing every waiter, until it is reset. A signal that
// arrives while nobody waits is kept, so a waiter that comes later still sees it.

#include <chrono>
#include <condition_variable>
#include <functional>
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
    // Waits until the event is set or interrupted() holds, checked again on every Wake; true when set
    // and not interrupted.
    bool WaitUnless(const std::function<bool()>& interrupted) const;
    // Lets every waiter check its stop condition again.
    void Wake();

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_set;
};

} // namespace platform
