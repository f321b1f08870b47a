/*
 * Runs a caller's function on one worker thread, a fixed delay after a wake. Each turn waits on
 * the event m_wake, clears it, then waits out the delay on the condition variable m_stopped, whose
 * flag m_stop is guarded by m_lock. Stop therefore signals both, and Start rearms both before it
 * creates the thread.
 */
#include "devices/logical/ZWideUpdate.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"

CZWideUpdate::CZWideUpdate(std::shared_ptr<CPollClock> clock) : m_clock(std::move(clock)) {}

CZWideUpdate::~CZWideUpdate() {
    Stop();
}

void CZWideUpdate::Start(std::function<void()> refresh) {
    if (IsRunning())
        return;
    m_refresh = std::move(refresh);
    {
        std::lock_guard lock(m_lock);
        m_stop = false;
    }
    // The last Stop may have left the event set; a restarted worker would then run a refresh
    // nobody asked for.
    m_wake.Reset();
    platform::ManualResetEvent named;
    m_worker = std::thread([this, &named] {
        platform::SetThreadName("Mic_ZWideUpdate");
        platform::SetCurrentThreadIdlePriority();
        named.Set();
        Run();
    });
    named.Wait();
}

void CZWideUpdate::Wake() {
    m_wake.Set();
}

void CZWideUpdate::Stop() {
    if (!IsRunning())
        return;
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_stopped.notify_all();
    m_wake.Set();
    m_worker.join();
}

bool CZWideUpdate::IsStopRequested() {
    std::lock_guard lock(m_lock);
    return m_stop;
}

bool CZWideUpdate::WaitOutDelay() {
    std::unique_lock lock(m_lock);
    const CPollClock::Milliseconds until = m_clock->Now() + kRefreshDelay;
    while (!m_stop && m_clock->Now() < until)
        m_clock->WaitUntil(lock, m_stopped, until);
    return !m_stop;
}

void CZWideUpdate::Run() {
    for (;;) {
        m_wake.Wait();
        // Cleared before the delay, so a wake during the delay or the refresh sets the event again
        // and earns another turn.
        m_wake.Reset();
        if (IsStopRequested() || !WaitOutDelay())
            return;
        try {
            m_refresh();
        } catch (const CLErrorPtr&) {
            // Already in the error list; the next turn tries again.
        } catch (const std::exception& error) {
            CLMessageManager::GetInstance()->AddGenericError(CString::FromUtf8(error.what()),
                                                             L"MicroscopeStand", __LINE__);
        }
    }
}
