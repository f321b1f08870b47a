/*
 * Drives a tree of weighted progress nodes and checks the totals that reach the displays. The
 * creator owns the root node and hands out the added displays in order; a node creates one
 * sub-stage at a time, and its progress flows up to the parent scaled by its weight. Creating the
 * next sub-stage ends and deletes the previous one, so pointers to earlier stages, and to the
 * nodes below them, must not be used afterwards. A recording display stands in for the progress
 * bar.
 */
#include "foundation/ToolCtrlProgress.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shows the fraction as the program's progress bars do: a whole percentage, truncated.
class RecordingDisplay : public CIToolCtrl_ProgressCtrlRef {
public:
    LONG SetFraction(double fraction) override {
        // Truncation means that 100 appears only once the fraction has really reached 1; 0.999 is
        // still recorded as 99.
        percents.push_back(int(fraction * 100));
        // An arbitrary answer that differs from the 1 of a node without display, so a test can
        // tell that Report passed on the display's result.
        return 7;
    }
    void SetText(const CString& text) override { texts.push_back(text); }

    std::vector<int> percents;
    std::vector<CString> texts;
    int inUseChanges = 0;

protected:
    void OnInUseChanged() override { ++inUseChanges; }
};

class ToolCtrlProgressTest : public platform::testing::HermeticTest {
protected:
    // The displays outlive the creator, as the windows outlive the job.
    RecordingDisplay m_first;
    RecordingDisplay m_second;
    // Declared last and therefore destroyed first: its destruction still reports to the displays
    // and frees them.
    CIToolCtrl_ProgressCreater m_creator;
};

TEST_F(ToolCtrlProgressTest, NestedWeightedStagesReportAMonotonicTotalFrom0To100Percent) {
    RecordingDisplay& bar = m_first;
    m_creator.AddDisplay(&bar);
    CIToolCtrl_Progress* job = m_creator.GetRootProgress();
    job->Reset();

    CIToolCtrl_Progress* load = job->CreateSubProgress(0.5, false);
    for (int part = 0; part < 3; ++part) {
        CIToolCtrl_Progress* file = load->CreateSubProgress(1.0 / 3.0, false);
        // Each step moves the job by 0.5 / 3 / 7, about 2.4 percent. Seven sevenths need not add
        // up to exactly 1 in floating point, so Complete closes the gap.
        for (int step = 0; step < 7; ++step)
            file->AddFraction(1.0 / 7.0);
        file->Complete();
    }
    CIToolCtrl_Progress* filter = job->CreateSubProgress(0.3, false);
    for (int step = 0; step < 10; ++step)
        filter->AddFraction(0.1);
    // This stage stops halfway, which leaves the job near 0.5 + 0.3 + 0.1 = 0.9. Completing the
    // job must supply the rest.
    job->CreateSubProgress(0.2, false)->AddFraction(0.5);
    job->Complete();

    ASSERT_GE(bar.percents.size(), 3u);
    EXPECT_EQ(bar.percents.front(), 0);
    EXPECT_EQ(bar.percents.back(), 100);
    for (size_t i = 1; i < bar.percents.size(); ++i)
        EXPECT_GE(bar.percents[i], bar.percents[i - 1]) << "report " << i;
}

TEST_F(ToolCtrlProgressTest, AmountsAreAbsoluteAndOnlyTheOpenShareReachesTheParent) {
    CIToolCtrl_Progress* root = m_creator.GetRootProgress();
    CIToolCtrl_Progress* child = root->CreateSubProgress(0.5, false);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetWeight(), 0.5);
    // A fraction is relative to the node's weight: half of 0.5 adds 0.25 to the child and to the
    // root.
    child->AddFraction(0.5);
    EXPECT_EQ(child->GetDone(), 0.25);
    EXPECT_EQ(root->GetFraction(), 0.25);

    child->AddProgress(0.2 - 0.25);
    EXPECT_DOUBLE_EQ(child->GetDone(), 0.2);
    EXPECT_EQ(root->GetDone(), 0.25) << "negative amounts stay in the node";
    // The node adds its full weight, 0.2 + 0.5 = 0.7, and its fraction is capped at 1. The parent
    // receives only what was open, 0.5 - 0.2 = 0.3, and so reaches 0.25 + 0.3 = 0.55.
    child->Complete();
    EXPECT_DOUBLE_EQ(child->GetDone(), 0.7);
    EXPECT_EQ(child->GetFraction(), 1.0);
    EXPECT_DOUBLE_EQ(root->GetDone(), 0.55);

    CIToolCtrl_Progress* empty = root->CreateSubProgress(0, false);
    // A stage without weight counts as complete instead of dividing by zero.
    EXPECT_EQ(empty->GetWeight(), 0);
    EXPECT_EQ(empty->GetFraction(), 1.0);
}

