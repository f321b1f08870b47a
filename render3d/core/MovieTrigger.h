#pragma once
// The process's movie clock: one idle-priority thread that visits the registered image windows
// round-robin, has the GUI thread step the next enabled one a frame (TM_APPLOGIC_UpdateMovie naming the
// window), waits until the window says the frame is done, and then waits out the rest of the movie
// interval (CMIVState::GetMovieInterval), at least kMinimumPause.

#include "foundation/LSubscriptive.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// Names the window to step; only compared, never followed.
class TM_APPLOGIC_UpdateMovie : public CLSubscriptive {
public:
    explicit TM_APPLOGIC_UpdateMovie(const void* viewer) : m_pViewer(viewer) {}
    const void* GetViewer() const { return m_pViewer; }

private:
    const void* m_pViewer;
};

class CMovieTrigger {
public:
    // After every frame, so that one window plays at most 50 frames a second.
    static constexpr std::chrono::milliseconds kMinimumPause{20};
    // When the enabled count promised a window but none was enabled.
    static constexpr std::chrono::milliseconds kNoneFoundPause{200};

    CMovieTrigger();
    // Stops the thread.
    ~CMovieTrigger();
    CMovieTrigger(const CMovieTrigger&) = delete;
    CMovieTrigger& operator=(const CMovieTrigger&) = delete;

    // Every operation ignores a null viewer. A viewer is added disabled.
    void Add(const void* viewer);
    // Also ends a frame pending for the viewer, so that the thread goes on with the others.
    void Remove(const void* viewer);
    void SetEnabled(const void* viewer, bool enabled);
    // Releases the thread when the viewer's frame is the pending one.
    void FrameDone(const void* viewer);
    // The window has shown the frame it was asked for.
    void SignalFrameDone();
    bool HasEntries() const;
    // Wakes the thread, also out of a wait for a frame or a pause, and joins it; steps not yet run on
    // the GUI thread are dropped.
    void Stop();

private:
    using Entry = std::pair<const void*, bool>;

    void Run();
    void Step(std::unique_lock<std::mutex>& lock);
    // The next enabled viewer from the cursor on, advancing the cursor past it; null when none is.
    const void* NextEnabled();
    // Recounts a count that cannot be right; with none enabled a pending frame is given up.
    void UpdateEvents();
    void ClearPending(const void* viewer);
    std::deque<Entry>::iterator Find(const void* viewer);
    // Has the GUI thread publish the step, so that this thread never waits for the GUI thread.
    void PostStep(const void* viewer);

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Entry> m_entries;
    int32_t m_cursor = 0;
    int32_t m_enabledCount = 0;
    // The viewer whose frame is being shown; null when none is or it went away meanwhile.
    const void* m_current = nullptr;
    bool m_frameDone = false;
    bool m_stop = false;
    std::thread m_thread;
};
