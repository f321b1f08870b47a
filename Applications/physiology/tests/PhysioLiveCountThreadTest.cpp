// The physiology forms' live clock: its worker hands the running job's time and frames to the GUI queue.

#include "Applications/physiology/PhysioLiveCountThread.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

class PhysioLiveCountThreadTest : public ::testing::Test {
protected:
    // The widgets' application before the fields.
    struct SApplication {
        SApplication() { platform::testing::EnsureWidgetsApplication(); }
    } application;

    // Runs the queue's messages until one has come or the generous time ran out.
    size_t DrainOne() { return queue->WaitForMessage(10s) ? queue->Drain() : 0; }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    QLabel clock{"clock"};
    QLabel frames{"frames"};
};

TEST_F(PhysioLiveCountThreadTest, TheClockShowsHoursMinutesSecondsAndTruncatedHundredths) {
    const std::pair<double, const char*> cases[] = {{3725.5, "01:02:05:50"},
                                                    {0.0, "00:00:00:00"},
                                                    {59.999, "00:00:59:99"},
                                                    {-3.0, "00:00:00:00"},
                                                    {360000.25, "100:00:00:25"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CPhysioLiveCountThread::FormatClock(seconds).ToUtf8(), text) << seconds;
}

TEST(FramePace, TimesEachFrameByItsOwnEndAndStartsAgainWithANewRun) {
    CFramePace pace;
    EXPECT_EQ(pace.Interval(), 0.0);
    // Frames 1 and 3 end at 0.3 and 4.4 s; no read saw the count at 2, whose frame needs no time of its own.
    for (const auto& [lastFrameEnd, frames] :
         std::vector<std::pair<double, DWORD>>{{0.0, 0}, {0.3, 1}, {0.3, 1}, {4.4, 3}, {4.4, 3}})
        pace.See(lastFrameEnd, frames);
    EXPECT_DOUBLE_EQ(pace.Interval(), 2.05);
    // A new run: its count starts again, before its first frame with the last run's end.
    pace.See(4.4, 0);
    EXPECT_EQ(pace.Interval(), 0.0);
    pace.See(0.2, 1);
    EXPECT_EQ(pace.Interval(), 0.0);
    pace.See(1.2, 2);
    EXPECT_DOUBLE_EQ(pace.Interval(), 1.0);
}

// Frames 1 to 3 end three seconds apart; a change applied at frame 3 spaces those after it 1.5 s apart,
// the first of them soon after the change. The run's mean would be 1.8 s. Read late and in bursts, as an
// idle worker on a busy machine reads them, the frames after the change would seem 2.0 s apart.
const std::vector<CPhysioLiveCountThread::SReading> kChangedRun{
    {0.4, 1, 0.3}, {0.5, 1, 0.3}, {3.9, 2, 3.3},  {6.4, 3, 6.3},  {6.5, 3, 6.3},
    {7.4, 4, 6.7}, {8.3, 5, 8.2}, {10.6, 6, 9.7}, {13.4, 7, 11.2}};

TEST(FramePace, TimesOnlyTheFramesAfterTheLastChangeAlsoWhenTheChangeIsToldLate) {
    // Told before frame 4 is seen, and told as late as with frame 4, 5 or 6 seen.
    for (const size_t toldAfterReads : {size_t(5), size_t(6), size_t(7), size_t(8)}) {
        SCOPED_TRACE(toldAfterReads);
        CFramePace pace;
        for (size_t read = 0; read < kChangedRun.size(); ++read) {
            if (read == toldAfterReads)
                pace.StartAfter(3);
            pace.See(kChangedRun[read].lastFrameEnd, kChangedRun[read].frames);
        }
        EXPECT_DOUBLE_EQ(pace.Interval(), 1.5);
    }
    // Told with the last frame seen, the pace waits for the next.
    CFramePace pace;
    for (const CPhysioLiveCountThread::SReading& read : kChangedRun)
        pace.See(read.lastFrameEnd, read.frames);
    pace.StartAfter(7);
    EXPECT_EQ(pace.Interval(), 0.0);
    pace.See(12.7, 8);
    EXPECT_EQ(pace.Interval(), 0.0);
    pace.See(14.2, 9);
    EXPECT_DOUBLE_EQ(pace.Interval(), 1.5);
    // A new run times its frames from its first, before its start is told.
    pace.See(0.2, 1);
    pace.See(1.2, 2);
    EXPECT_DOUBLE_EQ(pace.Interval(), 1.0);
    pace.StartAfter(0);
    EXPECT_DOUBLE_EQ(pace.Interval(), 1.0);
}

TEST(FramePace, TheNoteSaysOnlyAPaceClearlySlowerThanAsked) {
    const struct {
        double measured, asked;
        const char* note;
    } cases[] = {{2.05, 1.0, "Frames come every 2.0 s, not every 1.0 s: the scan needs longer."},
                 {1.2, 1.0, ""},
                 {0.0, 1.0, ""},
                 {10.4, 10.0, ""},
                 {11.5, 10.0, "Frames come every 11.5 s, not every 10.0 s: the scan needs longer."},
                 {2.0, 0.0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CPhysioLiveCountThread::PaceNote(c.measured, c.asked).ToUtf8(), c.note) << c.measured;
}

TEST_F(PhysioLiveCountThreadTest, CountingShowsTheRunningTimeAndFramesOnTheGuiThread) {
    std::atomic<bool> onGuiThread{true};
    CPhysioLiveCountThread thread(
        &clock, &frames,
        [&](CPhysioLiveCountThread::SReading& reading) {
            onGuiThread = onGuiThread && queue->IsOwnerThread();
            reading = {3725.5, 12, 3725.0};
            return true;
        },
        queue);
    thread.SetCounting(true);
    EXPECT_GE(DrainOne(), 1u);
    EXPECT_EQ(clock.text(), "01:02:05:50");
    EXPECT_EQ(frames.text(), "12");
    EXPECT_FALSE(onGuiThread);

    // The form's end values are written at once on the GUI thread; an end time before the time the clock
    // last showed running, which the job ran on to until it stopped, does not take the clock back.
    thread.SetCounting(false);
    thread.Display(7, 3800.0);
    queue->Drain();
    EXPECT_EQ(clock.text(), "01:03:20:00");
    EXPECT_EQ(frames.text(), "7");
    thread.Display(7, 1.25);
    EXPECT_EQ(clock.text(), "01:02:05:50");
}

// The note compares the pace of the frames after the change the form told, by their own ends, with the
// interval it applied; the clock shows the run's time when it was read.
TEST_F(PhysioLiveCountThreadTest, TheNoteTellsThePaceSinceTheLastChangeAgainstTheIntervalItApplied) {
    QLabel note{"note"};
    std::atomic<size_t> reads{0};
    CPhysioLiveCountThread thread(
        &clock, &frames,
        [&](CPhysioLiveCountThread::SReading& reading) {
            // The run's reads one after another, then its last again.
            reading = kChangedRun[std::min(reads++, kChangedRun.size() - 1)];
            return true;
        },
        queue, &note);
    thread.SpaceFramesAfter(3, 1.0);
    thread.SetCounting(true);
    // Past the last read twice, its note was posted.
    for (int waits = 0; waits < 100 && reads < kChangedRun.size() + 2; ++waits)
        DrainOne();
    queue->Drain();
    EXPECT_EQ(note.text().toStdString(), "Frames come every 1.5 s, not every 1.0 s: the scan needs longer.");
    EXPECT_EQ(frames.text(), "7");
    EXPECT_EQ(clock.text(), "00:00:13:40");
    // Once the run has ended there is no pace to tell.
    thread.SetCounting(false);
    thread.Display(7, 9.0);
    queue->Drain();
    EXPECT_EQ(note.text().toStdString(), "");
}

// The worker runs at idle priority: on a busy machine what it read before the stop reaches the GUI
// thread after the form wrote the run's end. The end, with the frame the stop let finish, stays.
TEST_F(PhysioLiveCountThreadTest, WhatTheWorkerReadBeforeTheEndDoesNotOverwriteIt) {
    CPhysioLiveCountThread thread(
        &clock, &frames,
        [](CPhysioLiveCountThread::SReading& reading) {
            reading = {1.0, 3, 0.9};
            return true;
        },
        queue);
    thread.SetCounting(true);
    ASSERT_TRUE(queue->WaitForMessage(10s));
    thread.SetCounting(false);
    thread.Display(4, 2.0);
    EXPECT_GE(queue->Drain(), 1u);
    EXPECT_EQ(frames.text(), "4");
    EXPECT_EQ(clock.text(), "00:00:02:00");
}

TEST_F(PhysioLiveCountThreadTest, WithoutARunningTimeNothingIsWritten) {
    std::mutex lock;
    std::condition_variable asked;
    int calls = 0;
    {
        CPhysioLiveCountThread thread(
            &clock, &frames,
            [&](CPhysioLiveCountThread::SReading&) {
                std::lock_guard guard(lock);
                ++calls;
                asked.notify_all();
                return false;
            },
            queue);
        thread.SetCounting(true);
        std::unique_lock wait(lock);
        ASSERT_TRUE(asked.wait_for(wait, 10s, [&] { return calls >= 2; }));
    }
    EXPECT_EQ(queue->Drain(), 0u);
    EXPECT_EQ(clock.text(), "clock");
    EXPECT_EQ(frames.text(), "frames");
}

TEST_F(PhysioLiveCountThreadTest, DestroyingWhileTheWorkerWaitsEndsItWithoutAsking) {
    std::atomic<int> calls{0};
    {
        CPhysioLiveCountThread thread(
            &clock, &frames, [&](CPhysioLiveCountThread::SReading&) { return ++calls > 0; }, queue);
        EXPECT_TRUE(thread.IsRunning() || thread.GetExitCode().has_value());
    }
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(queue->Drain(), 0u);
}

// The exit path stops every count, counting or waiting, while its form stays: each worker has returned.
TEST_F(PhysioLiveCountThreadTest, StoppingEveryCountEndsTheWorkersWhileTheirFormsStay) {
    const auto source = [](CPhysioLiveCountThread::SReading& reading) {
        reading = {1.0, 1, 0.9};
        return true;
    };
    CPhysioLiveCountThread counting(&clock, &frames, source, queue);
    CPhysioLiveCountThread waiting(&clock, &frames, source, queue);
    counting.SetCounting(true);
    ASSERT_GE(DrainOne(), 1u);
    CPhysioLiveCountThread::StopAll();
    EXPECT_TRUE(counting.GetExitCode().has_value());
    EXPECT_TRUE(waiting.GetExitCode().has_value());
}

} // namespace
