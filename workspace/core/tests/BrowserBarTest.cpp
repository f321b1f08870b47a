/*
 * Exercises the browser bar, whose buttons both follow values held by a manager and write to them.
 * The tests set values such as the step, the running application or the selected tree, and expect
 * the buttons to show, hide or enable accordingly. In the other direction they send the bar the
 * notifications of its buttons and read back the navigation command or the counters it wrote.
 * Notifications of the file buttons travel on to the parent widget, which records them. Layout is
 * tested by resizing the bar and calling ArrangeButtons.
 */
#include "workspace/core/BrowserBar.h"

#include "Applications/core/App_Application_Tree.h"
#include "controls/Button.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/testing/HookRecorders.h"
#include "platform/testing/QtTestApp.h"
#include "platform/texts/CutTexts.h"
#include "workspace/core/tests/StandInManager.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Records the notifications that reach the bar's parent.
class NotifyParent : public QWidget {
public:
    std::vector<std::pair<UINT, UINT>> notices; // control id, code

protected:
    bool event(QEvent* event) override {
        // The type is checked before the cast. Every window message is consumed here, but only
        // WM_NOTIFY is recorded; other Qt events go their normal way.
        if (event->type() == CWindowMessageEvent::EventType()) {
            auto* message = static_cast<CWindowMessageEvent*>(event);
            if (message->Message() == WM_NOTIFY)
                notices.emplace_back(UINT(message->WParam()),
                                     ParamPointer<const NMHDR>(message->LParam())->code);
            return true;
        }
        return QWidget::event(event);
    }
};

class BrowserBarTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        parent = std::make_unique<NotifyParent>();
        parent->resize(1000, 60);
        parent->show();
        // The bar is given the address of the manager, a member of the fixture that outlives it.
        bar = std::make_unique<CBrowserBar>(&manager);
        bar->Create(parent.get(), {0, 0, 900, 54});
    }
    void TearDown() override {
        // The bar goes before its parent: a Qt parent deletes the children it still has, and the
        // unique_ptr would then delete the bar a second time.
        bar.reset();
        parent.reset();
        WidgetsTest::TearDown();
    }
    template <typename T> void Set(const wchar_t* name, const T& value) { manager.Set(name, value); }
    template <typename T> T Get(const wchar_t* name) const { return manager.Get<T>(name); }
    bool Enabled(UINT id) const { return bar->FindButton(id)->IsEnabled(); }
    // isHidden asks about the button's own state, whereas isVisible would also depend on the
    // windows around it.
    bool Shown(UINT id) const { return !bar->FindButton(id)->GetWindow()->isHidden(); }
    CString BrowserPath() const { return manager.GetTree().GetExperimentBrowserPath(); }

    StandInManager manager;
    std::unique_ptr<NotifyParent> parent;
    std::unique_ptr<CBrowserBar> bar;
};

TEST_F(BrowserBarTest, TheNavigationShowsOnlyWhileAnApplicationRunsAndFollowsItsSteps) {
    // Twelve buttons are five of the navigation, hidden while no application runs, and the seven
    // listed after them, which show at once.
    ASSERT_EQ(bar->GetButtons().size(), 12u);
    for (UINT id : {CBrowserBar::kBack, CBrowserBar::kForward, CBrowserBar::kUp, CBrowserBar::kReset,
                    CBrowserBar::kHelp})
        EXPECT_FALSE(Shown(id)) << id;
    for (UINT id : {35021u, 35010u, 35023u, 35024u, 35043u, 35093u, CBrowserBar::kBrowse})
        EXPECT_TRUE(Shown(id)) << id;
    // Reset and Help start disabled.
    EXPECT_FALSE(Enabled(CBrowserBar::kReset));
    EXPECT_FALSE(Enabled(CBrowserBar::kHelp));

    Set(L"StepValueMin", 1);
    Set(L"StepValueMax", 3);
    // A name that is not empty counts as a running application and brings up the navigation.
    Set(L"ApplicationName", CString(L"FRAP"));
    EXPECT_TRUE(Shown(CBrowserBar::kBack));
    struct Case {
        int step;
        bool back, forward;
    } cases[] = {{1, false, true}, {2, true, true}, {3, true, false}};
    // With steps 1 to 3, Back is off at the first step, Forward at the last, and both are on at 2.
    for (const Case& c : cases) {
        Set(L"StepValue", c.step);
        EXPECT_EQ(Enabled(CBrowserBar::kBack), c.back) << c.step;
        EXPECT_EQ(Enabled(CBrowserBar::kForward), c.forward) << c.step;
    }
    // A single step is first and last at once, so neither direction is left.
    Set(L"StepValueMax", 1);
    Set(L"StepValue", 1);
    EXPECT_FALSE(Enabled(CBrowserBar::kBack));
    EXPECT_FALSE(Enabled(CBrowserBar::kForward));
}

