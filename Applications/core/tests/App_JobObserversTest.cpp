// The job observers on the bus: messages published on a job thread reach the application's subject on
// the GUI thread, which here is the test's and drains its queue.

#include "Applications/core/App_JobObservers.h"

#include "foundation/LPublisher.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/LSubscriptionRouter.h"
#include "jobs/JobMessages.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using SJobInfo = CApp_PhysiologyJobObserver::SPhysiologyJobInfo;

class JobObserversTest : public ::testing::Test {
protected:
    void SetUp() override {
        CLSubscriptionRouter::CreateInstance();
        platform::GuiQueue::SetMain(queue);
        CLSubject& subject = owner.GetOwnSubject();
        info = subject.AddParamTyped(L"PhysiologyJobInfo", SJobInfo{});
        scanMode = subject.AddParamTyped(L"PhysioScanMode", ePhysioScanIdle);
        running = subject.AddParamTyped(L"IsJobRunning", false);
        // They subscribe when they are made: after the bus exists.
        physiologyObserver = std::make_unique<CApp_PhysiologyJobObserver>();
        finishedObserver = std::make_unique<CApp_JopFinishedObserver>();
        Join();
    }
    void TearDown() override {
        owner.GetOwnChangeManager().RemoveObserver(physiologyObserver.get());
        owner.GetOwnChangeManager().RemoveObserver(finishedObserver.get());
        physiologyObserver.reset();
        finishedObserver.reset();
        platform::GuiQueue::SetMain(nullptr);
        CLSubscriptionRouter::DestroyInstance();
    }
    // The observers join the change manager once their ids are set, as their owners add them.
    void Join() {
        owner.GetOwnChangeManager().RemoveObserver(physiologyObserver.get());
        owner.GetOwnChangeManager().RemoveObserver(finishedObserver.get());
        owner.GetOwnChangeManager().AddObserver(physiologyObserver.get());
        owner.GetOwnChangeManager().AddObserver(finishedObserver.get());
    }
    // Published on a thread of its own, as the job thread does; the test's thread delivers it.
    template <class Message> void PublishFromJobThread(Message* message) {
        std::atomic<bool> published{false};
        std::thread job([message, &published] {
            CLPublisher::PublishNew(message);
            published = true;
        });
        // The publisher waits until the message has been delivered here.
        EXPECT_TRUE(platform::DeliverMessagesUntil([&published] { return published.load(); }, std::chrono::seconds(10)));
        job.join();
        EXPECT_TRUE(published);
    }
    static TM_JobPhysiologieChanged* Report(LONG state, LONG current) {
        auto* report = new TM_JobPhysiologieChanged;
        report->values[0] = 2;
        report->values[1] = current;
        report->values[2] = 40;
        report->measures[0] = 3.25;
        report->measures[1] = 0.5;
        report->measures[2] = 8.5;
        report->last = state;
        return report;
    }
    template <typename T> T Value(uint32_t id) {
        T value{};
        EXPECT_TRUE(owner.GetOwnSubject().GetValue(id, value));
        return value;
    }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CLSubjectOwner owner{true};
    std::unique_ptr<CApp_PhysiologyJobObserver> physiologyObserver;
    std::unique_ptr<CApp_JopFinishedObserver> finishedObserver;
    uint32_t info = 0, scanMode = 0, running = 0;
};

TEST_F(JobObserversTest, APhysiologyReportBecomesTheJobInformationAndItsScanMode) {
    // Before its ids are set the observer writes nothing.
    PublishFromJobThread(Report(2, 7));
    EXPECT_EQ(Value<SJobInfo>(info), SJobInfo{});

    physiologyObserver->SetIds(info, scanMode);
    Join();
    PublishFromJobThread(Report(1, 7));
    const SJobInfo written = Value<SJobInfo>(info);
    EXPECT_EQ(written.previousJob, 2u);
    EXPECT_EQ(written.currentJob, 7u);
    EXPECT_EQ(written.frameCount, 40u);
    EXPECT_DOUBLE_EQ(written.progress1, 3.25);
    EXPECT_DOUBLE_EQ(written.progress2, 0.5);
    EXPECT_DOUBLE_EQ(written.elapsedTime, 8.5);
    EXPECT_EQ(written.state, 1);
    EXPECT_EQ(Value<EPhysiology_ScanModes>(scanMode), ePhysioScanPaused);

    // An equal report leaves the change count alone.
    const uint32_t count = owner.GetOwnSubject().GetParamChangeCount(info);
    PublishFromJobThread(Report(1, 7));
    EXPECT_EQ(owner.GetOwnSubject().GetParamChangeCount(info), count);

    const std::pair<int32_t, EPhysiology_ScanModes> modes[] = {
        {1, ePhysioScanPaused},  {2, ePhysioScanRunning}, {3, ePhysioScanPaused}, {4, ePhysioScanIdle},
        {5, ePhysioScanRunning}, {6, ePhysioScanRunning}, {0, ePhysioScanIdle},   {7, ePhysioScanIdle},
        {-1, ePhysioScanIdle}};
    for (const auto& [state, mode] : modes)
        EXPECT_EQ(CApp_PhysiologyJobObserver::ScanModeOf(state), mode) << state;
}

TEST_F(JobObserversTest, APreparedJobRunsUntilTheJobsFinish) {
    PublishFromJobThread(new TM_JobPrepareReady);
    EXPECT_FALSE(Value<bool>(running)) << "no id yet";
    finishedObserver->SetId(running);
    Join();
    PublishFromJobThread(new TM_JobPrepareReady);
    EXPECT_TRUE(Value<bool>(running));
    PublishFromJobThread(new TM_JobsFinished(false));
    EXPECT_FALSE(Value<bool>(running));
}

} // namespace
