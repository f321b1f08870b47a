#include "scanning/engine/ScanUIDecoupler.h"

#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "scanning/engine/EngineThread.h"
#include "scanning/engine/ScanEngineMessages.h"

#include <chrono>

namespace {

constexpr double kMinimumInterval = 0.05;
constexpr double kThrottledWait = 0.051;

} // namespace

CThrottledPublisher::CThrottledPublisher(std::string threadName)
    : m_thread(std::make_unique<CEngineThread>(std::move(threadName), [this] { Loop(); })) {}

CThrottledPublisher::~CThrottledPublisher() {
    {
        std::lock_guard lock(m_lock);
        m_run = false;
    }
    m_changed.notify_all();
    m_thread.reset();
}

void CThrottledPublisher::Post(Notice notice) {
    {
        std::lock_guard lock(m_lock);
        m_pending = std::move(notice);
    }
    m_changed.notify_all();
}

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
    if (pending)
        (*pending)();
}

void CThrottledPublisher::Loop() {
    m_sinceLastPublication.Start();
    std::unique_lock lock(m_lock);
    while (true) {
        m_changed.wait(lock, [&] { return !m_run || m_pending; });
        if (!m_run)
            return;
        Notice notice = std::move(*m_pending);
        m_pending.reset();
        m_inFlight = true;
        const double elapsed = m_sinceLastPublication.GetElapsedSeconds();
        if (elapsed < kMinimumInterval)
            m_changed.wait_for(lock, std::chrono::milliseconds(int((kThrottledWait - elapsed) * 1000)),
                               [&] { return m_hurry || !m_run; });
        lock.unlock();
        try {
            notice();
        } catch (...) {
            // A subscriber's failure must not end the publications of the scan.
            CLMessageManager::GetInstance()->AddGenericError(L"A scan notice could not be published.",
                                                             L"ScanUIDecoupler", __LINE__);
        }
        m_sinceLastPublication.Start();
        lock.lock();
        m_inFlight = false;
        m_changed.notify_all();
    }
}

CScanUIDecoupler::CScanUIDecoupler()
    : m_updates("ScanUICommunicationDecoupler"), m_frames("ScanUIFrameReadyCommunicationDecoupler") {}

CScanUIDecoupler::~CScanUIDecoupler() = default;

void CScanUIDecoupler::PostUpdate(CNDMultiDimImage* image, std::unique_ptr<CNDGenericRange> region, LONG kind,
                                  const std::vector<CNDMultiDimImage*>* targets, LONG frame) {
    std::shared_ptr<CNDGenericRange> owned(std::move(region));
    std::vector<CNDMultiDimImage*> images = targets ? *targets : std::vector<CNDMultiDimImage*>{};
    m_updates.Post([image, owned, kind, images, frame] {
        auto* message =
            new TM_SCN_Update(image, owned ? std::make_unique<CNDGenericRange>(*owned) : nullptr, kind);
        for (CNDMultiDimImage* target : images)
            message->AddImage(target);
        message->SetFrame(frame);
        CLPublisher::PublishNew(message);
    });
}

void CScanUIDecoupler::PostFrameReady(LONG frame, CNDMultiDimImage* image) {
    m_frames.Post([frame, image] {
        auto* message = new TM_SCN_FrameReady(frame, image);
        const CRefCountPtr reference(message);
        CLPublisher::Publish(typeid(TM_SCN_FrameReady), message);
        message->ClearImage();
    });
}

void CScanUIDecoupler::PublishPending() {
    m_updates.PublishPending();
    m_frames.PublishPending();
}
