/*
 * Checks how pages stack windows, how tabbed pages take captions and tips from help keys, and how
 * an observer container picks its page from a parent's parameter. A page gets its margins when it
 * is created or from the tab container that holds it; each window added then takes the next place
 * downwards, and the running layout yields the size the page needs. Containers combine the sizes
 * of their pages, so the tests add windows first and ask for sizes afterwards.
 */
#include "Applications/framework/App_PageWnd.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_HelpTipMap.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/CursorProbe.h"
#include "platform/testing/QtTestApp.h"

#include <QTabBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

class AppPageWndTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
        host->show();
    }
    void TearDown() override {
        host.reset();
        WidgetsTest::TearDown();
    }
    // The window is given its size here because AddWindow takes the width and height from the
    // window itself.
    static QWidget* Child(QWidget& parent, int width, int height) {
        auto* window = new QWidget(&parent);
        window->resize(width, height);
        return window;
    }

    std::unique_ptr<QWidget> host;
};

TEST_F(AppPageWndTest, APageStacksItsWindowsBetweenItsMarginsAndReportsTheSizeItNeeds) {
    auto* page = new CApp_PageWnd(1);
    EXPECT_EQ(page->GetLayoutSize().cx, 0);
    // Before its window exists the page places nothing.
    QWidget* early = Child(*host, 70, 15);
    page->AddWindow(early);
    // The early window is not kept for later either: after Create the first window still gets the
    // top place at y = 5.
    EXPECT_EQ(early->pos(), QPoint(0, 0));

    ASSERT_TRUE(page->Create(RECT{0, 0, 300, 200}, host.get(), 3, 10, 5));
    QWidget* first = Child(*page, 100, 20);
    QWidget* second = Child(*page, 60, 30);
    page->AddWindow(first);
    page->AddWindow(second);
    EXPECT_EQ(first->geometry(), QRect(10, 5, 100, 20));
    // The top is the margin 5, the first height 20 and the spacing 5, which makes 30; the same
    // number serves as margin and as spacing.
    EXPECT_EQ(second->geometry(), QRect(10, 30, 60, 30));
    // The spacing after the last window counts.
    EXPECT_EQ(page->GetLayoutSize().cy, 65);
    EXPECT_EQ(page->GetLayoutSize().cx, 10 + 100 + 10);
}

TEST_F(AppPageWndTest, AWindowWiderThanTheCommonWidthWidensEveryFollowingWindow) {
    CApp_PageLayout layout(4, 2);
    QWidget* follower = Child(*host, 10, 10);
    QWidget* otherFollower = Child(*host, 10, 10);
    QWidget* fixed = Child(*host, 10, 10);
    // The first flag makes a window follow the common width, the second lets a wider window leave
    // that common width alone. The margins here are 4 across and 2 down.
    layout.Place(follower, 50, 10, true, false);
    layout.Place(otherFollower, 30, 10, true, false);
    // A follower is widened to the common width at once.
    EXPECT_EQ(otherFollower->width(), 50);
    layout.Place(fixed, 120, 10, false, false);
    // Placing a fixed window of 120 raises the common width from 50, and followers that are
    // already placed must be resized too, not just those still to come.
    EXPECT_EQ(follower->geometry(), QRect(4, 2, 120, 10));
    EXPECT_EQ(otherFollower->geometry(), QRect(4, 14, 120, 10));
    EXPECT_EQ(fixed->width(), 120);
    // A window that keeps the common width leaves the followers alone.
    QWidget* wide = Child(*host, 10, 10);
    layout.Place(wide, 200, 10, false, true);
    EXPECT_EQ(follower->width(), 120);
    // The window of 200 does not touch the followers, but the page still has to be wide enough for
    // it: 4 + 200 + 4 = 208.
    EXPECT_EQ(layout.GetSize().cx, 4 + 200 + 4);
    // A null window must be ignored altogether. The height stays at 2 + 4 * 12 = 50, four windows
    // of 10 with a spacing of 2, and the 500 leaves no trace.
    layout.Place(nullptr, 500, 500, false, false);
    EXPECT_EQ(layout.GetSize().cy, 2 + 4 * 12);
}

TEST_F(AppPageWndTest, MarginsLeftUnsetAreUsedAsTheyAre) {
    CApp_TabDialogCtrl_PageWnd tabs;
    auto* bar = new QTabBar(host.get());
    bar->setGeometry(0, 0, 300, 200);
    ASSERT_TRUE(tabs.Tabs().Attach(host.get(), bar));
    auto* page = new CApp_PageWnd(1);
    tabs.AddPage(page, L"One", L"");
    QWidget* window = Child(*page, 40, 20);
    page->AddWindow(window);
    // No margins were set on the container, and the value it starts with is -1. It goes into the
    // arithmetic like any other: the height becomes -1 + 20 - 1 = 18 and the width 38.
    EXPECT_EQ(window->pos(), QPoint(-1, -1));
    EXPECT_EQ(page->GetLayoutSize().cy, -1 + 20 - 1);
    EXPECT_EQ(page->GetLayoutSize().cx, -1 + 40 - 1);
}

