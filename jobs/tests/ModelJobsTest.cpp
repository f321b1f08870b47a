/*
 * Runs the job list with jobs that write down their own run, wait and stop, and checks the order
 * in which the list and its collections call them. A test wraps such jobs in a collection, starts
 * it by number and waits in slices until the list releases the waiter. Runs happen on the job
 * thread while the test looks on from its own, so the run log is locked and the application's
 * counters are atomic. The recording engine, the message box recorder and the log of finished
 * messages show what a run did to the outside.
 */
#include "jobs/ModelJobs.h"

#include "automation/core/ApplicationFace.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/LSubscriptionRouter.h"
#include "jobs/JobMessages.h"
#include "jobs/MirellJobScan.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "store/base/VeskException.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace {

// Records the runs of every test job in order.
class CRunLog {
public:
    // Every entry wakes the waiters, and each looks for its own text again.
    void Add(const std::string& entry) {
        std::lock_guard lock(m_lock);
        m_entries.push_back(entry);
        m_changed.notify_all();
    }
    // Returns a copy, so the caller can compare it while the job thread goes on adding.
    std::vector<std::string> Entries() const {
        std::lock_guard lock(m_lock);
        return m_entries;
    }
    // False when no such entry came within 20 s.
    bool WaitFor(const std::string& entry) const {
        std::unique_lock lock(m_lock);
        // The predicate searches the whole record, so an entry written before the call counts at
        // once. To wait for a repeated event, its text must differ from the earlier one.
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] {
            return std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end();
        });
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_entries;
};

// A job that records its run; it may fail, throw, or hold its run until stopped.
class CTestJob : public CMirellJob {
public:
    CTestJob(
        CRunLog& log, std::string name, std::function<bool()> body = [] { return true; })
        : CMirellJob(L"JOB_TEST", -1), m_log(log), m_name(std::move(name)), m_body(std::move(body)) {}
    // When the body throws, the "ran" entry is missing, since the exception passes straight
    // through to the caller.
    bool Run() override {
        m_log.Add("run " + m_name);
        const bool result = m_body();
        m_log.Add("ran " + m_name);
        return result;
    }
    void WaitForScanEnd() override { m_log.Add("wait " + m_name); }
    void Stop(bool /*keepData*/) override {
        // Logged before the event is set: the held run cannot go on earlier, so "stop" stands
        // before "ran" in the record.
        m_log.Add("stop " + m_name);
        m_stopped.Set();
    }
    // The run then lasts until Stop.
    void HoldUntilStopped() {
        // To be called before the job starts, because Run reads the body on the job thread without
        // a lock. The event stays set after Stop, so a Stop that comes before the wait is not
        // lost, and a second run would not hold.
        m_body = [this] {
            m_stopped.Wait();
            return true;
        };
    }

private:
    CRunLog& m_log;
    std::string m_name;
    std::function<bool()> m_body;
    platform::ManualResetEvent m_stopped;
};

class CTestApplication : public CMirellApplicationFace {
public:
    CTestApplication() { Set(this); }
    ~CTestApplication() { Set(nullptr); }
    CMirellExperiment* GetActiveExperiment() override { return experiment; }
    // Whether the list it looks at is idle, as the program's controls read it.
    void UpdateGUI() override {
        // Overwritten by each call, so it tells how the list looked at the latest update; without
        // a list it is false.
        sawIdle = jobs && !jobs->IsBusy();
        ++updates;
    }
    CMirellExperiment* experiment = nullptr;
    const CModelJobs* jobs = nullptr;
    // Atomic, so a test may read both values whichever thread calls UpdateGUI.
    std::atomic<int> updates{0};
    std::atomic<bool> sawIdle{false};
};

class ModelJobsTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        finished.Record<TM_JobsFinished>(
            [](TM_JobsFinished& m) { return std::string(m.IsFinal() ? "finished final" : "finished"); });
        jobs = CreateJobList();
        application.jobs = jobs;
    }
    void TearDown() override {
        // Cleared first, so an update during the deletion does not ask a list that is going away.
        application.jobs = nullptr;
        DeleteJobList(jobs);
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }

    // A new collection of the jobs; its number.
    LONG Collection(const std::vector<CMirellJob*>& members) {
        const LONG number = jobs->CreateJob(L"JOB_COLLECTION", L"");
        // The cast relies on the kind just created. The collection gets plain pointers, so the
        // members must stay alive as long as it may run.
        static_cast<CMirellJobCollection*>(jobs->FindJob(number))->GetMembers() = members;
        return number;
    }
    // Starts the job and waits as the scanner model does, in the list's slices.
    void RunAndWait(LONG number) {
        // Set before the start, so that even a run that ends at once finds the waiter announced.
        jobs->SetWaitForFinish(true);
        ASSERT_TRUE(jobs->StartJobByNumber(number));
        int slices = 0;
        // WaitForFinished answers false when a slice passed without the end. The limit of 200
        // slices turns a lost release into a failure instead of a hang.
        while (!jobs->WaitForFinished())
            ASSERT_LT(++slices, 200) << "the waiter was never released";
    }

    // Members of the list's collections outlive the list.
    CTestJob& Job(
        const std::string& name, std::function<bool()> body = [] { return true; }) {
        // The jobs sit on the heap, so the returned reference stays valid when the vector grows.
        return *testJobs.emplace_back(std::make_unique<CTestJob>(log, name, std::move(body)));
    }

    CRecordingScanEngine engine;
    CTestApplication application;
    platform::testing::MessageBoxRecorder boxes;
    CMessageLog finished;
    CRunLog log;
    // Declared after the log, so the jobs are destroyed before the log they refer to.
    std::vector<std::unique_ptr<CTestJob>> testJobs;
    CModelJobs* jobs = nullptr;
};

