#include "store/base/Thread.h"

#include "platform/ThreadName.h"

#include <system_error>

namespace KetraVessamo {

CThread::CThread(bool deleteOnEnd) : m_deleteOnEnd(deleteOnEnd) {}

CThread::~CThread() {
    if (!m_deleteOnEnd)
        Join();
}

bool CThread::createThread(std::string_view name) {
    std::unique_lock guard(m_lock);
    if (m_running || !JoinEnded(guard))
        return false;
    m_running = true;
    try {
        std::thread thread(&CThread::ThreadRoutine, this, std::string(name));
        m_threadId = thread.get_id();
        if (m_deleteOnEnd)
            thread.detach();
        else
            m_thread = std::move(thread);
    } catch (const std::system_error&) {
        m_running = false;
        return false;
    }
    return true;
}

void CThread::ThreadRoutine(std::string name) {
    platform::SetThreadName(name);
    {
        // Waits for createThread to finish with the object.
        std::lock_guard guard(m_lock);
    }
    const DWORD exitCode = Run();
    if (m_deleteOnEnd) {
        delete this;
        return;
    }
    std::lock_guard guard(m_lock);
    m_exitCode = exitCode;
    m_running = false;
    m_ended.notify_all();
}

bool CThread::IsRunning() const {
    std::lock_guard guard(m_lock);
    return m_running;
}

bool CThread::WaitForEnd(std::chrono::milliseconds timeout) {
    std::unique_lock guard(m_lock);
    if (!m_ended.wait_for(guard, timeout, [this] { return !m_running; }))
        return false;
    return JoinEnded(guard);
}

bool CThread::Join() {
    std::unique_lock guard(m_lock);
    if (m_running && m_threadId == std::this_thread::get_id())
        return false;
    m_ended.wait(guard, [this] { return !m_running; });
    return JoinEnded(guard);
}

bool CThread::JoinEnded(std::unique_lock<std::mutex>& guard) {
    // The thread has left the lock for good; joining only waits for it to return.
    if (m_thread.joinable() && !m_running) {
        std::thread ended = std::move(m_thread);
        guard.unlock();
        ended.join();
        guard.lock();
    }
    return !m_running;
}

std::thread::id CThread::GetThreadId() const {
    std::lock_guard guard(m_lock);
    return m_threadId;
}

DWORD CThread::GetExitCode() const {
    std::lock_guard guard(m_lock);
    return m_exitCode;
}

} // namespace KetraVessamo
