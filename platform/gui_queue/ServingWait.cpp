#include "platform/gui_queue/ServingWait.h"

#include "platform/gui_queue/GuiQueue.h"

namespace platform {

void WaitServingGuiSends(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                         const std::function<bool()>& done) {
    const std::shared_ptr<GuiQueue> main = GuiQueue::Main();
    if (!main || !main->IsOwnerThread()) {
        changed.wait(lock, done);
        return;
    }
    // The owner asks done between the sends it serves; a notification need not reach it.
    lock.unlock();
    main->ServeSendsUntil([&] {
        std::lock_guard held(*lock.mutex());
        return done();
    });
    lock.lock();
}

} // namespace platform