TEST_F(BrowserBarTest, UpIsEnabledBelowTheBrowsedTreeOnly) {
    // Up needs a selection strictly below the browsed tree: the tree itself and a path in another
    // tree do not count. With no browsed tree, any selection that is not empty is below it.
    struct Case {
        const wchar_t* global;
        const wchar_t* selection;
        bool up;
    } cases[] = {
        {L"__Group", L"__Group\\__Tool", true},
        {L"__Group", L"__Group", false},
        {L"__Group", L"__Other\\__Tool", false},
        {L"", L"__Other\\__Tool", true},
        {L"", L"", false},
    };
    for (const Case& c : cases) {
        Set(L"GlobalApplicationTree", CString(c.global));
        Set(L"ApplicationTreeSel", CString(c.selection));
        EXPECT_EQ(Enabled(CBrowserBar::kUp), c.up) << c.selection;
    }
}

TEST_F(BrowserBarTest, TheNavigationMovesToTheRightEdgeOnlyInABarWiderThan775) {
    // Back's place as created in the 900 wide bar; the 775 wide bar at the end must have it there
    // again.
    const QRect back = bar->FindButton(CBrowserBar::kBack)->GetWindow()->geometry();
    bar->resize(819, 54);
    bar->ArrangeButtons();
    // The navigation takes 358 pixels and stops 5 short of the right edge, so Back starts at 456
    // in a bar of 819 and at 413 in one of 776.
    EXPECT_EQ(bar->FindButton(CBrowserBar::kBack)->GetWindow()->geometry(), QRect(819 - 5 - 358, 3, 70, 48));
    bar->resize(776, 54);
    bar->ArrangeButtons();
    EXPECT_EQ(bar->FindButton(CBrowserBar::kBack)->GetWindow()->geometry(), QRect(776 - 5 - 358, 3, 70, 48));
    // QRect::right is the last pixel inside, hence the 1 added to get the edge.
    EXPECT_EQ(bar->FindButton(CBrowserBar::kHelp)->GetWindow()->geometry().right() + 1, 776 - 5);
    // Narrower, the navigation keeps Back where it was created.
    bar->resize(775, 54);
    bar->ArrangeButtons();
    EXPECT_EQ(bar->FindButton(CBrowserBar::kBack)->GetWindow()->geometry().topLeft(), back.topLeft());
}

// In a bar too short for the navigation where it stands, its buttons narrow so that each stays on the
// bar, their captions shrunk to fit them.
TEST_F(BrowserBarTest, InAShortBarTheNavigationNarrowsToStayOnTheBar) {
    for (const int width : {775, 700, 600}) {
        SCOPED_TRACE(width);
        bar->resize(width, 54);
        bar->ArrangeButtons();
        // Carries the end of the previous button along: each one must start at or after it, which
        // rules out overlaps, and the last must end 5 pixels before the bar does, at 595 for a
        // width of 600.
        int left = 0;
        for (const UINT id : {CBrowserBar::kBack, CBrowserBar::kForward, CBrowserBar::kUp,
                              CBrowserBar::kReset, CBrowserBar::kHelp}) {
            const QRect place = bar->FindButton(id)->GetWindow()->geometry();
            EXPECT_GE(place.left(), left) << id;
            EXPECT_GE(place.width(), 30) << id;
            left = place.right() + 1;
        }
        EXPECT_LE(left, width - 5);
        EXPECT_TRUE(platform::CutTexts(*parent).isEmpty())
            << platform::CutTexts(*parent).join(u'\n').toStdString();
    }
}

TEST_F(BrowserBarTest, BrowseOpensTheExperimentBrowserAndClosesItWhenReleasedOnIt) {
    // With an empty path the comparisons below could hold without Browse having done anything.
    ASSERT_FALSE(BrowserPath().IsEmpty());
    bar->OnBrowse(true);
    EXPECT_EQ(Get<CString>(L"ApplicationTreeSel"), BrowserPath());
    EXPECT_EQ(Get<CString>(L"GlobalApplicationTree"), BrowserPath());
    // The browsed tree is still the browser's own, so the release closes it by emptying both
    // values.
    bar->OnBrowse(false);
    EXPECT_TRUE(Get<CString>(L"ApplicationTreeSel").IsEmpty());
    EXPECT_TRUE(Get<CString>(L"GlobalApplicationTree").IsEmpty());

    // Released within another browsed tree, Browse goes back.
    Set(L"GlobalApplicationTree", CString(L"__Group"));
    bar->OnBrowse(false);
    EXPECT_EQ(Get<CApp_ApplicationManager::ENavigationCommand>(L"NavigationCommand"),
              CApp_ApplicationManager::eNavigateBack);
}

