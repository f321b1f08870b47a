#include "render3d/core/MovieTrigger.h"

#include "foundation/LPublisher.h"
#include "platform/ThreadName.h"
#include "platform/gui_queue/GuiQueue.h"

#include <algorithm>

namespace {

constexpr UINT kStepMessage = WM_USER + 0x120;

void Erase(std::vector<const void*>& viewers, const void* viewer) {
    viewers.erase(std::remove(viewers.begin(), viewers.end(), viewer), viewers.end());
}

} // namespace

CMovieTrigger::CMovieTrigger() : m_thread([this] { Run(); }) {}

CMovieTrigger::~CMovieTrigger() {
    Stop();
}

void CMovieTrigger::Register(const void* viewer) {
    const std::lock_guard lock(m_lock);
    if (std::find(m_viewers.begin(), m_viewers.end(), viewer) == m_viewers.end())
        m_viewers.push_back(viewer);
}

void CMovieTrigger::Unregister(const void* viewer) {
    {
        const std::lock_guard lock(m_lock);
        Erase(m_viewers, viewer);
        Erase(m_playing, viewer);
        // A step in flight for the window is never answered now.
        m_frameDone = true;
    }
    m_wake.notify_all();
}

bool CMovieTrigger::HasViewers() const {
    const std::lock_guard lock(m_lock);
    return !m_viewers.empty();
}

void CMovieTrigger::SetPlaying(const void* viewer, bool playing) {
    {
        const std::lock_guard lock(m_lock);
        Erase(m_playing, viewer);
        if (playing)
            m_playing.push_back(viewer);
        else
            m_frameDone = true;
    }
    m_wake.notify_all();
}

void CMovieTrigger::SignalFrameDone() {
    {
        const std::lock_guard lock(m_lock);
        m_frameDone = true;
    }
    m_wake.notify_all();
}

void CMovieTrigger::SetFrameTime(std::chrono::milliseconds frameTime) {
    const std::lock_guard lock(m_lock);
    m_frameTime = frameTime;
}

void CMovieTrigger::Stop() {
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main())
        queue->Discard(this);
}

void CMovieTrigger::PostStep(const void* viewer) {
    const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main();
    if (!queue ||
        !queue->Post(
            kStepMessage, [viewer] { CLPublisher::PublishNew(new TM_APPLOGIC_UpdateMovie(viewer)); }, this))
        SignalFrameDone();
}

void CMovieTrigger::Run() {
    platform::SetThreadName("MovieTrigger");
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        if (m_playing.empty()) {
            m_wake.wait(lock, [this] { return m_stop || !m_playing.empty(); });
            continue;
        }
        const auto frameEnd = std::chrono::steady_clock::now() + m_frameTime;
        const std::vector<const void*> playing = m_playing;
        for (const void* viewer : playing) {
            if (std::find(m_playing.begin(), m_playing.end(), viewer) == m_playing.end())
                continue;
            m_frameDone = false;
            lock.unlock();
            PostStep(viewer);
            lock.lock();
            m_wake.wait(lock, [this] { return m_stop || m_frameDone; });
            if (m_stop)
                return;
        }
        m_wake.wait_until(lock, frameEnd, [this] { return m_stop; });
    }
}
