/*
 * Plays the part of the GUI thread for CMovieTrigger, whose own thread posts steps to a queue.
 * RunStep waits for a post and drains the queue, which delivers the update message to a recorder;
 * the recorder notes the viewer and normally signals the frame as done, letting the trigger go on.
 * With holdFrames set the answer is withheld, so a test can change the entries while a frame is
 * pending. The router, the main queue and the movie interval are process-wide, so the fixture sets
 * them up and puts them back around each test.
 */
#include "render3d/core/MovieTrigger.h"

#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/gui_queue/GuiQueue.h"
#include "render3d/core/MIVState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Notes every viewer stepped and, unless told to hold the frame, answers at once as a window does.
class CStepRecorder : public CLSubscriber {
public:
    explicit CStepRecorder(CMovieTrigger*& trigger) : m_trigger(trigger) {
        Subscribe(typeid(TM_APPLOGIC_UpdateMovie), kSubscribeDirect);
    }
    ~CStepRecorder() override { Unsubscribe(typeid(TM_APPLOGIC_UpdateMovie)); }
    void OnMessage(CLSubscriptive* message) override {
        steps.push_back(static_cast<TM_APPLOGIC_UpdateMovie*>(message)->GetViewer());
        if (!holdFrames)
            m_trigger->SignalFrameDone();
    }
    std::vector<const void*> steps;
    bool holdFrames = false;

private:
    CMovieTrigger*& m_trigger;
};

class MovieTriggerTest : public ::testing::Test {
protected:
    // The thread waits at least the minimum pause between frames, so the tests play fast.
    void SetUp() override {
        // The router and the main queue are in place before the trigger and the recorder that use
        // them are made.
        CLSubscriptionRouter::CreateInstance();
        platform::GuiQueue::SetMain(m_queue);
        CMIVState::SetMovieInterval(0);
        m_trigger = std::make_unique<CMovieTrigger>();
        m_triggerPointer = m_trigger.get();
        m_recorder = std::make_unique<CStepRecorder>(m_triggerPointer);
    }
    void TearDown() override {
        // The trigger goes first, while the queue and the router still exist. The recorder follows
        // before the router, because its destructor unsubscribes.
        m_trigger.reset();
        m_recorder.reset();
        CMIVState::SetMovieInterval(125);
        platform::GuiQueue::SetMain(nullptr);
        CLSubscriptionRouter::DestroyInstance();
    }

    // Runs the next step the thread posts on this, the GUI, thread; false when none comes.
    bool RunStep(std::chrono::milliseconds timeout = 10s) {
        if (!m_queue->WaitForMessage(timeout))
            return false;
        m_queue->Drain();
        return true;
    }

    // The viewers are mere identities: three distinct addresses that the tests compare and do not
    // read through.
    const void* const A = &m_viewers[0];
    const void* const B = &m_viewers[1];
    const void* const C = &m_viewers[2];
    int m_viewers[3] = {};
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<CMovieTrigger> m_trigger;
    CMovieTrigger* m_triggerPointer = nullptr;
    std::unique_ptr<CStepRecorder> m_recorder;
};

TEST_F(MovieTriggerTest, EnabledViewersAreSteppedRoundRobinAndDisabledOnesSkipped) {
    for (const void* viewer : {A, B, C})
        m_trigger->Add(viewer);
    // A second Add of A and a null viewer leave no trace in the order checked below, and enabling
    // C twice gives it no extra turn.
    m_trigger->Add(A);
    m_trigger->Add(nullptr);
    m_trigger->SetEnabled(A, true);
    m_trigger->SetEnabled(C, true);
    m_trigger->SetEnabled(C, true);
    // The step for A stays unanswered until the queue is drained here, so C is already enabled
    // when its turn comes.
    for (int step = 0; step < 4; ++step)
        ASSERT_TRUE(RunStep());
    EXPECT_EQ(m_recorder->steps, (std::vector<const void*>{A, C, A, C}));
    EXPECT_TRUE(m_trigger->HasEntries());
}

