#pragma once
// Scoped hold of a critical section (a re-entrant mutex), the way the store's classes guard their state.

#include "store/base/VessamoExport.h"

#include <mutex>

namespace KetraVessamo {

using CriticalSection = std::recursive_mutex;

class VESSAMO_BASE_API CThreadLock {
public:
    explicit CThreadLock(CriticalSection& section, bool lockNow = true);
    // Holds the same section, entered when the source holds it.
    CThreadLock(const CThreadLock& other);
    CThreadLock& operator=(const CThreadLock&) = delete;
    ~CThreadLock();

    void Lock();
    void Unlock();

private:
    CriticalSection& m_section;
    bool m_entered = false;
};

} // namespace KetraVessamo
