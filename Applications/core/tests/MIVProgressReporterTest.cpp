// The image windows' progress on the bus: one reused message, sent within an open run only when the
// whole percentage or the text changes, opened and closed by its flags, and fed by progress trees and
// the windows' stage shares alike.

#include "Applications/core/MIVProgressReporter.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"

#include <gtest/gtest.h>

namespace {

// One message as plain values, so that a whole run compares as a vector; the defaulted operator==
// needs every member to match.
struct SReport {
    int32_t position;
    std::wstring text;
    bool start;
    bool done;
    bool operator==(const SReport&) const = default;
};

// Lets gtest print a report when a comparison fails. The wide text is left out because a narrow
// stream has no operator for it.
std::ostream& operator<<(std::ostream& out, const SReport& report) {
    return out << report.position << (report.start ? " start" : "") << (report.done ? " done" : "");
}

// What every message said when it arrived: the message is reused, so it is copied out.
class CProgressRecorder : public CLSubscriber {
public:
    // Delivery is direct because the tests read the reports right after each call, without running
    // a message loop.
    CProgressRecorder() { Subscribe(typeid(TM_GLO_Progress), kSubscribeDirect); }
    ~CProgressRecorder() override { Unsubscribe(typeid(TM_GLO_Progress)); }
    void OnMessage(CLSubscriptive* message) override {
        const auto* progress = static_cast<TM_GLO_Progress*>(message);
        EXPECT_EQ(progress->GetMinimum(), 0);
        EXPECT_EQ(progress->GetMaximum(), 100);
        reports.push_back({progress->GetPosition(), progress->GetText().GetString(), progress->IsStart(),
                           progress->IsDone()});
    }
    std::vector<SReport> reports;
};

class MIVProgressReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A router that already exists is used and left in place; only one created here is
        // destroyed in TearDown.
        if (!CLSubscriptionRouter::GetInstance()) {
            CLSubscriptionRouter::CreateInstance();
            m_ownsRouter = true;
        }
        // The recorder subscribes in its constructor, so the router has to exist first.
        recorder = std::make_unique<CProgressRecorder>();
    }
    void TearDown() override {
        // The recorder unsubscribes in its destructor, so it goes before the router.
        recorder.reset();
        if (m_ownsRouter)
            CLSubscriptionRouter::DestroyInstance();
    }
    std::vector<SReport>& Reports() { return recorder->reports; }

    std::unique_ptr<CProgressRecorder> recorder;

private:
    bool m_ownsRouter = false;
};

TEST_F(MIVProgressReporterTest, ARunPublishesNewPercentagesAndTextsAndEndsAtAHundred) {
    CMIVProgressReporter progress;
    progress.Enable();
    // The message starts at 0: the first run opens silently.
    progress.Begin(L"Analyse...");
    EXPECT_TRUE(Reports().empty());
    // 0.4 % and 0.9 % both come to the whole percentage 0, which the message already holds, and
    // the repeated text is no change either.
    progress.SetFraction(0.004);
    progress.SetFraction(0.009);
    progress.SetText(L"Analyse...");
    EXPECT_TRUE(Reports().empty());

    // The percentage is cut, not rounded: 0.257 gives 25, and 0.251 gives 25 again and sends
    // nothing. The new text then sends 25 once more, and End sends 100 with the text that was
    // already there.
    progress.SetFraction(0.257);
    progress.SetFraction(0.251);
    progress.SetText(L"Histogram");
    progress.End(L"ignored");
    EXPECT_EQ(Reports(), (std::vector<SReport>{{25, L"Analyse...", false, false},
                                               {25, L"Histogram", false, false},
                                               {100, L"Histogram", false, true}}));
    // The flags belong to their message only.
    EXPECT_FALSE(progress.GetMessage()->IsDone());

    // The next run opens from 100 with the start flag.
    Reports().clear();
    progress.Begin(L"Again");
    EXPECT_EQ(Reports(), (std::vector<SReport>{{0, L"Again", true, false}}));
    progress.Finish();
    EXPECT_EQ(Reports().back(), (SReport{100, L"Again", false, true}));

    // Work that reached 100 % still closes its run with the end flag.
    Reports().clear();
    // Finish has disabled the reporter, so the next run needs Enable again. End does not: the run
    // above began straight after it.
    progress.Enable();
    progress.Begin(L"Whole");
    progress.SetFraction(1.0);
    progress.End(L"");
    EXPECT_EQ(Reports(), (std::vector<SReport>{{0, L"Whole", true, false},
                                               {100, L"Whole", false, false},
                                               {100, L"Whole", false, true}}));
}

