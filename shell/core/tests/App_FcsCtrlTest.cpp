#include "shell/core/App_FcsCtrl.h"

#include "Applications/core/FcsMessage.h"
#include "foundation/LChangeManager.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubject.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The FCS application's settings: one completion parameter, watched by a change manager that the relay
// is registered with, and the GUI thread's queue that decoupled messages reach.
class App_FcsCtrlTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        platform::GuiQueue::SetMain(m_queue);
        CLSubscriptionRouter::CreateInstance();
        m_doneId = m_subject.AddParamTyped<int>(L"Done", 0);
        m_relay = std::make_unique<CApp_FcsCtrl>(m_doneId);
        m_relay->SetParameterID(m_doneId);
        m_manager.AddObserver(m_relay.get());
    }
    void TearDown() override {
        m_relay.reset();
        CLSubscriptionRouter::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        HermeticTest::TearDown();
    }

    // Publishes on a thread of its own, as the run's thread does, and runs the GUI thread's queue once
    // the delivery has arrived there.
    void PublishFromWorker() {
        std::thread worker([] { CLPublisher::PublishNew(new TM_Fcs()); });
        EXPECT_TRUE(m_queue->WaitForMessage(std::chrono::seconds(10)));
        m_queue->Drain();
        worker.join();
    }
    int Done() const {
        int value = -1;
        m_subject.GetValue(m_doneId, value);
        return value;
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    CLSubject m_subject;
    CLChangeManager m_manager{&m_subject, nullptr};
    std::unique_ptr<CApp_FcsCtrl> m_relay;
    uint32_t m_doneId = 0;
};

TEST_F(App_FcsCtrlTest, TheEndOfARunSetsTheParameterOnTheGuiThread) {
    std::thread::id changedOn;
    class Watcher : public CLObserver {
    public:
        explicit Watcher(std::thread::id& on) : m_on(on) {}
        void OnUpdate(const std::vector<uint32_t>&) override { m_on = std::this_thread::get_id(); }
        std::thread::id& m_on;
    } watcher(changedOn);
    m_manager.AddObserver(&watcher);

    PublishFromWorker();
    EXPECT_EQ(Done(), CApp_FcsCtrl::kRunFinished);
    EXPECT_EQ(changedOn, std::this_thread::get_id());
    m_manager.RemoveObserver(&watcher);
}

TEST_F(App_FcsCtrlTest, OtherMessagesAndSubjectsWithoutTheParameterChangeNothing) {
    struct TM_Other : CLSubscriptive {};
    m_relay->Subscribe(typeid(TM_Other), kSubscribeDirect);
    CLPublisher::PublishNew(new TM_Other());
    EXPECT_EQ(Done(), 0);

    m_relay->SetParameterID(m_doneId + 1000);
    m_manager.AddObserver(m_relay.get());
    PublishFromWorker();
    EXPECT_EQ(Done(), 0);
}

} // namespace
