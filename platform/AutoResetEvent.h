#pragma once
// An auto-reset event: a set releases one waiter and is used up by it. A signal that arrives while
// nobody waits is kept until the next wait takes it.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class AutoResetEvent {
public:
    explicit AutoResetEvent(bool initiallySet = false) : m_set(initiallySet) {}
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Returns once the event is set, and clears it.
    void Wait();
    // False, leaving the event as it was, when the time ran out before the event was set.
    bool WaitFor(std::chrono::milliseconds timeout);

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_set;
};

} // namespace platform
