#include "platform/gui_queue/ServingWait.h"

#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"

#include <thread>

namespace platform {
namespace {

using ServingWaitTest = testing::HermeticTest;

// The order that deadlocked: the GUI thread waits for a worker that sends to it before it lets the
// waiter go on.
TEST_F(ServingWaitTest, TheOwnerWaitingOnAWorkerThatSendsToItServesTheSendAndFinishes) {
    auto queue = std::make_shared<GuiQueue>();
    GuiQueue::SetMain(queue);
    std::mutex lock;
    std::condition_variable changed;
    bool busy = true;
    std::thread::id ranOn;
    std::thread worker([&] {
        EXPECT_TRUE(queue->Send(1, [&] { ranOn = std::this_thread::get_id(); }));
        {
            std::lock_guard held(lock);
            busy = false;
        }
        changed.notify_all();
    });
    std::unique_lock held(lock);
    WaitServingGuiSends(held, changed, [&] { return !busy; });
    EXPECT_TRUE(held.owns_lock());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    held.unlock();
    worker.join();
    GuiQueue::SetMain(nullptr);
}

} // namespace
} // namespace platform
