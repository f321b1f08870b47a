#include "automation/core/Thread.h"

#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "foundation/LSubscriptive.h"
#include "platform/ThreadName.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <semaphore>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

class ThreadTest : public platform::testing::HermeticTest {};

// A body that returns a value once the test lets it, and records its thread's name.
class GatedThread : public CThread {
public:
    explicit GatedThread(bool autoDelete = false, std::atomic<bool>* destroyed = nullptr)
        : CThread(autoDelete), m_destroyed(destroyed) {}
    ~GatedThread() override {
        StopAndWait();
        if (m_destroyed)
            *m_destroyed = true;
    }
    std::binary_semaphore gate{0};
    std::promise<std::string> name;
    std::atomic<bool>* stopSeenAtEnd = nullptr;
    bool ignoreStop = false;

protected:
    DWORD Run() override {
        name.set_value(platform::GetThreadName());
        if (ignoreStop) {
            gate.acquire();
            if (stopSeenAtEnd)
                *stopSeenAtEnd = IsStopRequested(); // the object is still alive here
            return m_result;
        }
        while (!gate.try_acquire() && !WaitForStop(5)) {
        }
        return m_result;
    }

private:
    std::atomic<bool>* m_destroyed;
    DWORD m_result = 7;
};

TEST_F(ThreadTest, BodyRunsNamedAndGivesItsResult) {
    GatedThread thread;
    EXPECT_NE(thread.Start(), CThread::ThreadHandle{});
    EXPECT_EQ(thread.name.get_future().get(), "CThread");
    thread.gate.release();
    while (thread.IsRunning())
        std::this_thread::yield();
    EXPECT_EQ(thread.GetExitCode(), DWORD(7));
}

TEST_F(ThreadTest, DestructionAsksARunningBodyToStopAndWaitsForIt) {
    const auto start = Clock::now();
    {
        GatedThread thread;
        thread.Start();
        thread.name.get_future().wait();
    }
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(CThread::kDestroyWaitMs));
}

TEST_F(ThreadTest, NeverStartedObjectGoesAtOnce) {
    const auto start = Clock::now();
    { GatedThread thread; }
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

// The late body is neither killed nor left on a freed object: destruction logs it after the bounded
// wait, then waits until the body ends by itself; the body still reads its object afterwards.
TEST_F(ThreadTest, LateBodyIsLoggedAndWaitedForNotTerminated) {
    CLErrorList* log = CLMessageManager::GetInstance()->GetList(L"general");
    const size_t before = log->GetCount();
    std::atomic<bool> stopSeen{false};
    auto* thread = new GatedThread;
    thread->ignoreStop = true;
    thread->stopSeenAtEnd = &stopSeen;
    thread->Start();
    thread->name.get_future().wait();
    const auto start = Clock::now();
    auto destruction = std::async(std::launch::async, [thread] { delete thread; });
    const auto deadline = start + std::chrono::seconds(30);
    while (log->GetCount() == before && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GT(log->GetCount(), before);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(CThread::kDestroyWaitMs));
    EXPECT_EQ(destruction.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    thread->gate.release();
    destruction.get();
    EXPECT_TRUE(stopSeen);
}

TEST_F(ThreadTest, SelfDeletingObjectGoesOnItsOwnThreadWithoutWaiting) {
    std::atomic<bool> destroyed{false};
    auto* thread = new GatedThread(true, &destroyed);
    thread->Start();
    thread->name.get_future().wait();
    const auto start = Clock::now();
    thread->gate.release();
    while (!destroyed && Clock::now() - start < std::chrono::seconds(30))
        std::this_thread::yield();
    EXPECT_TRUE(destroyed);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(CThread::kDestroyWaitMs));
}

TEST_F(ThreadTest, RestartRunsTheBodyAgain) {
    GatedThread thread;
    thread.Start();
    thread.name.get_future().wait();
    thread.gate.release();
    while (thread.IsRunning())
        std::this_thread::yield();
    thread.name = {};
    thread.Start();
    EXPECT_EQ(thread.name.get_future().get(), "CThread");
    EXPECT_TRUE(thread.IsRunning());
}

class TM_Last : public CLSubscriptive {};

// A GUI display of the worker's messages, delivered on the GUI thread.
class Display : public CLSubscriber {
public:
    Display() { Subscribe(typeid(TM_Last), kSubscribeDecoupled); }
    void OnMessage(CLSubscriptive*) override { shownOn = std::this_thread::get_id(); }
    std::thread::id shownOn;
};

// A worker that publishes its last message once it is asked to stop, before it ends.
class PublishingThread : public CThread {
public:
    PublishingThread() : CThread(false) {}
    ~PublishingThread() override { StopAndWait(); }

protected:
    DWORD Run() override {
        while (!WaitForStop(5)) {
        }
        CLPublisher::PublishNew(new TM_Last);
        return 0;
    }
};

// The order that deadlocked: the GUI thread destroys a worker whose last publication waits for the GUI
// thread's delivery.
TEST_F(ThreadTest, TheGuiThreadJoiningAWorkerThatPublishesToItDeliversAndFinishes) {
    CLSubscriptionRouter::CreateInstance();
    auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    {
        Display display;
        {
            PublishingThread worker;
            worker.Start();
        }
        EXPECT_EQ(display.shownOn, std::this_thread::get_id());
    }
    platform::GuiQueue::SetMain(nullptr);
    CLSubscriptionRouter::DestroyInstance();
}

} // namespace
