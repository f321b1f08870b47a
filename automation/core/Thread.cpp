#include "automation/core/Thread.h"

#include "foundation/LMessageManager.h"
#include "platform/ThreadName.h"
#include "platform/gui_queue/ServingWait.h"

#include <chrono>
#include <system_error>
#include <utility>

CThread::CThread(bool bAutoDelete, std::string name) : m_bAutoDelete(bAutoDelete), m_name(std::move(name)) {}

CThread::~CThread() {
    std::unique_lock lock(m_lock);
    const bool wait = m_bWaitOnDestroy;
    lock.unlock();
    if (wait)
        StopAndWait();
    else if (m_thread.joinable())
        m_thread.detach(); // the self-deleting body is destroying its own object on its own thread
}

CThread::ThreadHandle CThread::Start() {
    JoinPrevious();
    std::unique_lock lock(m_lock);
    m_started = false;
    m_running = true;
    m_stopRequested = false;
    m_exitCode.reset();
    try {
        m_thread = std::thread(&CThread::ThreadProc, this);
    } catch (const std::system_error&) {
        m_running = false;
        return ThreadHandle{};
    }
    const ThreadHandle handle = m_thread.native_handle();
    // The thread waits for this gate, so a self-deleting body cannot free the object before Start is done.
    m_started = true;
    m_changed.notify_all();
    return handle;
}

void CThread::ThreadProc(CThread* self) {
    {
        std::unique_lock lock(self->m_lock);
        self->m_changed.wait(lock, [self] { return self->m_started; });
    }
    platform::SetThreadName(self->m_name);
    const DWORD result = self->Run();
    std::unique_lock lock(self->m_lock);
    self->m_exitCode = result;
    self->m_running = false;
    if (self->m_bAutoDelete) {
        // The destructor now runs on this very thread and must not wait for its own end.
        self->m_bWaitOnDestroy = false;
        lock.unlock();
        delete self;
        return;
    }
    self->m_changed.notify_all();
}

void CThread::JoinPrevious() {
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<DWORD> CThread::GetExitCode() const {
    std::lock_guard lock(m_lock);
    return m_exitCode;
}

bool CThread::IsRunning() const {
    std::lock_guard lock(m_lock);
    return m_running;
}

bool CThread::IsStopRequested() const {
    std::lock_guard lock(m_lock);
    return m_stopRequested;
}

bool CThread::WaitForStop(DWORD milliseconds) const {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [this] { return m_stopRequested; });
}

bool CThread::StopAndWait() {
    {
        std::unique_lock lock(m_lock);
        if (!m_bWaitOnDestroy || std::this_thread::get_id() == m_thread.get_id())
            return true;
        m_stopRequested = true;
        m_changed.notify_all();
    }
    const auto ended = [this] { return !m_running; };
    // Up to the limit (max: without bound); true when the body has returned. The GUI thread runs what
    // the body sends it meanwhile (a decoupled delivery, a box): the body waits for that before it ends.
    const auto waitForEnd = [&](std::chrono::milliseconds limit) {
        std::unique_lock lock(m_lock);
        return platform::WaitServingGuiSends(lock, m_changed, ended, limit);
    };
    const bool inTime = waitForEnd(std::chrono::milliseconds(kDestroyWaitMs));
    if (!inTime) {
        CLMessageManager::GetInstance()->AddGenericError(
            L"A worker thread did not end within 3000 ms; waiting for it to end", __FILE__, __LINE__);
        waitForEnd(std::chrono::milliseconds::max());
    }
    JoinPrevious();
    return inTime;
}
