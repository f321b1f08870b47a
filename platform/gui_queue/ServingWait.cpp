#include "platform/gui_queue/ServingWait.h"

#include "platform/gui_queue/GuiQueue.h"

namespace platform {

bool WaitServingGuiSends(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                         const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const std::shared_ptr<GuiQueue> main = GuiQueue::Main();
    if (!main || !main->IsOwnerThread()) {
        if (limit == std::chrono::milliseconds::max()) {
            changed.wait(lock, done);
            return true;
        }
        return changed.wait_for(lock, limit, done);
    }
    // The owner asks done between the sends it serves; a notification need not reach it.
    lock.unlock();
    const bool met = main->ServeSendsUntil(
        [&] {
            std::lock_guard held(*lock.mutex());
            return done();
        },
        limit);
    lock.lock();
    return met;
}

} // namespace platform
