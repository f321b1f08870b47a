/*
 * Runs the dispatcher's worker thread against a fake job list and checks when it starts a job, how
 * signals combine and how destruction ends it. A test sets the start event, the worker calls
 * RunCurrentJob, and the fake counts the run and blocks until released or stopped. Tests wait on
 * that count instead of sleeping, and read the final count after dispatcher.reset() has joined the
 * thread.
 */
#include "automation/core/ModelJobThreadDispatcher.h"

#include "platform/ThreadName.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

using ModelJobThreadDispatcherTest = platform::testing::HermeticTest;

// A job list whose job records its runs and, while held, waits until released or stopped.
class CHeldJobs : public CJobListFace {
public:
    CJobStartEvent& GetStartEvent() override { return start; }
    void RunCurrentJob() override {
        std::unique_lock lock(m_lock);
        threadName = platform::GetThreadName();
        // Counted and announced before the wait and the throw, so WaitForRuns returns while the
        // job is still held, and also for a job that fails.
        ++runs;
        m_changed.notify_all();
        if (failing)
            throw std::runtime_error("job failed");
        // The wait gives up the lock, which lets Release and StopCurrentJob in from the test's
        // side.
        m_changed.wait(lock, [this] { return !held || stopped; });
    }
    void StopCurrentJob() override {
        std::lock_guard lock(m_lock);
        stopped = true;
        m_changed.notify_all();
    }
    void Release() {
        std::lock_guard lock(m_lock);
        held = false;
        m_changed.notify_all();
    }
    void Hold() {
        std::lock_guard lock(m_lock);
        held = true;
    }
    void WaitForRuns(int count) {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return runs >= count; });
    }
    int Runs() {
        std::lock_guard lock(m_lock);
        return runs;
    }

    CJobStartEvent start;
    bool held = true;
    bool stopped = false;
    bool failing = false;
    // Written by the worker; tests read it after the join, so they need no lock.
    std::string threadName;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int runs = 0;
};

std::unique_ptr<CModelJobThreadDispatcher> StartedOn(CHeldJobs& jobs) {
    auto dispatcher = std::make_unique<CModelJobThreadDispatcher>();
    EXPECT_FALSE(dispatcher->IsStarted());
    dispatcher->AttachJobs(jobs);
    // Attaching the jobs is already enough for IsStarted, before Start is called.
    EXPECT_TRUE(dispatcher->IsStarted());
    dispatcher->Start();
    return dispatcher;
}

TEST_F(ModelJobThreadDispatcherTest, TwoSignalsBeforeItWakesRunTheJobOnce) {
    CHeldJobs jobs;
    jobs.start.Set();
    jobs.start.Set();
    auto dispatcher = StartedOn(jobs);
    jobs.WaitForRuns(1);
    // The event was reset before the run: both signals are used up.
    EXPECT_FALSE(jobs.start.IsSet());
    jobs.Release();
    jobs.start.Set();
    jobs.WaitForRuns(2);
    dispatcher.reset();
    EXPECT_EQ(jobs.Runs(), 2);
}

TEST_F(ModelJobThreadDispatcherTest, ASignalDuringAJobRunsTheNextRightAfter) {
    CHeldJobs jobs;
    auto dispatcher = StartedOn(jobs);
    jobs.start.Set();
    jobs.WaitForRuns(1);
    // The event was reset before the first run began, so this signal is kept; a reset after the
    // run would lose it and the wait for run 2 would hang.
    jobs.start.Set();
    jobs.Release();
    jobs.WaitForRuns(2);
    dispatcher.reset();
    EXPECT_EQ(jobs.Runs(), 2);
}

TEST_F(ModelJobThreadDispatcherTest, DestroyingItStopsTheRunningJobAndJoins) {
    CHeldJobs jobs;
    auto dispatcher = StartedOn(jobs);
    jobs.start.Set();
    jobs.WaitForRuns(1);
    // The job is still held, so the join can end only if the destructor calls StopCurrentJob
    // first.
    dispatcher.reset();
    EXPECT_EQ(jobs.threadName, "JobThreadDispatcher");
    EXPECT_TRUE(jobs.stopped);
    EXPECT_EQ(jobs.Runs(), 1);
}

TEST_F(ModelJobThreadDispatcherTest, DestroyingAnIdleDispatcherEndsItsWait) {
    CHeldJobs jobs;
    auto dispatcher = StartedOn(jobs);
    dispatcher.reset();
    EXPECT_EQ(jobs.Runs(), 0);
}

TEST_F(ModelJobThreadDispatcherTest, AFailedJobIsLoggedAndTheThreadServesTheNext) {
    CHeldJobs jobs;
    // Set before the thread exists, so it needs no lock.
    jobs.failing = true;
    auto dispatcher = StartedOn(jobs);
    jobs.start.Set();
    jobs.WaitForRuns(1);
    jobs.start.Set();
    jobs.WaitForRuns(2);
    dispatcher.reset();
    EXPECT_EQ(jobs.Runs(), 2);
}

} // namespace
