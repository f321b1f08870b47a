/*
 * One thread loops in AwaitRequest, sleeping until Request sets a flag and then waiting out the
 * exposure, and Run publishes one message per round. The flags are shared under m_lock, and m_wake
 * serves both requests and stopping. Stop clears m_running, lets the thread leave its loop and
 * joins it, after which Start can be called again.
 */
#include "drivers/optics/CameraDecoupler.h"

#include "drivers/optics/CameraMessages.h"
#include "foundation/LPublisher.h"
#include "platform/ThreadName.h"
#include "platform/gui_queue/GuiQueue.h"

#include <chrono>
#include <utility>

namespace {

constexpr float kTransferSeconds = 0.04f;

} // namespace

CCameraDecoupler::CCameraDecoupler(ExposureTime exposureTime) : m_exposureTime(std::move(exposureTime)) {}

CCameraDecoupler::~CCameraDecoupler() {
    Stop();
}

void CCameraDecoupler::Start(const std::string& threadName) {
    if (IsRunning())
        return;
    {
        // The flags are set before the thread exists, so it cannot find m_running still false and
        // end at once. A request made while stopped is dropped here.
        std::lock_guard lock(m_lock);
        m_running = true;
        m_finished = false;
        m_requested = false;
    }
    m_thread = std::thread([this, threadName] {
        platform::SetThreadName(threadName);
        Run();
    });
}

void CCameraDecoupler::Stop() {
    if (!IsRunning())
        return;
    {
        std::lock_guard lock(m_lock);
        m_running = false;
    }
    m_wake.notify_all();
    const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main();
    if (queue && queue->IsOwnerThread()) {
        // IsRunning stays true until the join, so m_finished is what tells that the thread is past
        // its last publish and the join no longer depends on the GUI queue.
        const auto finished = [this] {
            std::lock_guard lock(m_lock);
            return m_finished;
        };
        // The ending thread posts nothing, so each round waits a short while at most.
        while (!finished()) {
            queue->WaitForMessage(std::chrono::milliseconds(10));
            queue->Drain();
        }
    }
    m_thread.join();
}

void CCameraDecoupler::Request() {
    {
        std::lock_guard lock(m_lock);
        m_requested = true;
    }
    m_wake.notify_all();
}

bool CCameraDecoupler::TakeExposureDone() {
    std::lock_guard lock(m_lock);
    return std::exchange(m_exposureDone, false);
}

bool CCameraDecoupler::AwaitRequest() {
    std::unique_lock lock(m_lock);
    m_wake.wait(lock, [this] { return m_requested || !m_running; });
    if (!m_running)
        return false;
    m_requested = false;
    m_exposureDone = true;
    // An exposure of 0.1 s leaves about 60 ms to wait, one of 0.04 s or less none. The function is
    // called with m_lock held, so it must not call Request or TakeExposureDone.
    const float wait = m_exposureTime() - kTransferSeconds;
    if (wait > 0)
        m_wake.wait_for(lock, std::chrono::milliseconds(long(wait * 1000)), [this] { return !m_running; });
    return m_running;
}

void CCameraDecoupler::Run() {
    while (AwaitRequest())
        CLPublisher::PublishNew(new TM_Camera_NewImage);
    std::lock_guard lock(m_lock);
    m_finished = true;
}
