/*
 * Passes scan notices to subscribers on background threads, at a limited rate, so that the posting
 * thread does not wait for them. Each publisher has one slot: a new notice replaces one not yet
 * taken, and the loop takes it, waits out the interval and runs it without the lock. Image updates
 * and frame notices have separate publishers, so neither displaces the other. An update that
 * replaces a waiting one for the same image first absorbs its region, and a flush brings out what
 * is still waiting.
 */
#include "scanning/engine/ScanUIDecoupler.h"

#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "scanning/engine/EngineThread.h"
#include "scanning/engine/ScanEngineMessages.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr double kMinimumInterval = 0.05;
constexpr double kThrottledWait = 0.051;

// The smallest range holding both; the newer one alone when they do not have the same dimensions.
std::unique_ptr<CNDGenericRange> CoveringRange(const CNDGenericRange& older, const CNDGenericRange& newer) {
    auto covering = std::make_unique<CNDGenericRange>(newer);
    if (older.Begin().GetSize() != newer.Begin().GetSize() || older.End().GetSize() != newer.End().GetSize())
        return covering;
    // Per dimension, 0..10 and 5..20 become 0..20.
    for (int32_t i = 0; i < newer.Begin().GetSize(); ++i) {
        covering->Begin().SetAt(i, std::min(older.Begin()[i], newer.Begin()[i]));
        covering->End().SetAt(i, std::max(older.End()[i], newer.End()[i]));
    }
    return covering;
}

} // namespace

// The clock must not be null. Time counts from construction, so a notice taken within the first
// 0.05 s is held back too.
CThrottledPublisher::CThrottledPublisher(std::string threadName, std::shared_ptr<CThrottleClock> clock)
    : m_clock(std::move(clock)), m_lastPublication(m_clock->GetSeconds()),
      m_thread(std::make_unique<CEngineThread>(std::move(threadName), [this] { Loop(); })) {}

CThrottledPublisher::~CThrottledPublisher() {
    {
        // A notice still in the slot is dropped, while one already taken has its wait cut short
        // and is still published.
        std::lock_guard lock(m_lock);
        m_run = false;
    }
    m_changed.notify_all();
    m_thread.reset();
}

void CThrottledPublisher::Post(Notice notice) {
    bool wasEmpty;
    {
        std::lock_guard lock(m_lock);
        wasEmpty = !m_pending;
        m_pending = std::move(notice);
    }
    // Only the thread's wait for a notice looks at the slot: replacing a notice it has not taken yet
    // wakes no one, so a scan's line blocks cost no thread switch each.
    if (wasEmpty)
        m_changed.notify_all();
}

bool CThrottledPublisher::HasPending() {
    std::lock_guard lock(m_lock);
    return m_pending.has_value();
}

// Returns once the notice in flight and the one waiting have been published, the latter on the
// caller's thread. Calling it from a notice of the same publisher would block forever, as that
// notice stays in flight.
void CThrottledPublisher::PublishPending() {
    std::optional<Notice> pending;
    {
        std::unique_lock lock(m_lock);
        m_hurry = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_inFlight; });
        m_hurry = false;
        pending.swap(m_pending);
    }
    // Runs unlocked, so the notice may post again; an exception reaches the caller, unlike in the
    // loop.
    if (pending)
        (*pending)();
}

void CThrottledPublisher::Loop() {
    std::unique_lock lock(m_lock);
    while (true) {
        m_changed.wait(lock, [&] { return !m_run || m_pending; });
        if (!m_run)
            return;
        Notice notice = std::move(*m_pending);
        m_pending.reset();
        // Set under the same lock that empties the slot, so a flush finds the notice either
        // pending or in flight.
        m_inFlight = true;
        const double elapsed = m_clock->GetSeconds() - m_lastPublication;
        // With 0.02 s elapsed the wait is about 31 ms; the extra millisecond makes up for the cut
        // to whole milliseconds.
        if (elapsed < kMinimumInterval)
            m_clock->WaitFor(lock, m_changed,
                             std::chrono::milliseconds(int((kThrottledWait - elapsed) * 1000)),
                             [&] { return m_hurry || !m_run; });
        lock.unlock();
        try {
            notice();
        } catch (...) {
            // A subscriber's failure must not end the publications of the scan.
            CLMessageManager::GetInstance()->AddGenericError(L"A scan notice could not be published.",
                                                             L"ScanUIDecoupler", __LINE__);
        }
        lock.lock();
        // Taken after the notice returns, so a slow subscriber does not shorten the next pause.
        m_lastPublication = m_clock->GetSeconds();
        m_inFlight = false;
        m_changed.notify_all();
    }
}

CScanUIDecoupler::CScanUIDecoupler(std::shared_ptr<CThrottleClock> clock)
    : m_updates("ScanUICommunicationDecoupler", clock),
      m_frames("ScanUIFrameReadyCommunicationDecoupler", clock) {}

CScanUIDecoupler::~CScanUIDecoupler() = default;

void CScanUIDecoupler::PostUpdate(CNDMultiDimImage* image, std::unique_ptr<CNDGenericRange> region, LONG kind,
                                  const std::vector<CNDMultiDimImage*>* targets, LONG frame) {
    // Keeps test, merge and post together, so that concurrent posters cannot lose each other's
    // regions.
    std::lock_guard lock(m_postLock);
    // A notice the thread took already keeps its own region. Should it be taken right after the test,
    // both notices cover the older lines, which costs a viewer a second copy, not a line.
    if (m_updates.HasPending() && m_lastUpdate && m_lastUpdate->image == image && m_lastUpdate->region &&
        region)
        region = CoveringRange(*m_lastUpdate->region, *region);
    auto update = std::make_shared<const SPendingUpdate>(SPendingUpdate{
        image, std::move(region), kind, targets ? *targets : std::vector<CNDMultiDimImage*>{}, frame});
    // Holds the merged region, so a run of replaced updates keeps growing it; kind, targets and
    // frame come from the newest alone.
    m_lastUpdate = update;
    m_updates.Post([update] {
        auto* message = new TM_SCN_Update(
            update->image, update->region ? std::make_unique<CNDGenericRange>(*update->region) : nullptr,
            update->kind);
        for (CNDMultiDimImage* target : update->targets)
            message->AddImage(target);
        message->SetFrame(update->frame);
        CLPublisher::PublishNew(message);
    });
}

void CScanUIDecoupler::PostFrameReady(LONG frame, CNDMultiDimImage* image) {
    m_frames.Post([frame, image] {
        auto* message = new TM_SCN_FrameReady(frame, image);
        // Keeps the message alive past publishing, for the call that clears its image.
        const CRefCountPtr reference(message);
        CLPublisher::Publish(typeid(TM_SCN_FrameReady), message);
        message->ClearImage();
    });
}

void CScanUIDecoupler::PublishPending() {
    m_updates.PublishPending();
    m_frames.PublishPending();
}
