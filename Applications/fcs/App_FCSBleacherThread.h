#pragma once
// The FCS measurement thread: it runs the bleacher over its bleach ROIs with the AOTF trigger output
// line 7, an optional trigger input line and the calibrated pixel offset, then posts TM_Fcs to the GUI
// thread. Start and Stop are called on the GUI thread; Stop's wait serves the GUI thread's queue.

#include "automation/core/Thread.h"
#include "platform/wintypes.h"

#include <condition_variable>
#include <mutex>

class CApp_FCSBleacherThread : public CThread {
public:
    static constexpr LONG kAotfTriggerLine = 7;
    static constexpr LONG kWatchPeriod = 100;
    static constexpr DWORD kRestartWaitMs = 100;

    CApp_FCSBleacherThread();
    ~CApp_FCSBleacherThread() override;

    bool IsBusy() const;
    void SetBusy(bool busy);
    // False while busy, or when the previous run does not end within 100 ms.
    bool Start(LONG triggerInputLine, double pixelOffsetX, double pixelOffsetY);
    // Aborts a running bleach and waits for the run's end (at most the thread's destroy wait),
    // serving the GUI thread's queue meanwhile. True.
    bool Stop();

    LONG GetTriggerInputLine() const { return m_triggerInputLine; }

protected:
    DWORD Run() override;

private:
    // Waits until no body runs, serving the GUI queue when called on its thread and, when aborting,
    // asking the bleacher to stop; false on timeout.
    bool WaitForEnd(DWORD milliseconds, bool aborting);

    mutable std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_busy = false;
    bool m_running = false;
    ThreadHandle m_handle{};
    LONG m_triggerInputLine = -1;
    double m_pixelOffsetX = 0.0;
    double m_pixelOffsetY = 0.0;
};