TEST_F(ToolCtrlProgressTest, SubStagesShareWhatIsLeftAndEndTheirPredecessor) {
    m_creator.AddDisplay(&m_first);
    m_creator.AddDisplay(&m_second);
    CIToolCtrl_Progress* root = m_creator.GetRootProgress();
    CIToolCtrl_Progress* first = root->CreateSubProgress(0.7, true);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(m_second.IsInUse());
    // Only 0.3 of the root is unreserved after the first stage, so the request for 0.7 is cut to
    // 0.3, and the third stage gets 0.
    CIToolCtrl_Progress* second = root->CreateSubProgress(0.7, false);
    EXPECT_FALSE(m_second.IsInUse()) << "the first stage was deleted and freed its display";
    EXPECT_DOUBLE_EQ(second->GetWeight(), 0.3);
    CIToolCtrl_Progress* third = root->CreateSubProgress(0.7, false);
    EXPECT_EQ(third->GetWeight(), 0);
    EXPECT_EQ(root->GetChild(), third);

    const double reserved = root->GetReserved();
    // Weights outside 0 to 1, and NaN, are refused with null before anything changes: the reserved
    // share and the current child stay as they were.
    EXPECT_EQ(root->CreateSubProgress(1.5, false), nullptr);
    EXPECT_EQ(root->CreateSubProgress(-0.1, false), nullptr);
    EXPECT_EQ(root->CreateSubProgress(std::numeric_limits<double>::quiet_NaN(), false), nullptr);
    EXPECT_EQ(root->GetReserved(), reserved);
    EXPECT_EQ(root->GetChild(), third);

    root->Reset();
    EXPECT_EQ(root->GetChild(), nullptr);
    EXPECT_EQ(root->GetReserved(), 0);
}

TEST_F(ToolCtrlProgressTest, DisplaysAreHandedOutInOrderAndFreedWithTheirNode) {
    RecordingDisplay& first = m_first;
    RecordingDisplay& second = m_second;
    m_creator.AddDisplay(&first);
    // A null display is skipped and takes no place in the order, so the stage below gets the
    // second real one.
    m_creator.AddDisplay(nullptr);
    m_creator.AddDisplay(&second);
    CIToolCtrl_Progress* root = m_creator.GetRootProgress();
    EXPECT_EQ(root->GetDisplay(), &first);
    CIToolCtrl_Progress* stage = root->CreateSubProgress(0.5, true);
    EXPECT_EQ(stage->GetDisplay(), &second);
    CIToolCtrl_Progress* step = stage->CreateSubProgress(0.5, true);
    EXPECT_EQ(step->GetDisplay(), nullptr);
    EXPECT_EQ(step->Report(), 1) << "a node without display answers 1";
    EXPECT_EQ(stage->Report(), 7);

    // A node without its own display shows texts on the nearest ancestor's.
    CIToolCtrl_Progress* quiet = step->CreateSubProgress(0.5, false);
    quiet->ForwardToDisplay(L"Filtering");
    ASSERT_EQ(second.texts.size(), 0u) << "the step owns a display flag, though it got none";
    // This new sub-stage replaces the step, deleting it together with the quiet node below it. It
    // asked for no display, so its text goes up to the stage's.
    stage->CreateSubProgress(0.5, false)->ForwardToDisplay(L"Filtering");
    ASSERT_EQ(second.texts.size(), 1u);
    EXPECT_EQ(second.texts[0], L"Filtering");

    root->CreateSubProgress(0.5, false);
    EXPECT_FALSE(second.IsInUse()) << "deleting the stage frees its display";
    EXPECT_TRUE(first.IsInUse());
    // One change when the stage took the display and one when it was freed.
    EXPECT_EQ(second.inUseChanges, 2);
}

TEST_F(ToolCtrlProgressTest, TheCreatorFreesEveryDisplayItHandedOut) {
    RecordingDisplay bar;
    {
        CIToolCtrl_ProgressCreater creator;
        creator.AddDisplay(&bar);
        creator.GetRootProgress()->AddFraction(0.5);
        EXPECT_TRUE(bar.IsInUse());
    }
    EXPECT_FALSE(bar.IsInUse());
    // The 50 comes from the added half; the 0 is reported when the creator is destroyed at the end
    // of the block.
    EXPECT_EQ(bar.percents, (std::vector<int>{50, 0}));
}

} // namespace
