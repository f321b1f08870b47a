#include "store/base/ThreadLock.h"

namespace KetraVessamo {

CThreadLock::CThreadLock(CriticalSection& section, bool lockNow) : m_section(section) {
    if (lockNow)
        Lock();
}

CThreadLock::CThreadLock(const CThreadLock& other) : m_section(other.m_section) {
    if (other.m_entered)
        Lock();
}

CThreadLock::~CThreadLock() {
    Unlock();
}

void CThreadLock::Lock() {
    if (!m_entered) {
        m_section.lock();
        m_entered = true;
    }
}

void CThreadLock::Unlock() {
    if (m_entered) {
        m_entered = false;
        m_section.unlock();
    }
}

} // namespace KetraVessamo
