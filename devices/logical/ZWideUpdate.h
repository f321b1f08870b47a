#pragma once
// The stand's "Mic_ZWideUpdate" worker: an idle-priority thread that, half a second after it is woken,
// runs the refresh (the stand reads its focus position, so that the drive publishes a position changed
// by the objective turn). A wake while the thread waits out that half second is kept, so the last of
// several quick turns is always followed by a refresh. Stop ends the wait at once and joins the
// thread: no refresh runs after Stop has returned.

#include "devices/framework/PollThread.h"
#include "platform/ManualResetEvent.h"

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CZWideUpdate {
public:
    static constexpr CPollClock::Milliseconds kRefreshDelay{500};

    explicit CZWideUpdate(std::shared_ptr<CPollClock> clock = std::make_shared<CSteadyPollClock>());
    CZWideUpdate(const CZWideUpdate&) = delete;
    CZWideUpdate& operator=(const CZWideUpdate&) = delete;
    ~CZWideUpdate();

    // Starts the thread unless it runs and returns once it is named; the refresh runs on it.
    void Start(std::function<void()> refresh);
    // From any thread.
    void Wake();
    void Stop();
    bool IsRunning() const { return m_worker.joinable(); }
    void SetClock(std::shared_ptr<CPollClock> clock) { m_clock = std::move(clock); }

private:
    void Run();
    // False when stop was asked first.
    bool WaitOutDelay();
    bool IsStopRequested();

    std::shared_ptr<CPollClock> m_clock;
    platform::ManualResetEvent m_wake;
    std::mutex m_lock;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::function<void()> m_refresh;
    std::thread m_worker;
};
