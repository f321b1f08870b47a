#pragma once
// Worker-thread base of the store: a derived class supplies Run. A self-deleting thread deletes its
// object when Run returns; any other is joined. A thread is never ended from outside: a derived class
// whose Run waits must wake it and call Join in its own destructor, before its members go.

#include "platform/wintypes.h"
#include "store/base/VessamoExport.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace KetraVessamo {

class VESSAMO_BASE_API CThread {
public:
    explicit CThread(bool deleteOnEnd = true);
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    // Joins a thread still running (never a self-deleting one, which ends by deleting itself).
    virtual ~CThread();

    // Starts Run on a new thread with the given name; false when it cannot be started or a thread of
    // this object still runs. A self-deleting object must not be touched once this returned true.
    bool createThread(std::string_view name = "VeskThread");

    bool IsRunning() const;
    // Waits up to the time-out for the thread to end and joins it; true when no thread runs any more.
    bool WaitForEnd(std::chrono::milliseconds timeout);
    // Waits without a time limit; false when called from the thread itself.
    bool Join();
    std::thread::id GetThreadId() const;
    // Run's result once a non-self-deleting thread has ended.
    DWORD GetExitCode() const;

protected:
    virtual DWORD Run() = 0;

private:
    void ThreadRoutine(std::string name);
    bool JoinEnded(std::unique_lock<std::mutex>& guard);

    mutable std::mutex m_lock;
    std::condition_variable m_ended;
    const bool m_deleteOnEnd;
    bool m_running = false;
    DWORD m_exitCode = 0;
    std::thread::id m_threadId;
    std::thread m_thread;
};

} // namespace KetraVessamo