TEST_F(AppPageWndTest, TabbedPagesTakeCaptionsAndTipsFromTheHelpAndRegisterTheTipsOfTheirTabs) {
    CApp_ApplicationManager manager{nullptr, nullptr};
    CApp_HelpTipMap map;
    map.SetRootWindow(host.get(), SHelpRecord{});
    CApp_TabDialogCtrl_PageWnd tabs;
    tabs.SetPageMargins(10, 5);
    // A page that is not a page window is refused.
    QWidget plain;
    QWidget container;
    EXPECT_FALSE(tabs.CreatePage(plain, container, RECT{0, 0, 10, 10}, 1));

    auto* bar = new QTabBar(host.get());
    bar->setGeometry(0, 0, 380, 260);
    bar->show();
    ASSERT_TRUE(tabs.Tabs().Attach(host.get(), bar));
    auto* small = new CApp_PageWnd(1);
    auto* large = new CApp_PageWnd(2);
    // The caption is looked up by help key. For a key without help the key itself becomes the
    // caption, so the tab is never blank.
    tabs.InsertTab({L"__MergeDimension", small});
    tabs.InsertTab({L"__NoSuchHelpKey", large});
    tabs.InsertTabByKey(2, L"__PhaseAuto");
    EXPECT_EQ(bar->tabText(0), QString("Dimension"));
    EXPECT_EQ(bar->tabText(1), QString("__NoSuchHelpKey"));
    EXPECT_EQ(bar->tabText(2), QString("Automatic Phase"));
    // A key without help gives an empty tip in its place; a text tab with an empty tip adds none.
    tabs.InsertTab(3, L"Plain", L"");
    // Four tabs but three tips: the index of a tip must match its tab, which is why the unknown
    // key has to leave an empty entry instead of being skipped.
    ASSERT_EQ(tabs.GetTips().size(), 3u);
    const CString dimensionTip(
        L"Which part of each image the merged image takes along this dimension, and where.");
    EXPECT_EQ(tabs.GetTips()[0], dimensionTip);

    small->Place(Child(*small, 10, 10), 100, 20, false, false);
    large->Place(Child(*large, 10, 10), 60, 40, false, false);
    const SIZE size = tabs.GetPagesSize();
    // Width and height may come from different pages: 100 is the width of the first page and 40
    // the height of the second, so that every page fits.
    EXPECT_EQ(size.cx, 10 + 100 + 10);
    EXPECT_EQ(size.cy, 5 + 40 + 5 + bar->tabRect(0).height() + 4);

    // Tabs beyond the tips get none.
    tabs.RegisterTabTips(&map);
    // A null map must be accepted, and it must not undo the registration just made, which the
    // lookups below depend on.
    tabs.RegisterTabTips(nullptr);
    const auto recordAtTab = [&](int index) {
        const QPoint point = bar->mapToGlobal(bar->tabRect(index).center());
        // Replaces the cursor by a fixed point in the middle of the tab, with the tab bar as the
        // window under it, so the lookup does not depend on where the real mouse is.
        const SCursorProbe previous = SetCursorProbe({[point] {
                                                          return POINT{point.x(), point.y()};
                                                      },
                                                      [bar](POINT) { return bar; }});
        SHelpRecord record;
        EXPECT_TRUE(map.GetRecordAtCursor(record));
        // The earlier probe must come back before the lambda returns, because the probe holds a
        // pointer to this test's bar. The check above is an EXPECT, so a failure still gets here.
        SetCursorProbe(previous);
        return record;
    };
    EXPECT_EQ(recordAtTab(0).m_text, dimensionTip);
    EXPECT_EQ(recordAtTab(2).m_caption, CString(L"Automatic Phase"));
    EXPECT_NE(recordAtTab(3).m_caption, CString(L"Plain"));
}

// The parent subject of the observer container.
struct PageHost : CLSubjectOwner {
    PageHost() : CLSubjectOwner(true) { activePage = GetOwnSubject().AddParamTyped<uint32_t>(L"Step", 2); }
    void Show(uint32_t page) { GetFullAccess()->SetValue(activePage, page); }
    uint32_t activePage;
};

TEST_F(AppPageWndTest, TheActivePageFollowsTheParentsParameterAndKeepsItsPlaceForAnUnknownPage) {
    PageHost parent;
    auto* pages = new CApp_ObserverDialogCtrl_PageWnd;
    pages->SetPageMargins(6, 3);
    pages->ConnectActivePage(parent.activePage);
    parent.GetOwnChangeManager().AddObserver(pages);
    // The ids have a gap so that id and index differ: the parameter's value is matched with an id,
    // and GetCurrentPage() gives an index. The value 2 gives index 1, and 7 gives index 2.
    for (int id : {1, 2, 7})
        pages->AddPage(new CApp_PageWnd(id));
    ASSERT_TRUE(pages->Create(host.get(), RECT{0, 0, 300, 200}, 9));
    // Made with the parent's value already set, it shows that page.
    EXPECT_EQ(pages->GetCurrentPage(), 1);
    parent.Show(7);
    EXPECT_EQ(pages->GetCurrentPage(), 2);
    EXPECT_TRUE(pages->GetPage(2)->isVisible());
    parent.Show(42);
    EXPECT_EQ(pages->GetCurrentPage(), 2);

    auto* page = static_cast<CApp_PageWnd*>(pages->GetPage(0));
    // Page 0 is not the one shown, yet its window must count in the container's size.
    page->AddWindow(Child(*page, 50, 20));
    EXPECT_EQ(pages->GetPagesSize().cx, 6 + 50 + 6);
    EXPECT_EQ(pages->GetPagesSize().cy, 3 + 20 + 3);
    // The container has to go before the parent it observes. The parent is a local and dies with
    // the test, while the host lives until TearDown, so leaving the deletion to the host would be
    // too late.
    parent.GetOwnChangeManager().RemoveObserver(pages);
    delete pages;
}

} // namespace
