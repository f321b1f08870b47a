/*
 * Drives the status bar's progress display with hand-made progress messages and a clock the tests
 * advance themselves. A start message begins a run, later messages move the bar once enough time
 * has passed, and a done message hides it and leaves "Ready" in pane 0. Most tests hand messages
 * straight to the bar through Receive, while the last one publishes them on the bus. The
 * subscription router is created before the bar and destroyed after it.
 */
#include "workspace/core/StatusBars.h"

#include "Applications/core/GloProgress.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"

#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

class EnhStatusBarTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        // The bar asks this callback for the time, so adding to m_now stands in for waiting.
        m_bar = std::make_unique<CEnhStatusBar>(nullptr, [this] { return m_now; });
        ASSERT_TRUE(m_bar->Create(CEnhStatusBar::kFeatureProgress, 0, 1));
        m_bar->resize(1280, 22);
        m_bar->SetParts(CEnhStatusBar::PartEdges(1280));
        m_bar->show();
    }
    void TearDown() override {
        m_bar.reset();
        CLSubscriptionRouter::DestroyInstance();
        WidgetsTest::TearDown();
    }
    void Receive(const CString& text, int32_t minimum, int32_t position, bool start, bool done) {
        // The maximum is fixed at 100, so the displayed range depends on the minimum alone.
        TM_GLO_Progress message(text, minimum, 100, position, start, done);
        m_bar->OnMessage(&message);
    }
    QProgressBar& Control() { return *m_bar->GetProgressControl(); }
    CString PaneText() const { return m_bar->GetPartText(0); }

    uint64_t m_now = 1000;
    std::unique_ptr<CEnhStatusBar> m_bar;
};

TEST_F(EnhStatusBarTest, TheControlLiesInTheProgressPaneLeavingRoomForTheText) {
    ASSERT_NE(m_bar->GetProgressControl(), nullptr);
    EXPECT_TRUE(Control().isHidden());
    // Pane 0 ends 400 pixels left of the right edge; the control ends 420 pixels left of that.
    EXPECT_EQ(Control().geometry(), QRect(QPoint(100, 2), QPoint(1280 - 400 - 420, 19)));
    m_bar->resize(1400, 22);
    m_bar->SetParts(CEnhStatusBar::PartEdges(1400));
    EXPECT_EQ(Control().geometry().right(), 1400 - 820);

    CEnhStatusBar plain(nullptr, [this] { return m_now; });
    // Without the progress feature flag no control is made and the getter returns null.
    ASSERT_TRUE(plain.Create(0, 0, 1));
    EXPECT_EQ(plain.GetProgressControl(), nullptr);
}

TEST_F(EnhStatusBarTest, AShortOperationNeverShowsTheBarAndStillEndsWithReady) {
    Receive(L"Loading", 0, 0, true, false);
    m_now += 200;
    Receive(L"Loading", 0, 50, false, false);
    m_now += 200; // 400 ms are not more than 400
    Receive(L"Loading", 0, 90, false, false);
    EXPECT_TRUE(Control().isHidden());
    // The pane stays empty too, since the text appears only together with the bar.
    EXPECT_EQ(PaneText(), CString());
    Receive(L"Loading", 0, 100, false, true);
    EXPECT_TRUE(Control().isHidden());
    EXPECT_FALSE(m_bar->IsProgressShown());
    EXPECT_EQ(PaneText(), CString(L"Ready"));
}

TEST_F(EnhStatusBarTest, ALongOperationShowsPositionAndAShortenedTextFromThenOn) {
    Receive(L"Saving image", 0, 0, true, false);
    m_now += 401;
    Receive(L"Saving image", 0, 30, false, false);
    EXPECT_TRUE(Control().isVisible());
    EXPECT_EQ(std::make_pair(Control().value(), Control().maximum()), std::make_pair(30, 100));
    EXPECT_EQ(PaneText(), CString(L"Saving image")); // 12 characters stay whole

    m_now += 10;
    Receive(L"Saving images", 0, 40, false, false);
    EXPECT_EQ(Control().value(), 40);
    // The 13 characters are one too many beside the bar: the first 12 stay and two dots follow.
    EXPECT_EQ(PaneText(), CString(L"Saving image.."));

    m_bar->SetProgress(-1, 0);
    EXPECT_TRUE(Control().isHidden());
    EXPECT_FALSE(m_bar->IsProgressShown());
    m_bar->SetPaneTextEx(L"Saving images", 0); // without the bar the whole text shows
    EXPECT_EQ(PaneText(), CString(L"Saving images"));

    // The bar was hidden by hand above, yet the done message still ends the run with "Ready".
    Receive(L"Saving images", 0, 100, false, true);
    EXPECT_EQ(PaneText(), CString(L"Ready"));
}

TEST_F(EnhStatusBarTest, AnOperationStartingBelowThePreviousOneIsMeasuredFromItsOwnStart) {
    Receive(L"First", 50, 50, true, false);
    m_now += 500;
    Receive(L"First", 50, 75, false, false);
    // Values are shown relative to the start of the run: 75 - 50 = 25 of 100 - 50 = 50.
    EXPECT_EQ(std::make_pair(Control().value(), Control().maximum()), std::make_pair(25, 50));
    Receive(L"First", 50, 100, false, true);

    Receive(L"Second", 0, 0, true, false);
    m_now += 500;
    Receive(L"Second", 0, 20, false, false);
    // The new run starts at 0, below the earlier 50, and must not inherit that offset: 20 of 100.
    EXPECT_EQ(std::make_pair(Control().value(), Control().maximum()), std::make_pair(20, 100));
    // Within a run a later message cannot move the start back.
    Receive(L"Second", 10, 30, false, false);
    Receive(L"Second", 0, 40, false, false);
    // The message with minimum 10 moved the start up to 10, and the following minimum of 0 does
    // not lower it: 40 - 10 = 30 of 100 - 10 = 90.
    EXPECT_EQ(std::make_pair(Control().value(), Control().maximum()), std::make_pair(30, 90));
}

TEST_F(EnhStatusBarTest, MessagesOnTheBusReachTheBar) {
    // The bar takes them decoupled onto the GUI thread, which is this one.
    const auto queue = std::make_shared<platform::GuiQueue>();
    // The main queue must be set before the first publish, and it is taken away again at the end
    // so that it does not outlive this test.
    platform::GuiQueue::SetMain(queue);
    CLPublisher::PublishNew(new TM_GLO_Progress(L"Bus", 0, 100, 0, true, false));
    m_now += 401;
    CLPublisher::PublishNew(new TM_GLO_Progress(L"Bus", 0, 100, 10, false, false));
    // No event loop runs between publishing and this check, so on the GUI thread delivery has
    // finished by the time PublishNew returns.
    EXPECT_EQ(Control().value(), 10);
    EXPECT_EQ(PaneText(), CString(L"Bus"));
    platform::GuiQueue::SetMain(nullptr);
}

} // namespace