TEST_F(MovieTriggerTest, RemovingTheEntryBeforeTheCursorKeepsTheNextOne) {
    for (const void* viewer : {A, B, C}) {
        m_trigger->Add(viewer);
        m_trigger->SetEnabled(viewer, true);
    }
    m_recorder->holdFrames = true;
    ASSERT_TRUE(RunStep());
    // A's frame is pending and the cursor stands on B: taking A out must not skip B.
    m_trigger->Remove(A);
    // No frame was signalled, so this step arrives only because removing the pending A also ended
    // the wait for it.
    ASSERT_TRUE(RunStep());
    m_trigger->SignalFrameDone();
    ASSERT_TRUE(RunStep());
    EXPECT_EQ(m_recorder->steps, (std::vector<const void*>{A, B, C}));
}

TEST_F(MovieTriggerTest, DisablingOrRemovingThePendingViewerReleasesTheWait) {
    m_trigger->Add(A);
    m_trigger->Add(B);
    m_trigger->SetEnabled(A, true);
    m_trigger->SetEnabled(B, true);
    m_recorder->holdFrames = true;
    ASSERT_TRUE(RunStep());
    // A's frame is never signalled; disabling A has to end the wait, or B would not be stepped.
    m_trigger->SetEnabled(A, false);
    ASSERT_TRUE(RunStep());
    // B is pending and the only one enabled: removing it leaves the thread nothing to wait for.
    m_trigger->Remove(B);
    m_trigger->Add(C);
    m_trigger->SetEnabled(C, true);
    ASSERT_TRUE(RunStep());
    EXPECT_EQ(m_recorder->steps, (std::vector<const void*>{A, B, C}));
    // Names the viewer whose frame is finished, and C, the only one enabled, is stepped again.
    m_trigger->FrameDone(C);
    ASSERT_TRUE(RunStep());
    EXPECT_EQ(m_recorder->steps.back(), C);
}

TEST_F(MovieTriggerTest, WithNoneEnabledNothingIsStepped) {
    m_trigger->Add(A);
    EXPECT_FALSE(RunStep(100ms));
    m_trigger->SetEnabled(A, true);
    m_trigger->SetEnabled(A, false);
    // The thread may have posted a step between enabling and disabling A; draining it keeps it out
    // of the next check.
    m_queue->Drain();
    EXPECT_FALSE(RunStep(100ms));
    m_trigger->Remove(A);
    EXPECT_FALSE(m_trigger->HasEntries());
}

TEST_F(MovieTriggerTest, AFrameLongerThanTheIntervalIsFollowedByTheMinimumPause) {
    CMIVState::SetMovieInterval(1);
    m_trigger->Add(A);
    m_trigger->SetEnabled(A, true);
    m_recorder->holdFrames = true;
    ASSERT_TRUE(RunStep());
    // The frame outlasts the interval.
    std::this_thread::sleep_for(5ms);
    // Taken before the signal, so the measured time cannot come out shorter than the pause itself.
    const Clock::time_point done = Clock::now();
    m_trigger->SignalFrameDone();
    ASSERT_TRUE(m_queue->WaitForMessage(10s));
    EXPECT_GE(Clock::now() - done, CMovieTrigger::kMinimumPause);
}

TEST_F(MovieTriggerTest, StopDoesNotWaitOutTheInterval) {
    // Ten minutes: after the answered step the thread has that long to wait, so Stop returns
    // within the limit only if it interrupts the wait.
    CMIVState::SetMovieInterval(600000);
    m_trigger->Add(A);
    m_trigger->SetEnabled(A, true);
    ASSERT_TRUE(RunStep());
    const Clock::time_point start = Clock::now();
    m_trigger->Stop();
    EXPECT_LT(Clock::now() - start, 60s);
}

} // namespace
