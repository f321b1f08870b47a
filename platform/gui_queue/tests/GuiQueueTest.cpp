/*
 * Checks the queue's contract with the test's thread as the owner and short-lived threads as
 * senders. Most cases queue work from one side, wait with AwaitMessage until it is really there,
 * then drain, close or discard on the owner and look at what ran and what Send returned. The main
 * queue is a separate, process-wide setting, so the cases that set it put null back at the end.
 */
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"

#include <atomic>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Bounds a wait that would otherwise hang a failing test; a passing one goes on as soon as its
// condition holds.
constexpr auto kPatience = 30s;

class GuiQueueTest : public testing::HermeticTest {
protected:
    // Owner side: waits (bounded) until the queue holds a message.
    void AwaitMessage() { ASSERT_TRUE(m_queue->WaitForMessage(kPatience)); }

    // Sends from another thread; the future holds Send's result.
    std::future<bool> SendFromWorker(GuiQueue::Work work, const void* target = nullptr) {
        // The async policy forces a real second thread. A deferred task would run inside get() on
        // the owner, where Send runs the work at once instead of queueing it.
        return std::async(std::launch::async, [this, work = std::move(work), target] {
            return m_queue->Send(WM_USER + 1, work, target);
        });
    }

    // Optional so that a test can destroy the queue or build a new one midway.
    std::optional<GuiQueue> m_queue{std::in_place};
};

TEST_F(GuiQueueTest, PostedWorkRunsOnTheOwnerInOrderAndOnlyWhenDrained) {
    std::vector<int> order;
    std::vector<UINT> notified;
    m_queue->SetNotifier([&notified](UINT number) { notified.push_back(number); });
    // The join ends the posting thread before order and notified are read, so neither needs a
    // lock.
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            m_queue->Post(WM_USER + i, [&order, i] { order.push_back(i); });
    }).join();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(notified, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2}));

    // Drain returns how many messages it ran: three here, then none.
    EXPECT_EQ(m_queue->Drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m_queue->Drain(), 0u);
    EXPECT_FALSE(m_queue->WaitForMessage(0ms));
}

TEST_F(GuiQueueTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    int ran = 0;
    // The inner post happens while the first message runs, yet the first Drain counts 1. Work that
    // keeps reposting itself therefore cannot hold a single Drain forever.
    m_queue->Post(1, [&] {
        ++ran;
        m_queue->Post(2, [&ran] { ++ran; });
    });
    EXPECT_EQ(m_queue->Drain(), 1u);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(m_queue->Drain(), 1u);
    EXPECT_EQ(ran, 2);
}

TEST_F(GuiQueueTest, SendWaitsUntilTheOwnerHasRunTheWork) {
    std::thread::id ranOn;
    std::atomic<bool> returned = false;
    auto sent = std::async(std::launch::async, [&] {
        const bool result = m_queue->Send(WM_USER, [&ranOn] { ranOn = std::this_thread::get_id(); });
        returned = true;
        return result;
    });
    AwaitMessage();
    // The message is queued but not drained, so Send must still be blocked here.
    EXPECT_FALSE(returned);
    EXPECT_EQ(m_queue->Drain(), 1u);
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(GuiQueueTest, SendOnTheOwnerRunsAtOnce) {
    bool ran = false;
    EXPECT_TRUE(m_queue->Send(WM_USER, [&ran] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(m_queue->Drain(), 0u);
}

TEST_F(GuiQueueTest, ExceptionsGoToTheSenderOrOutOfDrain) {
    auto sent = SendFromWorker([] { throw std::runtime_error("sent"); });
    // Waiting for the send first fixes the queue order: the send, the throwing post, the harmless
    // post.
    AwaitMessage();
    m_queue->Post(2, [] { throw std::runtime_error("posted"); });
    bool after = false;
    m_queue->Post(3, [&after] { after = true; });

    // One Drain passes the send's exception to its sender and goes on, then throws at the posted
    // one. The third message stays queued, which is why the next Drain returns 1.
    EXPECT_THROW(m_queue->Drain(), std::runtime_error);
    EXPECT_THROW(sent.get(), std::runtime_error);
    EXPECT_FALSE(after);
    EXPECT_EQ(m_queue->Drain(), 1u);
    EXPECT_TRUE(after);
}

TEST_F(GuiQueueTest, ClosingOrDestroyingEndsWaitingSendsWithoutRunningThem) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        // Each pass needs its own queue, since the one closed in the first pass takes no more
        // work.
        m_queue.emplace();
        bool ran = false;
        auto sent = SendFromWorker([&ran] { ran = true; });
        // Without this the queue could be closed before the send was in it, and a waiting send
        // would not be tested.
        AwaitMessage();
        if (destroy)
            m_queue.reset();
        else
            m_queue->Close();
        EXPECT_FALSE(sent.get());
        EXPECT_FALSE(ran);
        if (!destroy) {
            EXPECT_FALSE(m_queue->Post(1, [&ran] { ran = true; }));
            EXPECT_FALSE(SendFromWorker([&ran] { ran = true; }).get());
            EXPECT_EQ(m_queue->Drain(), 0u);
            EXPECT_FALSE(ran);
        }
    }
}

TEST_F(GuiQueueTest, DiscardDropsOnlyTheTargetsMessagesAndEndsTheirSends) {
    int target = 0, other = 0;
    std::vector<int> ran;
    auto sent = SendFromWorker([&ran] { ran.push_back(1); }, &target);
    AwaitMessage();
    m_queue->Post(
        2, [&ran] { ran.push_back(2); }, &target);
    m_queue->Post(
        3, [&ran] { ran.push_back(3); }, &other);
    // Of the messages 1, 2 and 3 only the last has another target, so one is left to drain; the
    // blocked sender gets false.
    m_queue->Discard(&target);
    EXPECT_FALSE(sent.get());
    EXPECT_EQ(m_queue->Drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{3}));
}

