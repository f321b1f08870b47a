/*
 * Checks how an application window enters its document area, lays out its preview area and
 * progress bars, answers its timer, looks up parameters and ends. The fixture supplies a visible
 * host of 800 by 600 and a manager that knows it; Open creates a window from test options and
 * starts it, and the expected rectangles follow from the host's size. Cursor position and the
 * window beneath it come from a probe, so no real mouse is involved.
 */
#include "Applications/framework/testing/TestApplicationWindow.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_ManagerFaces.h"
#include "foundation/gui/CursorProbe.h"
#include "platform/dc/Font.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/ProgressInfoCtrl.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// The document area: the hosted window fills it.
class Host : public QWidget, public CApplicationHost {
public:
    // The window gets the host's size once, at this moment; a later resize in a test is not undone
    // by the host.
    void SetHostedWindow(QWidget* window) override {
        hosted = window;
        window->setGeometry(rect());
    }
    void SetHostedExtent(SIZE size) override { extent = size; }
    void ReleaseHostedWindow(bool) override { hosted = nullptr; }
    QWidget* GetHostedWindow() const override { return hosted; }

    // Becomes null by itself when the window is deleted without being released.
    QPointer<QWidget> hosted;
    SIZE extent{0, 0};
};

// The tests construct the window themselves, so nothing is created here. The id "__Merge" is what
// the heading "Merge" is expected from.
class Description : public CApp_Application::SAppDescription {
public:
    Description() : SAppDescription(L"__Merge") {}
    CApp_Application* CreateApplication() const override { return nullptr; }
};

class AppApplicationFrameWndTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        host = std::make_unique<Host>();
        host->resize(800, 600);
        host->show();
        manager = std::make_unique<CApp_ApplicationManager>(nullptr, host.get());
    }
    // The probe goes first because it holds a bare pointer to a widget. The window goes before the
    // host, which is its Qt parent and would otherwise delete it while the unique_ptr still owns
    // it; it also goes before the manager it was given.
    void TearDown() override {
        SetCursorProbe({});
        window.reset();
        manager.reset();
        host.reset();
        WidgetsTest::TearDown();
    }
    // A second call replaces the window, which ends the reference returned by the first one.
    CTestApplicationWindow& Open(const STestWindowOptions& options) {
        window = std::make_unique<CTestApplicationWindow>(description, options);
        window->SetManager(manager.get());
        EXPECT_TRUE(window->Start());
        return *window;
    }
    // The screen position is worked out now and does not follow a later move. The second function
    // names the given widget whatever point it is asked about, so that widget must live as long as
    // the probe is used.
    void PointAt(QWidget* under, QPoint local) {
        const QPoint screen = under->mapToGlobal(local);
        SetCursorProbe({[screen] {
                            return POINT{screen.x(), screen.y()};
                        },
                        [under](POINT) { return under; }});
    }

    Description description;
    std::unique_ptr<Host> host;
    std::unique_ptr<CApp_ApplicationManager> manager;
    std::unique_ptr<CTestApplicationWindow> window;
};

TEST_F(AppApplicationFrameWndTest, TheWindowFillsTheDocumentAreaWithItsHeadingAndRunsItsTimer) {
    CTestApplicationWindow& app = Open({});
    EXPECT_EQ(app.parentWidget(), host.get());
    EXPECT_EQ(host->hosted, &app);
    EXPECT_EQ(app.geometry(), host->rect());
    EXPECT_TRUE(app.isVisible());
    // The extent is the preferred size from the options, 600 by 400, although the window itself
    // fills the 800 by 600 host.
    EXPECT_EQ(host->extent.cx, 600);
    EXPECT_EQ(host->extent.cy, 400);
    ASSERT_NE(app.GetHelpTip(), nullptr);
    EXPECT_EQ(app.GetHelpTip()->m_heading, CString(L"Merge"));
    EXPECT_TRUE(app.GetHelpTip()->m_hasFurtherText);
    EXPECT_EQ(app.GetHelpTip()->m_headingFont->GetQFont().pixelSize(), 20);
    EXPECT_TRUE(app.IsTimerRunning());
    EXPECT_TRUE(app.GetPreviewWindow()->isVisible());
}

TEST_F(AppApplicationFrameWndTest, ThePreviewAreaStartsBelowTheHelpTipAndRightOfTheFormColumn) {
    struct Case {
        bool helpTip;
        bool progressBars;
        bool secondBarFails;
        RECT area;
    };
    // The form column takes 100 pixels on the left and the help tip 105 at the top. Two bars of 15
    // each take 30 at the bottom, so the area ends at 600 - 30 = 570.
    const Case cases[] = {
        {true, false, false, RECT{100, 105, 800, 600}},
        {false, false, false, RECT{100, 0, 800, 600}},
        {true, true, false, RECT{100, 105, 800, 570}},
        // One bar: the area leaves the bands free, but the bar is not placed.
        {true, true, true, RECT{100, 105, 800, 570}},
    };
    for (const Case& c : cases) {
        STestWindowOptions options;
        options.helpTip = c.helpTip;
        options.progressBars = c.progressBars;
        options.secondBarFails = c.secondBarFails;
        CTestApplicationWindow& app = Open(options);
        const RECT area = app.GetPreviewArea();
        EXPECT_EQ(std::tuple(area.left, area.top, area.right, area.bottom),
                  std::tuple(c.area.left, c.area.top, c.area.right, c.area.bottom));
        EXPECT_EQ(app.GetPreviewWindow()->geometry(),
                  QRect(area.left, area.top, area.right - area.left, area.bottom - area.top));
        if (c.progressBars && !c.secondBarFails) {
            // The second bar lies above the first: 570 to 585, then 585 to 600. Both start at the
            // form column and are 700 wide, up to the right edge at 800.
            EXPECT_EQ(app.GetProgressBar(1)->geometry(), QRect(100, 570, 700, 15));
            EXPECT_EQ(app.GetProgressBar(0)->geometry(), QRect(100, 585, 700, 15));
            // Placed, but out of sight until a run shows them.
            EXPECT_FALSE(app.GetProgressBar(0)->isVisibleTo(&app));
            EXPECT_FALSE(app.GetProgressBar(1)->isVisibleTo(&app));
        }
        if (c.secondBarFails) {
            EXPECT_EQ(app.GetProgressBar(1), nullptr);
            // The rectangle covers both bands, so the remaining bar must lie outside either of
            // them.
            EXPECT_FALSE(app.GetProgressBar(0)->geometry().intersects(QRect(100, 570, 700, 30)));
        }
    }
}

