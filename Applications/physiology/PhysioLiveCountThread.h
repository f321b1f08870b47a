#pragma once
// The live clock and frame count of a physiology form: a worker at idle priority that, about ten times a
// second while its owner lets it count, asks its source for the running job's time and frame count and
// hands both texts to the GUI thread, which writes them into the form's two fields. It is woken and
// joined when it goes, never terminated.

#include "automation/core/Thread.h"
#include "platform/ManualResetEvent.h"
#include "platform/classlib/CString.h"
#include "platform/gui_queue/GuiQueue.h"

#include <QLabel>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class CPhysioLiveCountThread : public CThread {
public:
    // Called on the worker: false while no job runs, and nothing is written then.
    using Source = std::function<bool(double& seconds, DWORD& frames)>;
    static constexpr DWORD kPeriodMs = 100;

    // Starts the worker, which waits until counting is switched on. Without the GUI queue nothing the
    // worker reads is shown.
    CPhysioLiveCountThread(QLabel* clock, QLabel* frames, Source source,
                           std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main());
    ~CPhysioLiveCountThread() override;

    void SetCounting(bool on);
    // Ends the worker of every live count in the process and waits for each: the exit path's step before
    // the instrument they read goes, while their forms stay. A stopped count counts no more.
    static void StopAll();
    // GUI thread: both fields at once.
    void Display(DWORD frames, double seconds);
    // Elapsed seconds as hours, minutes, seconds and hundredths (truncated): "hh:mm:ss:cc".
    static CString FormatClock(double seconds);

protected:
    DWORD Run() override;

private:
    void Show(const CString& clock, const CString& frames);
    void Stop();

    QPointer<QLabel> m_clock;
    QPointer<QLabel> m_frames;
    Source m_source;
    std::shared_ptr<platform::GuiQueue> m_queue;
    platform::ManualResetEvent m_run;
    std::atomic<bool> m_stop{false};
};
