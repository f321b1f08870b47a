/*
 * Drives a progress control through a reference object bound to it and reads the result from the
 * Qt label and bar that the control exposes. The fixture gives each test a fresh control of 300 by
 * 20 pixels and binds the reference to it, so calls on the reference end in the widget. Two tests
 * plant a bar value by hand; whether it survives tells a skipped update from a repeated one.
 */
#include "workspace/core/ProgressInfoCtrl.h"

#include "platform/testing/QtTestApp.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

class ProgressInfoCtrlTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        m_control = std::make_unique<CProgressInfoCtrl>();
        m_control->resize(300, 20);
        m_control->show();
        m_reference.SetProgressCtrl(m_control.get());
    }
    void TearDown() override {
        // The control is destroyed before the base class's own teardown, the reverse of the order
        // in SetUp.
        m_control.reset();
        WidgetsTest::TearDown();
    }

    std::unique_ptr<CProgressInfoCtrl> m_control;
    CImageToolProgressCrtlRef m_reference;
};

TEST_F(ProgressInfoCtrlTest, TheLabelTakesTheFirstHundredPixelsAndTheBarTheRest) {
    EXPECT_EQ(m_control->GetLabel()->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(m_control->GetBar()->geometry(), QRect(100, 0, 200, 20));
    EXPECT_EQ(std::make_pair(m_control->GetBar()->minimum(), m_control->GetBar()->maximum()),
              std::make_pair(0, 100));
}

TEST_F(ProgressInfoCtrlTest, OnlyAChangedWholePercentageReachesTheBar) {
    m_reference.SetInUse(true);
    // The fraction is cut to a whole percentage, not rounded up: 0.504 gives 50.
    EXPECT_EQ(m_reference.SetFraction(0.504), 1);
    EXPECT_EQ(m_control->GetBar()->value(), 50);
    // A mark by hand shows whether the next reports reach the bar.
    m_control->GetBar()->setValue(7);
    // Both values still cut to 50, the percentage last drawn, so the planted 7 stays. Rounding
    // would turn 0.505 into 51 and overwrite it.
    for (double fraction : {0.505, 0.509})
        EXPECT_EQ(m_reference.SetFraction(fraction), 1);
    EXPECT_EQ(m_control->GetBar()->value(), 7);
    m_reference.SetFraction(0.51);
    EXPECT_EQ(m_control->GetBar()->value(), 51);
}

TEST_F(ProgressInfoCtrlTest, TakingTheReferenceShowsProgressAndDrawsTheSamePercentageAgain) {
    m_reference.SetInUse(true);
    EXPECT_FALSE(m_control->isHidden());
    EXPECT_EQ(m_control->GetLabel()->text(), QStringLiteral("Progress"));
    m_reference.SetFraction(0.3);
    m_reference.SetText(L"Deconvolving");
    EXPECT_EQ(m_control->GetLabel()->text(), QStringLiteral("Deconvolving"));

    m_reference.SetInUse(false);
    EXPECT_TRUE(m_control->isHidden());
    EXPECT_EQ(m_control->GetLabel()->text(), QString());
    // The same 0.3 was reported before the release. If the last percentage were still remembered
    // after SetInUse(true), the second report would be skipped and the bar would stay at 7.
    m_control->GetBar()->setValue(7);
    m_reference.SetInUse(true);
    m_reference.SetFraction(0.3);
    EXPECT_EQ(m_control->GetBar()->value(), 30);
}

TEST_F(ProgressInfoCtrlTest, AnEqualTextLeavesAHiddenLabelHidden) {
    m_control->SetText(L"Same");
    // The hidden label is the marker here: a text that is really applied shows the label again, an
    // equal one returns without touching it.
    m_control->GetLabel()->hide();
    m_control->SetText(L"Same");
    EXPECT_TRUE(m_control->GetLabel()->isHidden());
    m_control->SetText(L"Other");
    EXPECT_FALSE(m_control->GetLabel()->isHidden());
}

TEST_F(ProgressInfoCtrlTest, AnUnboundReferenceIgnoresEverything) {
    CImageToolProgressCrtlRef unbound;
    unbound.SetInUse(true);
    // The in-use flag lives in the reference itself, so it works with no control bound, and
    // SetFraction still answers 1.
    EXPECT_TRUE(unbound.IsInUse());
    EXPECT_EQ(unbound.SetFraction(0.7), 1);
    unbound.SetText(L"Lost");
    unbound.SetInUse(false);
    EXPECT_EQ(m_control->GetBar()->value(), 0);
    EXPECT_EQ(m_control->GetLabel()->text(), QString());
}

} // namespace