TEST_F(AppApplicationFrameWndTest, WithoutAutomaticLayoutThePreviewAreaKeepsItsRectangle) {
    CTestApplicationWindow& app = Open({});
    app.SetAutomaticPreviewLayout(false);
    app.resize(500, 400);
    const RECT area = app.GetPreviewArea();
    // Still the 800 by 600 of the start, although the window is now 500 by 400.
    EXPECT_EQ(std::tuple(area.right, area.bottom), std::tuple(800, 600));
    app.SetAutomaticPreviewLayout(true);
    // With the layout switched on again, the area follows this resize to the window's new right
    // and bottom edges.
    app.resize(600, 500);
    EXPECT_EQ(app.GetPreviewArea().right, 600);
    EXPECT_EQ(app.GetPreviewArea().bottom, 500);
}

TEST_F(AppApplicationFrameWndTest, AFailingFormCreationFailsTheWindow) {
    STestWindowOptions options;
    options.formsFail = true;
    window = std::make_unique<CTestApplicationWindow>(description, options);
    window->SetManager(manager.get());
    // The failure of the forms must reach the caller of Start and leave the host without a window.
    EXPECT_FALSE(window->Start());
    EXPECT_EQ(host->hosted, nullptr);
    EXPECT_FALSE(window->isVisible());

    // Without a document area no window is made.
    CApp_ApplicationManager detached(nullptr, nullptr);
    window = std::make_unique<CTestApplicationWindow>(description, STestWindowOptions{});
    window->SetManager(&detached);
    EXPECT_FALSE(window->Start());
    EXPECT_FALSE(window->isVisible());
    // The manager is a local object and ends with this test, before TearDown runs, so the window
    // that points to it has to go first.
    window.reset();
}

TEST_F(AppApplicationFrameWndTest, ATickFillsTheFurtherTextsFromTheControlUnderTheCursor) {
    CTestApplicationWindow& app = Open({});
    PointAt(app.GetCheckBox(), QPoint(5, 5));
    // Called directly, the tick needs no event loop, and the number of ticks stays exact.
    app.OnTimer(CApp_ApplicationFrameWnd::kTimerId);
    EXPECT_EQ(app.GetHelpTip()->m_furtherText, CString(L"Invert"));
    EXPECT_EQ(app.GetHelpTip()->m_secondFurtherText, CString(L"Inverts the picture"));
    EXPECT_EQ(app.GetTicks(), 1);

    // A point in the form column away from the check box, over the window itself, which has no
    // help record; the texts of the previous tick must be cleared rather than kept.
    PointAt(&app, QPoint(50, 500));
    app.OnTimer(CApp_ApplicationFrameWnd::kTimerId);
    EXPECT_TRUE(app.GetHelpTip()->m_furtherText.IsEmpty());
    EXPECT_TRUE(app.GetHelpTip()->m_secondFurtherText.IsEmpty());
    // Another timer is not the window's.
    app.OnTimer(76);
    // Two ticks come from the two calls with the window's own timer id; the call with 76 adds
    // none.
    EXPECT_EQ(app.GetTicks(), 2);
}

TEST_F(AppApplicationFrameWndTest, ParameterIdsComeInTheOrderOfTheNamesOrNotAtAll) {
    CTestApplicationWindow& app = Open({});
    const uint32_t first = app.GetOwnSubject().AddParamTyped(L"A", 1);
    const uint32_t second = app.GetOwnSubject().AddParamTyped(L"B", 2.0);
    // B is asked for first and comes first, although A was added before it.
    EXPECT_EQ(app.GetParamIds({L"B", L"A"}), (std::vector<uint32_t>{second, first}));
    // One unknown name empties the whole result, even though A exists; a caller never gets a
    // shorter list whose positions no longer match the names.
    EXPECT_TRUE(app.GetParamIds({L"A", L"C"}).empty());
}

TEST_F(AppApplicationFrameWndTest, DestroyEndsTheWindowAndLeavesTheObjectToTheEventLoop) {
    CTestApplicationWindow& app = Open({});
    QPointer<QWidget> previews = app.GetPreviewWindow();
    QPointer<QWidget> alive = &app;
    // The unique_ptr gives the window up first, because Destroy leaves the deletion to Qt and a
    // second owner would delete it again.
    window.release()->Destroy();
    EXPECT_TRUE(previews.isNull());
    EXPECT_FALSE(alive->isVisible());
    // No event loop runs in the test, so the pending deletion is carried out here. Until then the
    // window is hidden but still exists, which is why it could be asked for its visibility above.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

} // namespace
