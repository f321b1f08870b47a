/*
 * Drives a progress control with hand-made progress messages and reads back its bar, caption,
 * detail text and animation. The fixture gives the control a clock that returns m_now, so its
 * tests set the time before each Receive and no real waiting is needed. Tests about the clips make
 * further panels through PanelOf, which passes no clock.
 */
#include "shell/views/ViewProgressControl.h"

#include "Applications/core/GloProgress.h"
#include "commands/core/ProgressView.h"
#include "platform/testing/QtTestApp.h"
#include "controls/AnimateCtrl.h"

#include <QDir>
#include <QProgressBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

class ViewProgressControlTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        // The base set-up runs before any widget is made, and TearDown destroys the widgets before
        // the base tears down.
        WidgetsTest::SetUp();
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(400, 170);
        // The parent owns the view, so m_view dangles once TearDown resets m_parent. The clock
        // reads m_now anew at each call.
        m_view = new CViewProgressControl(m_parent.get(), nullptr, [this] { return m_now; });
        // The mode comes before OnCreate, the same order PanelOf keeps.
        m_view->SetMode(kProgressLoading);
        m_view->OnCreate();
        m_parent->show();
    }
    void TearDown() override {
        m_parent.reset();
        WidgetsTest::TearDown();
    }
    // Position comes first here so that the range can default to 0 to 100; the message itself
    // takes the range before the position. It lives on the stack, for this one call only.
    void Receive(int32_t position, bool start, bool done, int32_t minimum = 0, int32_t maximum = 100) {
        TM_GLO_Progress message(L"/data/scan.lei", minimum, maximum, position, start, done);
        m_view->OnMessage(&message);
    }

    uint64_t m_now = 0;
    std::unique_ptr<QWidget> m_parent;
    CViewProgressControl* m_view = nullptr;
};

TEST_F(ViewProgressControlTest, MessagesEveryHundredMillisecondsShowEveryFourHundredAndTheEndAtOnce) {
    ASSERT_EQ(m_view->GetCaption(), CString(L"Loading"));
    QProgressBar& bar = *m_view->GetProgressBar();
    Receive(0, true, false);
    // Only more than 400 ms after the last display does a message show: at 500 and at 1000.
    for (uint64_t t = 100; t <= 1000; t += 100) {
        m_now = t;
        Receive(int32_t(t / 20), false, false);
        // The message at 400 is exactly 400 ms after the start and is held back, so 500 shows 500
        // / 20 = 25. At 900 again just 400 ms have passed, so 1000 shows 50.
        const int expected = t < 500 ? 0 : t < 1000 ? 25 : 50;
        EXPECT_EQ(bar.value(), expected) << t;
    }
    EXPECT_EQ(m_view->GetDetailText(), CString(L"/data/scan.lei"));
    m_now = 1050;
    // Only 50 ms after the last display, the final message still shows, and as a full bar of 1 out
    // of 1 instead of 52 out of 100.
    Receive(52, false, true);
    EXPECT_EQ(std::make_pair(bar.value(), bar.maximum()), std::make_pair(1, 1));
}

TEST_F(ViewProgressControlTest, ANewOperationIsMeasuredFromItsOwnRangeStartAlsoBelowThePreviousOne) {
    QProgressBar& bar = *m_view->GetProgressBar();
    Receive(50, true, false, 50, 150);
    m_now = 500;
    Receive(100, false, false, 50, 150);
    // Both numbers are taken from the range start: 100 - 50 = 50 out of 150 - 50 = 100.
    EXPECT_EQ(std::make_pair(bar.value(), bar.maximum()), std::make_pair(50, 100));
    m_now = 600;
    Receive(150, false, true, 50, 150);

    m_now = 700;
    // The start flag must replace the old range start of 50; if it stayed, position 40 would lie
    // below it.
    Receive(0, true, false);
    m_now = 1200;
    Receive(40, false, false);
    EXPECT_EQ(std::make_pair(bar.value(), bar.maximum()), std::make_pair(40, 100));
}

TEST_F(ViewProgressControlTest, ATooWidePathShowsItsTailAndEscapeClosesTheParent) {
    const int32_t wide = CViewProgressControl::kDetailRect.right - CViewProgressControl::kDetailRect.left;
    // The second argument is compared with the width of the detail rectangle: an equal width
    // already shortens the text, one less keeps it whole.
    EXPECT_EQ(CViewProgressControl::ShownDetail(L"/a/b/scan.lei", wide), CString(L"\\ .. scan.lei"));
    EXPECT_EQ(CViewProgressControl::ShownDetail(L"/a/b/scan.lei", wide - 1), CString(L"/a/b/scan.lei"));
    // Without a separator there is no folder to cut, so even a far too wide name stays as it is.
    EXPECT_EQ(CViewProgressControl::ShownDetail(L"no-folder", wide + 50), CString(L"no-folder"));

    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Escape);
    EXPECT_FALSE(m_parent->isVisible());
}

} // namespace

