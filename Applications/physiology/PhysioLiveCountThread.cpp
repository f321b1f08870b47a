#include "Applications/physiology/PhysioLiveCountThread.h"

#include "platform/ThreadPriority.h"

#include <algorithm>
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

void CFramePace::See(double lastFrameEnd, DWORD frames) {
    if (frames < m_read.frames || lastFrameEnd < m_read.seconds)
        *this = {};
    m_read = {lastFrameEnd, frames};
    if (frames <= m_after)
        return;
    if (m_first.frames == 0)
        m_first = m_read;
    if (frames > m_last.frames)
        m_last = m_read;
}

void CFramePace::StartAfter(DWORD frames) {
    m_after = frames;
    if (m_first.frames <= frames)
        m_first = m_last.frames > frames ? m_last : SSeen{};
    if (m_last.frames <= frames)
        m_last = {};
}

double CFramePace::Interval() const {
    return m_last.frames > m_first.frames
               ? (m_last.seconds - m_first.seconds) / double(m_last.frames - m_first.frames)
               : 0.0;
}

CPhysioLiveCountThread::CPhysioLiveCountThread(QLabel* clock, QLabel* frames, Source source,
                                               std::shared_ptr<platform::GuiQueue> queue, QLabel* note)
    : CThread(false, "PhysioLiveCount"), m_clock(clock), m_frames(frames), m_note(note),
      m_source(std::move(source)), m_queue(std::move(queue)) {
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

void CPhysioLiveCountThread::SpaceFramesAfter(DWORD frames, double interval) {
    std::lock_guard lock(m_spacingLock);
    m_spacing = {m_spacing.number + 1, frames, interval};
}

CPhysioLiveCountThread::SSpacing CPhysioLiveCountThread::TakeSpacing() const {
    std::lock_guard lock(m_spacingLock);
    return m_spacing;
}

void CPhysioLiveCountThread::SetCounting(bool on) {
    m_counting = on;
    if (on)
        m_run.Set();
    else
        m_run.Reset();
}

DWORD CPhysioLiveCountThread::Run() {
    platform::SetCurrentThreadIdlePriority();
    CFramePace pace;
    unsigned spacingTaken = 0;
    while (m_run.WaitUnless([this] { return m_stop.load(); })) {
        SReading reading;
        if (m_source && m_queue && m_source(reading)) {
            const SSpacing spacing = TakeSpacing();
            if (spacing.number != spacingTaken) {
                spacingTaken = spacing.number;
                pace.StartAfter(spacing.after);
            }
            pace.See(reading.lastFrameEnd, reading.frames);
            m_queue->Post(
                kDisplayMessage,
                [this, seconds = reading.seconds, count = FrameText(reading.frames),
                 note = PaceNote(pace.Interval(), spacing.interval)] {
                    // Read at idle priority, it may come after the run's end was shown.
                    if (!m_counting)
                        return;
                    m_runningSeconds = seconds;
                    Show(seconds, count);
                    if (m_note)
                        m_note->setText(QString::fromStdWString(note.Str()));
                },
                this);
        }
        if (WaitForStop(kPeriodMs) || m_stop)
            break;
    }
    return 0;
}

void CPhysioLiveCountThread::Display(DWORD frames, double seconds) {
    Show(std::max(seconds, m_runningSeconds), FrameText(frames));
    if (m_note)
        m_note->clear();
}

void CPhysioLiveCountThread::Show(double seconds, const CString& frames) {
    if (m_clock)
        m_clock->setText(QString::fromStdWString(FormatClock(seconds).Str()));
    if (m_frames)
        m_frames->setText(QString::fromStdWString(frames.Str()));
}

CString CPhysioLiveCountThread::PaceNote(double measured, double asked) {
    // Slower by less than a quarter of a second, or by less than a tenth of the interval, is keeping to it.
    if (!(asked > 0.0) || measured <= asked + std::max(0.25, asked / 10))
        return CString();
    char text[96];
    std::snprintf(text, sizeof text, "Frames come every %.1f s, not every %.1f s: the scan needs longer.",
                  measured, asked);
    return CString::FromUtf8(text);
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
