#pragma once
// The main program's worker-thread base: a derived class supplies Run, Start runs it on a thread of its
// own named "CThread" (or the name the derived class gives), and the object waits a bounded time for the body
// when it goes.
//
// A thread is never terminated from outside. Instead every body is asked to stop (IsStopRequested,
// WaitForStop) before the object waits for it. A derived class whose Run uses its own members calls
// StopAndWait first thing in its destructor, so that its members outlive the body; the base destructor
// does the same for bodies that use only the base. A body that misses the 3000 ms is logged and waited
// for until it ends: the object is never freed under a running body.

#include "platform/wintypes.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class CThread {
public:
    using ThreadHandle = std::thread::native_handle_type;
    static constexpr DWORD kDestroyWaitMs = 3000;

    explicit CThread(bool bAutoDelete, std::string name = "CThread");
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    virtual ~CThread();

    // Starts Run on a new thread and returns its handle (0 when no thread could be made). A restart
    // first waits for the previous body, which must have ended or been asked to stop.
    ThreadHandle Start();

    // Run's result once the body has returned.
    std::optional<DWORD> GetExitCode() const;
    bool IsRunning() const;

protected:
    // The body; its result is the thread's exit code.
    virtual DWORD Run() = 0;

    bool IsStopRequested() const;
    // Sleeps up to the time and wakes at once on a stop request; true when stop was requested.
    bool WaitForStop(DWORD milliseconds) const;
    // Asks the body to stop and waits up to kDestroyWaitMs for it; a body that is late is logged and
    // then waited for without bound. Returns false when it was late. Call it from the derived
    // destructor before any member that Run uses goes.
    bool StopAndWait();

private:
    static void ThreadProc(CThread* self);
    void JoinPrevious();

    bool m_bWaitOnDestroy = true;
    const bool m_bAutoDelete;
    const std::string m_name;
    std::thread m_thread;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_started = false;
    bool m_running = false;
    bool m_stopRequested = false;
    std::optional<DWORD> m_exitCode;
};
