#pragma once
// The process's movie clock: one thread that, for every image window playing a movie, has the GUI
// thread step the window one frame (TM_APPLOGIC_UpdateMovie naming the window), waits until the window
// says the frame is done, and then waits out the rest of the frame time.

#include "foundation/LSubscriptive.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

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
    static constexpr std::chrono::milliseconds kDefaultFrameTime{100};

    CMovieTrigger();
    // Stops the thread.
    ~CMovieTrigger();
    CMovieTrigger(const CMovieTrigger&) = delete;
    CMovieTrigger& operator=(const CMovieTrigger&) = delete;

    void Register(const void* viewer);
    // The window no longer plays either.
    void Unregister(const void* viewer);
    bool HasViewers() const;
    void SetPlaying(const void* viewer, bool playing);
    // The window has shown the frame it was asked for.
    void SignalFrameDone();
    void SetFrameTime(std::chrono::milliseconds frameTime);
    // Wakes the thread and waits until it ended; steps not yet run on the GUI thread are dropped.
    void Stop();

private:
    void Run();
    // Has the GUI thread publish the step, so that this thread never waits for the GUI thread.
    void PostStep(const void* viewer);

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<const void*> m_viewers;
    std::vector<const void*> m_playing;
    std::chrono::milliseconds m_frameTime = kDefaultFrameTime;
    bool m_frameDone = false;
    bool m_stop = false;
    std::thread m_thread;
};
