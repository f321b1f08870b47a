#pragma once
// A named mutex with the semantics of the Windows one: owned by a thread, recursive for its owner,
// shared by every process of the user that opens the same name, and released when its owner dies (a
// thread that ends holding it abandons it: the next wait of another thread reports WAIT_ABANDONED).
// The name lives in the per-user runtime folder as a lock file (0600); across processes the lock is
// flock on that file, inside one process a recursive mutex per name.

#include "platform/wintypes.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD INFINITE = 0xFFFFFFFF;

namespace platform {

class NamedMutex {
public:
    // Creates or opens the mutex of that name; check IsValid (errno tells why it failed).
    explicit NamedMutex(std::wstring_view name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool IsValid() const;
    const std::wstring& Name() const { return m_name; }

    // WAIT_OBJECT_0 when owned, WAIT_ABANDONED when owned after a thread of this process ended holding
    // it, WAIT_TIMEOUT when the time ran out, WAIT_FAILED on failure.
    DWORD Wait(DWORD milliseconds = INFINITE);
    // False when the calling thread does not own the mutex.
    bool Release();

private:
    struct Shared;
    std::wstring m_name;
    std::shared_ptr<Shared> m_shared;
};

// True for the results of Wait that leave the caller owning the mutex.
inline bool IsOwned(DWORD waitResult) {
    return waitResult == WAIT_OBJECT_0 || waitResult == WAIT_ABANDONED;
}

// Holds a named mutex for a scope.
class NamedMutexLock {
public:
    explicit NamedMutexLock(NamedMutex& mutex) : m_mutex(mutex), m_owned(IsOwned(mutex.Wait())) {}
    ~NamedMutexLock() {
        if (m_owned)
            m_mutex.Release();
    }
    NamedMutexLock(const NamedMutexLock&) = delete;
    NamedMutexLock& operator=(const NamedMutexLock&) = delete;
    bool Owned() const { return m_owned; }

private:
    NamedMutex& m_mutex;
    bool m_owned;
};

} // namespace platform
