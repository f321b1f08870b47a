/*
 * Paces movie playback by passing one frame at a time between a worker thread and the GUI thread.
 * Step picks a viewer, notes it in m_current and posts the request; the wait ends when m_frameDone
 * is set by a finished frame, a removed or disabled viewer, or a failed post. All the bookkeeping
 * is guarded by m_lock, and changes the worker may be waiting for are announced through m_wake.
 */
#include "render3d/core/MovieTrigger.h"

#include "foundation/LPublisher.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"
#include "platform/gui_queue/GuiQueue.h"
#include "render3d/core/MIVState.h"

#include <algorithm>

namespace {

constexpr UINT kStepMessage = WM_USER + 0x120;

} // namespace

// The thread may enter Run at once, which works because m_thread is declared last and the other
// members are initialised by then.
CMovieTrigger::CMovieTrigger() : m_thread([this] { Run(); }) {}

CMovieTrigger::~CMovieTrigger() {
    Stop();
}

// The caller holds m_lock, and the iterator is good only until the deque changes.
std::deque<CMovieTrigger::Entry>::iterator CMovieTrigger::Find(const void* viewer) {
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [viewer](const Entry& entry) { return entry.first == viewer; });
}

void CMovieTrigger::Add(const void* viewer) {
    if (!viewer)
        return;
    const std::lock_guard lock(m_lock);
    if (Find(viewer) == m_entries.end())
        m_entries.emplace_back(viewer, false);
}

void CMovieTrigger::Remove(const void* viewer) {
    if (!viewer)
        return;
    {
        const std::lock_guard lock(m_lock);
        const auto entry = Find(viewer);
        if (entry == m_entries.end())
            return;
        if (entry->second) {
            entry->second = false;
            --m_enabledCount;
            UpdateEvents();
        }
        const auto index = int32_t(entry - m_entries.begin());
        m_entries.erase(entry);
        // Keeps the cursor on the same next viewer: with A, B, C and the cursor at 2, removing A
        // moves it to 1, still C. A cursor that now lies past the end starts over at 0.
        if (m_cursor > index && --m_cursor >= int32_t(m_entries.size()))
            m_cursor = 0;
        ClearPending(viewer);
    }
    m_wake.notify_all();
}

void CMovieTrigger::SetEnabled(const void* viewer, bool enabled) {
    if (!viewer)
        return;
    {
        const std::lock_guard lock(m_lock);
        const auto entry = Find(viewer);
        // A repeated call must not count the same viewer twice.
        if (entry == m_entries.end() || entry->second == enabled)
            return;
        entry->second = enabled;
        if (enabled) {
            ++m_enabledCount;
        } else {
            --m_enabledCount;
            ClearPending(viewer);
        }
        UpdateEvents();
    }
    m_wake.notify_all();
}

void CMovieTrigger::FrameDone(const void* viewer) {
    if (!viewer)
        return;
    {
        const std::lock_guard lock(m_lock);
        ClearPending(viewer);
    }
    m_wake.notify_all();
}

// The caller holds m_lock. Clearing m_current also tells Step to skip the movie interval, whereas
// SignalFrameDone leaves it set and so keeps the interval.
void CMovieTrigger::ClearPending(const void* viewer) {
    if (m_current != viewer)
        return;
    m_current = nullptr;
    m_frameDone = true;
}

void CMovieTrigger::SignalFrameDone() {
    {
        const std::lock_guard lock(m_lock);
        m_frameDone = true;
    }
    m_wake.notify_all();
}

bool CMovieTrigger::HasEntries() const {
    const std::lock_guard lock(m_lock);
    return !m_entries.empty();
}

void CMovieTrigger::Stop() {
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    // Joined without m_lock, which the thread needs to wake and see m_stop. A second Stop finds
    // nothing to join.
    if (m_thread.joinable())
        m_thread.join();
    // Only after the join, when the thread can post no further step.
    if (const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main())
        queue->Discard(this);
}

// Called with m_lock held, after the count or a flag has changed.
void CMovieTrigger::UpdateEvents() {
    if (m_enabledCount < 0 || m_enabledCount > int32_t(m_entries.size()))
        m_enabledCount = int32_t(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) {
            return entry.first && entry.second;
        }));
    if (m_enabledCount < 1)
        m_frameDone = true;
}

const void* CMovieTrigger::NextEnabled() {
    const auto size = int32_t(m_entries.size());
    if (m_enabledCount < 0 || m_enabledCount > size || size == 0)
        return nullptr;
    m_cursor = std::max(m_cursor, 0);
    for (int32_t visited = 0; visited < size; ++visited) {
        // The cursor may stand one past the end after the last entry was visited. With three
        // entries, only the second enabled and the cursor at 2, the search visits 2, 0 and 1, then
        // leaves the cursor at 2 again.
        if (m_cursor >= size)
            m_cursor = 0;
        const Entry& entry = m_entries[size_t(m_cursor++)];
        if (entry.second)
            return entry.first;
    }
    return nullptr;
}

void CMovieTrigger::PostStep(const void* viewer) {
    const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main();
    // A step that cannot be posted never reports back, so the frame is marked done here; otherwise
    // Step would wait on. SignalFrameDone takes m_lock, hence the caller must not hold it.
    if (!queue ||
        !queue->Post(
            kStepMessage, [viewer] { CLPublisher::PublishNew(new TM_APPLOGIC_UpdateMovie(viewer)); }, this))
        SignalFrameDone();
}

void CMovieTrigger::Run() {
    platform::SetThreadName("MovieTrigger");
    platform::SetCurrentThreadIdlePriority();
    std::unique_lock lock(m_lock);
    while (true) {
        // The lock is held throughout the loop except inside waits and while a step is posted.
        m_wake.wait(lock, [this] { return m_stop || m_enabledCount > 0; });
        if (m_stop)
            return;
        Step(lock);
    }
}

void CMovieTrigger::Step(std::unique_lock<std::mutex>& lock) {
    const auto stopped = [this] { return m_stop; };
    const void* viewer = NextEnabled();
    if (!viewer) {
        // Keeps the loop from spinning while the count and the flags disagree.
        m_wake.wait_for(lock, kNoneFoundPause, stopped);
        return;
    }
    // Reset before the lock is released: a frame finished before the wait below begins is then
    // still noticed.
    m_frameDone = false;
    m_current = viewer;
    const auto start = std::chrono::steady_clock::now();
    lock.unlock();
    PostStep(viewer);
    lock.lock();
    m_wake.wait(lock, [this] { return m_stop || m_frameDone; });
    if (m_stop) {
        m_current = nullptr;
        return;
    }
    // A window that went away meanwhile leaves only the minimum pause.
    const std::chrono::milliseconds interval{m_current ? CMIVState::GetMovieInterval() : 0};
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    m_current = nullptr;
    // The time the frame took counts towards the interval: of 100 ms, a frame of 70 leaves 30,
    // while one of 95 leaves 5, raised to 20. Other notifications do not cut the pause short.
    m_wake.wait_for(lock, std::max(interval - elapsed, kMinimumPause), stopped);
}