TEST_F(ModelJobsTest, InitializeCreatesTheButtonJobsAndNumbersEveryLaterJobOnward) {
    const std::vector<std::pair<std::wstring, std::wstring>> buttons = {{L"JOB_SCAN_CONT", L"Continuous"},
                                                                        {L"JOB_SCAN_SERIES", L"Series"},
                                                                        {L"JOB_SCAN_SINGLE", L"Single"},
                                                                        {L"JOB_AUTOGAIN", L"Autogain"}};
    for (LONG number = 1; number <= 4; ++number) {
        const CMirellJob* job = jobs->FindJob(number);
        ASSERT_NE(job, nullptr) << number;
        EXPECT_EQ(job->GetKindName().GetString(), buttons[number - 1].first);
        EXPECT_EQ(job->GetDisplayName().GetString(), buttons[number - 1].second);
        EXPECT_EQ(jobs->FindJobByDisplayName(job->GetDisplayName()), job);
    }
    EXPECT_EQ(jobs->CreateJob(L"JOB_COLLECTION", L"Chain"), 5);
    // Unknown kinds give their number back.
    for (const wchar_t* kind : {L"JOB_NONE", L"JOB_SCAN", L"job_collection"})
        EXPECT_EQ(jobs->CreateJob(kind, L""), -1) << kind;
    for (const wchar_t* kind :
         {L"JOB_CHANGESETTINGS", L"JOB_SCAN_APP", L"JOB_FAST_SCAN_MULTI_SERIES", L"JOB_PHYSIOLOGIE"}) {
        const LONG number = jobs->CreateJob(kind, L"");
        ASSERT_GT(number, 0) << kind;
        EXPECT_EQ(jobs->FindJob(number)->GetKindName().GetString(), std::wstring(kind));
    }
    // Number 5 went to the chain and 6 to 9 to the four kinds above. The three refused kinds left
    // no gap, so 10 follows.
    EXPECT_EQ(jobs->CreateJob(L"JOB_COLLECTION", L""), 10);

    EXPECT_TRUE(jobs->SelectJob(L"JOB_SCAN_SINGLE", L""));
    EXPECT_EQ(jobs->GetCurrentJob()->GetNumber(), 3);
    // The kind fits job 3, but the display name is that of job 2. Both have to match, and a failed
    // selection leaves the current job as it was.
    EXPECT_FALSE(jobs->SelectJob(L"JOB_SCAN_SINGLE", L"Series"));
    EXPECT_EQ(jobs->GetCurrentJob()->GetNumber(), 3);
    EXPECT_FALSE(jobs->SelectJobByNumber(42));
}

TEST_F(ModelJobsTest, AStartedCollectionRunsOnTheJobThreadAndReleasesTheWaiter) {
    CTestExperiment experiment;
    application.experiment = &experiment;
    CTestJob& first = Job("first");
    CTestJob& second = Job("second");
    RunAndWait(Collection({&first, &second}));

    // The wait for a member's scan end comes before the next member starts.
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"run first", "ran first", "wait first", "run second",
                                                       "ran second", "wait second"}));
    EXPECT_FALSE(jobs->IsBusy());
    EXPECT_EQ(first.GetExperiment(), &experiment);
    // Job 1 took no part in the run and has the experiment too: a start hands it to the listed
    // jobs, not just to the one started.
    EXPECT_EQ(jobs->FindJob(1)->GetExperiment(), &experiment);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ModelJobsTest, ACollectionStopsAfterTheFirstMemberThatFails) {
    CTestJob& first = Job("first");
    CTestJob& second = Job("second", [] { return false; });
    CTestJob& third = Job("third");
    // Run directly on the test's thread, without the list, so the result of the collection itself
    // can be checked.
    CMirellJobCollection collection(-1);
    collection.GetMembers() = {&first, &second, &third};
    EXPECT_FALSE(collection.Run());
    // The failed member is still waited for; the third is not started.
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"run first", "ran first", "wait first", "run second",
                                                       "ran second", "wait second"}));
    // With no member to fail, an empty collection succeeds.
    EXPECT_TRUE(CMirellJobCollection(-1).Run());
}