TEST_F(MIVProgressReporterTest, ReportsOutsideAnEnabledRunAreIgnored) {
    CMIVProgressReporter progress;
    progress.Begin(L"Not enabled");
    progress.SetFraction(0.5);
    progress.End(L"");
    progress.Enable();
    // Enable alone opens no run; without Begin the fraction and the text publish nothing.
    progress.SetFraction(0.5);
    progress.SetText(L"No run");
    progress.Begin(L"Run");
    progress.Finish();
    // Counted after Finish, so the run's own messages do not matter to the comparison below.
    const size_t afterFinish = Reports().size();
    progress.SetFraction(0.7);
    progress.SetText(L"Finished");
    EXPECT_EQ(Reports().size(), afterFinish);
    EXPECT_FALSE(progress.IsEnabled());
    EXPECT_FALSE(progress.IsActive());
    // The text is still remembered for the next stage display.
    EXPECT_EQ(progress.GetText(), CString(L"Finished"));
}

TEST_F(MIVProgressReporterTest, AProgressTreeOfTheRunReportsIntoTheMessage) {
    CMIVProgressReporter progress;
    progress.Enable();
    progress.Begin(L"Analyse...");
    CIToolCtrl_Progress* whole = progress.CreateProgress(1.0, false);
    ASSERT_NE(whole, nullptr);
    // Each child covers a quarter of the whole node, so completing them in turn gives 25, 50, 75
    // and 100. The last 100 carries no end flag, since a completed tree does not close the run.
    for (int32_t i = 0; i < 4; ++i)
        whole->CreateSubProgress(0.25, false)->Complete();
    EXPECT_EQ(Reports(), (std::vector<SReport>{{25, L"Analyse...", false, false},
                                               {50, L"Analyse...", false, false},
                                               {75, L"Analyse...", false, false},
                                               {100, L"Analyse...", false, false}}));
    // With a tree over the full 1.0 in place, a further share of 1.5 gets no node.
    EXPECT_EQ(progress.CreateProgress(1.5, false), nullptr);
    // The next run starts a new tree: the old nodes are gone.
    progress.End(L"");
    progress.Begin(L"Next");
    Reports().clear();
    progress.CreateProgress(0.5, false)->Complete();
    EXPECT_EQ(Reports(), (std::vector<SReport>{{50, L"Next", false, false}}));
}

TEST_F(MIVProgressReporterTest, TheStageSharesOfTheImageWindowPublishTheirPositions) {
    CMIVProgressReporter progress;
    std::vector<std::wstring> texts;
    // The listener hears texts whether or not anything is published: Preparing is set before
    // SwitchOn and sends no message, but it appears in the first one sent later.
    progress.SetTextListener([&](const CString& text) { texts.emplace_back(text.GetString()); });
    progress.SetText(L"Preparing");
    progress.SwitchOn();
    EXPECT_TRUE(progress.IsShown());
    {
        // The shares nest: inner is half of half, a quarter of the whole. Advancing inner by 0.5
        // reaches 0.125, published as 12, and the new text repeats 12. At the end of the block
        // inner goes first and completes its quarter, giving 25, then half completes at 50.
        CMIVProgressReporter::CShare half(&progress, 0.5);
        CMIVProgressReporter::CShare inner(&progress, 0.5);
        inner.Advance(0.5);
        progress.SetText(L"Projecting");
    }
    EXPECT_DOUBLE_EQ(progress.GetPosition(), 0.5);
    // On the bus the run closes at 100 with the end flag, while the reporter's own position
    // returns to 0.
    progress.Reset();
    EXPECT_FALSE(progress.IsShown());
    EXPECT_EQ(progress.GetPosition(), 0.0);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Preparing", L"Projecting"}));
    EXPECT_EQ(Reports(), (std::vector<SReport>{{12, L"Preparing", false, false},
                                               {12, L"Projecting", false, false},
                                               {25, L"Projecting", false, false},
                                               {50, L"Projecting", false, false},
                                               {100, L"Projecting", false, true}}));
}

} // namespace
