// The start dialog in its two modes, the start-up screen a fake that records what it is asked.

#include "dialogs/StartDialogs.h"
#include "dialogs/tests/DialogTest.h"
#include "foundation/gui/WindowMessage.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Lives in the fixture and not in the fake screen, because the dialog owns the screen and the
// results are checked after it is gone. finalKind is 2 while RunScreen hands in 1, so a kind read
// back from the screen can be told from the one given.
struct SScreenLog {
    std::vector<std::string> calls;
    RECT rect{};
    UINT kindGiven = 0;
    UINT finalKind = 2;
    CString file;
};

class FakeStartUpScreen : public CFrameStartUpScreen {
public:
    // Holds the log by reference, so the log must outlive the screen.
    explicit FakeStartUpScreen(SScreenLog& log) : m_log(log) {}
    void SetProfileKind(UINT kind) override { m_log.kindGiven = kind; }
    void SetAutoStart(bool) override {}
    void SetOption(int) override {}
    // The rectangle is kept so that a test can check the size the dialog worked out.
    bool Create(QWidget*, const RECT& rect) override {
        m_log.rect = rect;
        m_log.calls.push_back("Create");
        return true;
    }
    void StopTimer() override { m_log.calls.push_back("StopTimer"); }
    void StartUp() override { m_log.calls.push_back("StartUp"); }
    UINT GetProfileKind() const override { return m_log.finalKind; }
    CString GetProfileFile() const override { return m_log.file; }
    void DestroyWindow() override { m_log.calls.push_back("DestroyWindow"); }

private:
    SScreenLog& m_log;
};

class StartDialogTest : public DialogTest {
protected:
    // Runs the dialog in start-up-screen mode; the step sends the screen's notice.
    int RunScreen(UINT id, UINT code) {
        // The factory makes the screen only when the dialog asks for one and passes its ownership
        // over.
        CDlgStartDialog dialog(nullptr, [this] { return std::make_unique<FakeStartUpScreen>(log); });
        dialog.SetMode(CDlgStartDialog::kModeStartUpScreen);
        dialog.SetProfileKind(1);
        driver.Next([&](QDialog& shown) { SendNotify(&shown, nullptr, id, code); });
        const int result = dialog.DoModal();
        // Copied out here because the dialog ends with this function.
        kind = dialog.GetProfileKind();
        file = dialog.GetProfileFile();
        return result;
    }

    SScreenLog log;
    UINT kind = 0;
    CString file;
};

TEST_F(StartDialogTest, TheSplashEndsWithOKWhenItsTimerFiresAndIgnoresOtherTimers) {
    CDlgStartDialog dialog;
    dialog.SetMode(CDlgStartDialog::kModeSplash);
    driver.Next([&](QDialog& shown) {
        EXPECT_TRUE(dialog.IsSplashTimerRunning());
        Screenshot(shown, "start-splash.png");
        // A timer with another id, sent first to show that the splash checks which timer fired.
        SendMessage(&shown, WM_TIMER, 4712, 0);
        SendNotify(&shown, nullptr, CFrameStartUpScreen::kItemStart, CFrameStartUpScreen::kNotifyChoice);
        EXPECT_TRUE(shown.isVisible()) << "neither another timer nor a notice ends the splash";
        SendMessage(&shown, WM_TIMER, CDlgStartDialog::kSplashTimer, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.IsSplashTimerRunning());
}

// Shown without a modal run, the splash leaves the start going on and keys to other windows, and still
// ends itself when its timer fires.
TEST_F(StartDialogTest, TheSplashShownBesideTheStartEndsItselfOnItsTimer) {
    CDlgStartDialog dialog;
    // Returns with the window still open, so the checks follow directly and no step is queued.
    dialog.ShowSplash();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(dialog.IsSplashTimerRunning());
    // Delivered by hand, so the test does not wait for the real time to pass.
    SendMessage(&dialog, WM_TIMER, CDlgStartDialog::kSplashTimer, 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.IsSplashTimerRunning());
}

TEST_F(StartDialogTest, TheStartUpScreenTakesAClientBelow502PixelsAs590x530AroundItsCentre) {
    const struct {
        RECT client; // before the 20-pixel correction
        RECT expected;
    } cases[] = {
        {{100, 120, 660, 580}, {85, 75, 675, 605}},   // 560 x 480 after the correction
        {{100, 120, 660, 622}, {100, 100, 660, 622}}, // 502 high after the correction: kept
        {{0, 20, 100, 120}, {-245, -205, 345, 325}},  // the dialog's own 100 x 100
    };
    for (const auto& c : cases) {
        // In the first case the top moves up 20 pixels to give {100, 100, 660, 580} with its
        // centre at (380, 340). Half of 590 x 530 on either side gives {85, 75, 675, 605}. The
        // last case works the same way around (50, 60), and negative coordinates are kept.
        const RECT rect = CDlgStartDialog::StartUpScreenRect(c.client);
        EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
                  (std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}));
    }
    // The same enlargement seen through a whole run: the screen is created at 590 x 530 and has
    // been given the kind set on the dialog.
    EXPECT_EQ(RunScreen(CFrameStartUpScreen::kItemCancel, CFrameStartUpScreen::kNotifyChoice), IDCANCEL);
    EXPECT_EQ(log.rect.right - log.rect.left, 590);
    EXPECT_EQ(log.rect.bottom - log.rect.top, 530);
    EXPECT_EQ(log.kindGiven, 1u);
}

TEST_F(StartDialogTest, TheScreensNoticesStartCancelOrChooseASpecialProfile) {
    // The fake reports kind 2 throughout, so the 4 in the third case comes from the dialog, and it
    // needs a file name: the same notice without one gives 2. The last case differs from the first
    // only in its code and ends with OK, but without StopTimer and StartUp. The screen is
    // destroyed last in every case, cancelling included.
    const struct {
        UINT id, code;
        const wchar_t* file;
        int result;
        UINT kind;
        std::vector<std::string> calls;
    } cases[] = {
        {114, 1082, L"", IDOK, 2, {"Create", "StopTimer", "StartUp", "DestroyWindow"}},
        {115, 1082, L"", IDCANCEL, 2, {"Create", "DestroyWindow"}},
        {36206, 1082, L"/profiles/Special.PRO", IDOK, 4, {"Create", "StopTimer", "StartUp", "DestroyWindow"}},
        {36206, 1082, L"", IDOK, 2, {"Create", "StopTimer", "StartUp", "DestroyWindow"}},
        {114, 7887, L"", IDOK, 2, {"Create", "DestroyWindow"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.code);
        // The calls pile up in the log, so it is emptied for each case before the file name is
        // set.
        log = SScreenLog{};
        log.file = c.file;
        EXPECT_EQ(RunScreen(c.id, c.code), c.result);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(file, CString(c.file));
        EXPECT_EQ(log.calls, c.calls);
    }
}

} // namespace