namespace {

// The panel of an operation, made as the main frame makes it.
std::unique_ptr<QWidget> PanelOf(int operation, CViewProgressControl*& view) {
    // The caller must keep the returned parent alive as long as it uses the view, which dies with
    // it.
    auto parent = std::make_unique<QWidget>();
    parent->resize(400, 170);
    view = new CViewProgressControl(parent.get());
    view->SetMode(operation);
    view->OnCreate();
    return parent;
}

TEST_F(ViewProgressControlTest, LoadingAndSavingPlayTheirShippedClipsWithoutEndAndPrintingNone) {
    for (const auto& [operation, clip] : {std::pair{kProgressLoading, CViewProgressControl::kLoadingClip},
                                          std::pair{kProgressSaving, CViewProgressControl::kSavingClip}}) {
        // Checked first, so that a clip absent from disk is reported as such and not as a failed
        // animation.
        ASSERT_TRUE(std::filesystem::exists(CViewProgressControl::ClipFile(clip))) << clip;
        CViewProgressControl* view = nullptr;
        const auto parent = PanelOf(operation, view);
        CAnimateCtrl* animation = view->GetAnimation();
        ASSERT_NE(animation, nullptr) << clip;
        EXPECT_EQ(animation->geometry(), QRect(280, 50, 30, 32));
        EXPECT_TRUE(animation->IsOpen());
        EXPECT_TRUE(animation->IsPlaying());
        EXPECT_EQ(animation->GetFrameInterval(), 125);
        const int frames = animation->GetFrameCount();
        // With a single frame the wrap back to the first could not be told from standing still.
        ASSERT_GT(frames, 1);
        // Played from the first to the last frame, then again from the first.
        for (int n = 1; n < frames; ++n)
            animation->Step();
        // From frame 0, frames - 1 steps reach the last index; one more wraps to 0.
        EXPECT_EQ(animation->GetCurrentFrame(), frames - 1);
        animation->Step();
        EXPECT_EQ(animation->GetCurrentFrame(), 0);
        EXPECT_TRUE(animation->IsPlaying());
    }
    CViewProgressControl* printing = nullptr;
    const auto parent = PanelOf(kProgressPrinting, printing);
    EXPECT_EQ(printing->GetAnimation(), nullptr);
}

TEST_F(ViewProgressControlTest, TheClipShowsInThePanelAndItsBackgroundLetsThePanelThrough) {
    m_parent->show();
    CAnimateCtrl* animation = m_view->GetAnimation();
    ASSERT_NE(animation, nullptr);
    for (int n = 0; n < 5; ++n)
        animation->Step();
    // RGB32 makes every pixel opaque, so that it compares equal to a qRgb value.
    const QImage shown = m_parent->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The folder of the clip in its rectangle, the panel's white band where the clip is background.
    EXPECT_EQ(shown.pixel(280 + 15, 50 + 28), qRgb(0xE8, 0xB6, 0x4A));
    EXPECT_EQ(shown.pixel(280 + 0, 50 + 0), qRgb(255, 255, 255));
    const QString folder = QStringLiteral(SHELL_VIEWS_ARTIFACT_DIR);
    // Saving an image does not create missing folders.
    QDir().mkpath(folder);
    EXPECT_TRUE(shown.save(folder + QStringLiteral("/progress-animation.png")));
}

TEST_F(ViewProgressControlTest, AMissingOrDamagedClipLeavesTheControlEmpty) {
    const std::filesystem::path share = Root() / "share";
    std::filesystem::create_directories(share / "AVI");
    {
        // The inner scope closes the stream, so the bytes are on disk before a control opens the
        // file. No other clip is put into this share folder.
        std::ofstream damaged(share / "AVI" / "1160.avi", std::ios::binary);
        damaged << "RIFF and then junk";
    }
    // The folder is redirected before PanelOf runs, because the panels look for their clips when
    // they are made.
    SetFolder("VARNOK_SHARE_DIR", share);
    for (int operation : {kProgressLoading, kProgressSaving}) {
        CViewProgressControl* view = nullptr;
        const auto parent = PanelOf(operation, view);
        ASSERT_NE(view->GetAnimation(), nullptr);
        EXPECT_FALSE(view->GetAnimation()->IsOpen());
        EXPECT_FALSE(view->GetAnimation()->IsPlaying());
        // Stepping without an open clip must do no harm.
        view->GetAnimation()->Step();
        EXPECT_EQ(view->GetCaption(), CString(operation == kProgressLoading ? L"Loading" : L"Saving"));
    }
}

} // namespace
