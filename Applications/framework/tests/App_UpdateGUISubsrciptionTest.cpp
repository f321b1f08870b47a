/*
 * Checks that a refresh message published on a worker thread raises a named counter by one and
 * causes a single observer update. The fixture makes its own queue the main one and drains it on
 * the test thread while the worker publishes. The subscription finds the counter by its name in
 * the change manager's subject, and the observer watches that counter's id.
 */
#include "Applications/framework/App_UpdateGUISubsrciption.h"

#include "automation/core/ModelMessages.h"
#include "foundation/LChangeManager.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class CountObserver : public CLObserver {
public:
    void OnUpdate(const std::vector<uint32_t>&) override { ++updates; }
    int updates = 0;
};

// The test's thread is the GUI thread: it drains the main queue by hand.
class AppUpdateGUISubsrciptionTest : public platform::testing::HermeticTest {
protected:
    // The router and the main queue are in place before a test creates its subscription. The
    // counter starts at 4, so the first refresh has to give 5.
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        platform::GuiQueue::SetMain(queue);
        counterId = subject.AddParamTyped<int>(L"UpdateCount", 4);
        observer.AddObservedID(counterId);
        manager.AddObserver(&observer);
    }
    // The queue is taken out of its global place before the router goes, so neither reaches the
    // next test.
    void TearDown() override {
        platform::GuiQueue::SetMain(nullptr);
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }
    // Publishes from a worker thread and plays the GUI thread until the worker's delivery is done.
    void PublishFromWorker(TM_APPLOGIC_UpdateGUI* message) {
        auto published = std::async(std::launch::async, [message] { CLPublisher::PublishNew(message); });
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        // Waiting for zero seconds polls the worker without blocking. Blocking on the future here
        // would leave the queue undrained, and the delivery to this thread with it.
        while (published.wait_for(0s) != std::future_status::ready) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            queue->WaitForMessage(100ms);
            queue->Drain();
        }
        // The future is ready by now; get rethrows an exception that the worker may have thrown.
        published.get();
    }
    int Count() const {
        int count = 0;
        subject.GetValue(counterId, count);
        return count;
    }

    // Member order matters: the manager takes the subject's address, so the subject is constructed
    // before it and destroyed after it.
    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CLSubject subject{true};
    CLChangeManager manager{&subject, nullptr};
    CountObserver observer;
    uint32_t counterId = 0;
};

TEST_F(AppUpdateGUISubsrciptionTest, EachRefreshFromAnyThreadRaisesTheCounterOnceInOneCycle) {
    const CApp_UpdateGUISubsrciption subscription(&manager, L"UpdateCount");
    PublishFromWorker(new TM_APPLOGIC_UpdateGUI);
    EXPECT_EQ(Count(), 5);
    EXPECT_EQ(observer.updates, 1);

    // Several refreshes merged into one message are one refresh.
    auto* merged = new TM_APPLOGIC_UpdateGUI;
    // The second message is merged and never published, so the counter goes from 5 to 6, not to 7.
    TM_APPLOGIC_UpdateGUI other;
    ASSERT_TRUE(merged->MergeFrom(&other));
    PublishFromWorker(merged);
    EXPECT_EQ(Count(), 6);
    EXPECT_EQ(observer.updates, 2);
}

TEST_F(AppUpdateGUISubsrciptionTest, ASubjectWithoutTheCounterIgnoresRefreshes) {
    // The subject has no parameter of this name, so the counter keeps its 4 and the observer is
    // not called.
    const CApp_UpdateGUISubsrciption subscription(&manager, L"OtherCount");
    PublishFromWorker(new TM_APPLOGIC_UpdateGUI);
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(observer.updates, 0);
}

} // namespace