TEST_F(ModelJobsTest, StartingAnotherJobDuringARunStopsItAndStartsOnceItEnded) {
    CTestJob& held = Job("held");
    held.HoldUntilStopped();
    CTestJob& next = Job("next");
    const LONG first = Collection({&held});
    const LONG second = Collection({&next});
    ASSERT_TRUE(jobs->StartJobByNumber(first));
    // Makes sure the first job is inside its run, so that the second start really meets a busy
    // list.
    ASSERT_TRUE(log.WaitFor("run held"));
    EXPECT_TRUE(jobs->IsBusy());

    RunAndWait(second);
    // The second start is accepted while "held" runs and stops it, but "next" begins only after
    // the wait for the first run's end.
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"run held", "stop held", "ran held", "wait held",
                                                       "run next", "ran next", "wait next"}));
    EXPECT_FALSE(jobs->IsBusy());
}

TEST_F(ModelJobsTest, WhatARunThrowsIsShownAndTheListServesTheNextStart) {
    const std::vector<std::pair<std::function<void()>, std::wstring>> failures = {
        {[] {
             throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Stage lost", L"Test", 1));
         },
         L"Stage lost"},
        {[] { throw KetraVessamo::CVeskException(3); },
         KetraVessamo::CVeskException::GetDescription(3).ToWide()},
        {[] { throw std::runtime_error("out of range"); }, L"out of range"},
        {[] { throw 42; }, L"The job ended with an unknown error."},
    };
    for (const auto& [fail, text] : failures) {
        CTestJob& failing = Job("failing", [&fail] {
            fail();
            return true;
        });
        // Boxes and updates add up over the cases, so each case compares with the counts taken
        // before its run.
        const size_t shown = boxes.Shown().size();
        const int updates = application.updates;
        RunAndWait(Collection({&failing}));
        // Must hold before back() is read, which needs at least one box.
        ASSERT_EQ(boxes.Shown().size(), shown + 1) << Narrow(CString(text.c_str()));
        EXPECT_EQ(boxes.Shown().back().text, text);
        // The program's warning box, with its default caption.
        EXPECT_EQ(boxes.Shown().back().style, UINT(MB_OK | MB_ICONWARNING));
        EXPECT_EQ(boxes.Shown().back().caption, L"Quorvel - Warning");
        EXPECT_FALSE(jobs->IsBusy());
        EXPECT_GT(application.updates, updates);
        // What the run greyed is looked at once the list is idle, or it stays greyed.
        EXPECT_TRUE(application.sawIdle);
    }
    const auto calls = engine.Calls();
    // One for each of the four failed runs.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "publish state"), 4);

    // Running one more job shows that the exceptions did not end the job thread.
    CTestJob& after = Job("after");
    RunAndWait(Collection({&after}));
    EXPECT_TRUE(log.WaitFor("ran after"));
}

TEST_F(ModelJobsTest, OnlyTheJobStartedLastEndsTheRunAndNoJobMeansNoStart) {
    CTestExperiment experiment;
    application.experiment = &experiment;
    // Number 3 is the single scan among the button jobs the list creates itself.
    RunAndWait(3);
    // Started alone before, the single scan is now a member of a chain and its end is not final.
    RunAndWait(Collection({jobs->FindJob(3)}));
    EXPECT_EQ(finished.Entries(), (std::vector<std::string>{"finished final", "finished"}));
    EXPECT_EQ(experiment.Names(), (std::vector<std::wstring>{L"Image000", L"Image001"}));

    // Without an experiment a scan job publishes nothing; the list is idle all the same.
    application.experiment = nullptr;
    RunAndWait(3);
    EXPECT_FALSE(jobs->IsBusy());
    EXPECT_EQ(finished.Entries().size(), 2u);
}

TEST_F(ModelJobsTest, DeletingEveryJobIsRefusedWhileOneRunsAndForgetsTheCurrentJob) {
    CTestJob& held = Job("held");
    held.HoldUntilStopped();
    // Done by hand instead of with RunAndWait, which would wait here for a run that ends only when
    // stopped.
    jobs->SetWaitForFinish(true);
    ASSERT_TRUE(jobs->StartJobByNumber(Collection({&held})));
    ASSERT_TRUE(log.WaitFor("run held"));
    EXPECT_FALSE(jobs->DeleteAllJobs());
    EXPECT_TRUE(jobs->HasJobs());
    jobs->StopCurrentJob();
    int slices = 0;
    // The stop has to take effect first, as deletion is refused while the job still runs.
    while (!jobs->WaitForFinished())
        ASSERT_LT(++slices, 200);

    EXPECT_TRUE(jobs->DeleteAllJobs());
    EXPECT_FALSE(jobs->HasJobs());
    EXPECT_EQ(jobs->GetCurrentJob(), nullptr);
    EXPECT_FALSE(jobs->Start());
    // Numbers are not given out again: the buttons had 1 to 4 and the collection 5, so 6 follows
    // although the list is empty.
    EXPECT_EQ(jobs->CreateJob(L"JOB_COLLECTION", L""), 6);
}

} // namespace
