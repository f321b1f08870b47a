#include "Applications/physiology/PhysioLiveCountThread.h"

#include "platform/ThreadPriority.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace {

constexpr UINT kDisplayMessage = WM_USER + 0x2296;

CString FrameText(DWORD frames) {
    return CString::FromUtf8(std::to_string(frames));
}

// The live counts of the process, for the exit path to stop. Never destroyed: a count may go after the
// statics at the end of the process. The lock is taken again by a count that goes while the GUI thread,
// waiting for another to end, runs what a worker sends it.
struct SLiveCounts {
    std::recursive_mutex lock;
    std::set<CPhysioLiveCountThread*> counts;
};

SLiveCounts& LiveCounts() {
    static SLiveCounts& live = *new SLiveCounts;
    return live;
}

} // namespace

CPhysioLiveCountThread::CPhysioLiveCountThread(QLabel* clock, QLabel* frames, Source source,
                                               std::shared_ptr<platform::GuiQueue> queue)
    : CThread(false, "PhysioLiveCount"), m_clock(clock), m_frames(frames), m_source(std::move(source)),
      m_queue(std::move(queue)) {
    Start();
    std::lock_guard lock(LiveCounts().lock);
    LiveCounts().counts.insert(this);
}

CPhysioLiveCountThread::~CPhysioLiveCountThread() {
    {
        std::lock_guard lock(LiveCounts().lock);
        LiveCounts().counts.erase(this);
    }
    Stop();
    // What the worker posted and the GUI thread has not run yet goes with it.
    if (m_queue)
        m_queue->Discard(this);
}

void CPhysioLiveCountThread::StopAll() {
    SLiveCounts& live = LiveCounts();
    std::lock_guard lock(live.lock);
    const std::set<CPhysioLiveCountThread*> counts = live.counts;
    for (CPhysioLiveCountThread* count : counts)
        if (live.counts.contains(count))
            count->Stop();
}

void CPhysioLiveCountThread::Stop() {
    m_stop = true;
    m_run.Wake();
    StopAndWait();
}

void CPhysioLiveCountThread::SetCounting(bool on) {
    if (on)
        m_run.Set();
    else
        m_run.Reset();
}

DWORD CPhysioLiveCountThread::Run() {
    platform::SetCurrentThreadIdlePriority();
    while (m_run.WaitUnless([this] { return m_stop.load(); })) {
        double seconds = 0.0;
        DWORD frames = 0;
        if (m_source && m_queue && m_source(seconds, frames))
            m_queue->Post(
                kDisplayMessage,
                [this, clock = FormatClock(seconds), count = FrameText(frames)] { Show(clock, count); },
                this);
        if (WaitForStop(kPeriodMs) || m_stop)
            break;
    }
    return 0;
}

void CPhysioLiveCountThread::Display(DWORD frames, double seconds) {
    Show(FormatClock(seconds), FrameText(frames));
}

void CPhysioLiveCountThread::Show(const CString& clock, const CString& frames) {
    if (m_clock)
        m_clock->setText(QString::fromStdWString(clock.Str()));
    if (m_frames)
        m_frames->setText(QString::fromStdWString(frames.Str()));
}

CString CPhysioLiveCountThread::FormatClock(double seconds) {
    const double positive = seconds > 0.0 ? seconds : 0.0;
    const auto whole = static_cast<long long>(positive);
    const auto hundredths = static_cast<long long>((positive - double(whole)) * 100.0);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld", whole / 3600, whole % 3600 / 60,
                  whole % 60, hundredths);
    return CString::FromUtf8(text);
}