TEST_F(BrowserBarTest, FileButtonsNotifyTheParentAndTheNavigationWritesItsCommands) {
    // Hands the bar the message its button would send; a file button's id and code must arrive at
    // the parent unchanged.
    SendNotify(bar.get(), bar->FindButton(35010)->GetWindow(), 35010, CLButton::CLBN_RELEASED);
    ASSERT_EQ(parent->notices.size(), 1u);
    EXPECT_EQ(parent->notices[0], (std::pair<UINT, UINT>{35010, CLButton::CLBN_RELEASED}));

    struct Case {
        UINT id;
        CApp_ApplicationManager::ENavigationCommand command;
    } cases[] = {{CBrowserBar::kUp, CApp_ApplicationManager::eNavigateUp},
                 {CBrowserBar::kBack, CApp_ApplicationManager::eNavigateBack},
                 {CBrowserBar::kForward, CApp_ApplicationManager::eNavigateForward}};
    for (const Case& c : cases) {
        // Cleared before each click, so a command left by the previous case cannot pass for the
        // new one.
        Set(L"NavigationCommand", CApp_ApplicationManager::eNavigateNone);
        SendNotify(bar.get(), bar->FindButton(c.id)->GetWindow(), c.id, CLButton::CLBN_RELEASED);
        EXPECT_EQ(Get<CApp_ApplicationManager::ENavigationCommand>(L"NavigationCommand"), c.command) << c.id;
    }
    // A press is no click; the navigation never reaches the parent.
    SendNotify(bar.get(), bar->FindButton(CBrowserBar::kBack)->GetWindow(), CBrowserBar::kBack,
               CLButton::CLBN_PRESSED);
    // Still the one notice of the file button: none of the navigation clicks was passed on.
    EXPECT_EQ(parent->notices.size(), 1u);

    // Reset is signalled by counting up, so the test compares with the count before the click and
    // not with a fixed number.
    const int resets = Get<int>(L"ResetCount");
    SendNotify(bar.get(), bar->FindButton(CBrowserBar::kReset)->GetWindow(), CBrowserBar::kReset,
               CLButton::CLBN_RELEASED);
    EXPECT_EQ(Get<int>(L"ResetCount"), resets + 1);

    // Has to be in place before the click on Help, so that the request is recorded.
    platform::testing::HelpRecorder help;
    Set(L"CurrentHelpID", 4711);
    Set(L"StepValue", 1); // the help id is read with the next observed change
    EXPECT_TRUE(Enabled(CBrowserBar::kHelp));
    SendNotify(bar.get(), bar->FindButton(CBrowserBar::kHelp)->GetWindow(), CBrowserBar::kHelp,
               CLButton::CLBN_RELEASED);
    ASSERT_EQ(help.Seen().size(), 1u);
    EXPECT_EQ(help.Seen()[0].contextId, 4711u);
}

TEST_F(BrowserBarTest, RefreshesWithinOnePeriodCountOnce) {
    const int before = Get<int>(L"GlobalButtonStatus");
    bar->RefreshPoolButtons();
    bar->RefreshPoolButtons();
    EXPECT_TRUE(bar->IsRefreshTimerRunning());
    // A tick with another timer's id must neither end the period nor count.
    bar->OnTimer(CBrowserBar::kRefreshTimer + 1);
    EXPECT_TRUE(bar->IsRefreshTimerRunning());
    bar->OnTimer(CBrowserBar::kRefreshTimer);
    EXPECT_FALSE(bar->IsRefreshTimerRunning());
    // Two requests were made, but the period's single tick raises the status by one.
    EXPECT_EQ(Get<int>(L"GlobalButtonStatus"), before + 1);
    // The tick stopped the timer, so this request starts a new period and is counted separately.
    bar->RefreshPoolButtons();
    bar->OnTimer(CBrowserBar::kRefreshTimer);
    EXPECT_EQ(Get<int>(L"GlobalButtonStatus"), before + 2);
}

} // namespace