TEST_F(GuiQueueTest, DiscardOffTheOwnerWaitsForTheTargetsRunningMessage) {
    int target = 0;
    std::atomic<bool> finished = false;
    std::future<bool> finishedWhenDiscardReturned;
    m_queue->Post(
        1,
        [&] {
            // The future is kept outside the work because the destructor of a future from
            // std::async waits for its task. A local one would wait here for Discard, while
            // Discard waits for this very message to end.
            finishedWhenDiscardReturned = std::async(std::launch::async, [&] {
                m_queue->Discard(&target);
                return finished.load();
            });
            // Set as the work's last step, so a Discard that returned too early could read false.
            finished = true;
        },
        &target);
    m_queue->Drain();
    EXPECT_TRUE(finishedWhenDiscardReturned.get());
}

TEST_F(GuiQueueTest, AQuitWakesTheWaitingOwnerAndStaysPosted) {
    std::vector<UINT> notified;
    m_queue->SetNotifier([&notified](UINT number) { notified.push_back(number); });
    EXPECT_FALSE(m_queue->IsQuitPosted());
    std::thread quitter([this] { m_queue->PostQuit(); });
    // The wait ends with the quit, long before its time; the quit is no message to run.
    const auto waitStarted = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_queue->WaitForMessage(kPatience));
    quitter.join();
    EXPECT_LT(std::chrono::steady_clock::now() - waitStarted, kPatience);
    EXPECT_TRUE(m_queue->IsQuitPosted());
    // The notifier hears of the quit under its own number, although Drain finds nothing to run.
    EXPECT_EQ(notified, std::vector<UINT>{GuiQueue::kQuitMessage});
    EXPECT_EQ(m_queue->Drain(), 0u);
    EXPECT_TRUE(m_queue->IsQuitPosted());
}

TEST_F(GuiQueueTest, TheMainQueueIsWhatWasSet) {
    // The fixture's own queue is not made the main one by being constructed.
    EXPECT_EQ(GuiQueue::Main(), nullptr);
    auto queue = std::make_shared<GuiQueue>();
    GuiQueue::SetMain(queue);
    EXPECT_EQ(GuiQueue::Main(), queue);
    GuiQueue::SetMain(nullptr);
    EXPECT_EQ(GuiQueue::Main(), nullptr);
}

// The order that deadlocked: the owner joins a worker that, before it can end, sends to the owner.
TEST_F(GuiQueueTest, AnOwnerJoiningAWorkerThatSendsToItServesTheSendAndFinishes) {
    auto queue = std::make_shared<GuiQueue>();
    GuiQueue::SetMain(queue);
    std::thread::id ranOn;
    int posted = 0;
    queue->Post(1, [&] { ++posted; });
    std::thread worker([&] { EXPECT_TRUE(queue->Send(2, [&] { ranOn = std::this_thread::get_id(); })); });
    JoinServingGuiSends(worker);
    EXPECT_FALSE(worker.joinable());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // The posted message waits for the loop.
    EXPECT_EQ(posted, 0);
    // Serving ran only the send, so the message posted before it is still the one left to drain.
    EXPECT_EQ(queue->Drain(), 1u);
    EXPECT_EQ(posted, 1);
    GuiQueue::SetMain(nullptr);
}

TEST_F(GuiQueueTest, ServingSendsRunsThemUnderAHoldAndEndsAtTheLimit) {
    m_queue->Hold();
    auto sent = SendFromWorker([] {});
    // The future becomes ready only after Send has returned in the worker, so the wait covers the
    // sender's wake-up and not just the run of its work. The hold is still in place throughout.
    EXPECT_TRUE(
        m_queue->ServeSendsUntil([&] { return sent.wait_for(0s) == std::future_status::ready; }, kPatience));
    EXPECT_TRUE(sent.get());
    // No send is pending and done never holds, so only the limit of 20 ms can end this call.
    EXPECT_FALSE(m_queue->ServeSendsUntil([] { return false; }, 20ms));
    m_queue->Release();
}

} // namespace
} // namespace platform
