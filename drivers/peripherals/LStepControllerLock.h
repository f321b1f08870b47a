#pragma once
// The lock that serialises a stage controller's library calls between callers and the move thread:
// re-entrant for its owner, taken within a time, and let go a little after each call so that a waiting
// thread gets its turn between two calls of a busy one.

#include <chrono>
#include <mutex>
#include <thread>

class CLStepControllerLock {
public:
    bool TryLockFor(std::chrono::milliseconds timeout) { return m_mutex.try_lock_for(timeout); }
    void UnlockAfter(std::chrono::milliseconds delay) {
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        m_mutex.unlock();
    }

private:
    std::recursive_timed_mutex m_mutex;
};
