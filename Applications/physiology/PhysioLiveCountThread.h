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
#include <mutex>

// The pace at which a run's frames arrive, from the frame counts read one after another, each with the
// time on the run's clock that the last frame it counts ended: a count below or a time before the last
// read starts a new run. Timed by the frames' own ends, the pace does not depend on when they are read.
class CFramePace {
public:
    void See(double lastFrameEnd, DWORD frames);
    // The run spaces the frames after this count anew: only they are timed from then on. Told after
    // some of them were seen, the pace keeps the times of those it still holds.
    void StartAfter(DWORD frames);
    // The mean time between the frames seen to arrive since the run's start or the last new spacing;
    // 0 before two have.
    double Interval() const;

private:
    struct SSeen {
        double seconds = 0.0;
        DWORD frames = 0;
    };
    SSeen m_read, m_first, m_last;
    DWORD m_after = 0;
};

class CPhysioLiveCountThread : public CThread {
public:
    // The running job as the source reads it, all on the job's clock: its time, and its frames with the
    // time the last of them ended, read together.
    struct SReading {
        double seconds = 0.0;
        DWORD frames = 0;
        double lastFrameEnd = 0.0;
    };
    // Called on the worker: false while no job runs, and nothing is written then.
    using Source = std::function<bool(SReading& reading)>;
    static constexpr DWORD kPeriodMs = 100;

    // Starts the worker, which waits until counting is switched on. Without the GUI queue nothing the
    // worker reads is shown.
    // With a note label, the count says there when the frames come slower than the interval asked.
    CPhysioLiveCountThread(QLabel* clock, QLabel* frames, Source source,
                           std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main(),
                           QLabel* note = nullptr);
    ~CPhysioLiveCountThread() override;

    // GUI thread. What the worker read before counting stopped is not shown: the form's end values,
    // written when the run ends, stay.
    void SetCounting(bool on);
    // GUI thread: the running job spaces the frames after this count by the interval, in seconds (its
    // start, a change applied, a pause's end): the pace is measured over those frames and compared with it.
    void SpaceFramesAfter(DWORD frames, double interval);
    // The note for frames that come at the interval measured where the one asked was shorter; empty
    // when they keep to it.
    static CString PaceNote(double measured, double asked);
    // Ends the worker of every live count in the process and waits for each: the exit path's step before
    // the instrument they read goes, while their forms stay. A stopped count counts no more.
    static void StopAll();
    // GUI thread: both fields at once; the run's end, which the clock shows no earlier than the time it
    // last showed running: a run ends when it is stopped, after its last frame. The pace note, which
    // tells of the running frames, goes.
    void Display(DWORD frames, double seconds);
    // Elapsed seconds as hours, minutes, seconds and hundredths (truncated): "hh:mm:ss:cc".
    static CString FormatClock(double seconds);

protected:
    DWORD Run() override;

private:
    void Show(double seconds, const CString& frames);
    void Stop();

    QPointer<QLabel> m_clock;
    QPointer<QLabel> m_frames;
    QPointer<QLabel> m_note;
    // GUI thread: the time the clock last showed while the job ran.
    double m_runningSeconds = 0.0;
    // GUI thread: whether what the worker reads is shown.
    bool m_counting = false;
    struct SSpacing {
        // Counts the spacings told, for the worker to see a new one.
        unsigned number = 0;
        DWORD after = 0;
        double interval = 0.0;
    };
    SSpacing TakeSpacing() const;

    mutable std::mutex m_spacingLock;
    SSpacing m_spacing;
    Source m_source;
    std::shared_ptr<platform::GuiQueue> m_queue;
    platform::ManualResetEvent m_run;
    std::atomic<bool> m_stop{false};
};
