/*
 * Exercises the dock bars, the mode bar view and the scrolling dock window through real widgets
 * inside a QMainWindow. The fixture builds and shows a fresh window for each test, and a helper
 * creates a bar, docks it and runs the event loop, so that a test reads settled geometry. From
 * there a test docks, floats, resizes, clicks or sends notifications, then compares rectangles,
 * selections, scroll positions or counters. Steps within a test build on each other: a scroll
 * position, a chosen mode or a floating state is carried into the checks that follow.
 */
#include "workspace/core/DockingBars.h"

#include "controls/bars/ArrowBar.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/DockDescriptors.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DockingBarsTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QWidget);
        window->resize(900, 700);
        window->show();
    }

    // The bar comes in as a raw pointer from new; once added to the window it is a Qt child and is
    // deleted with it. The caller must therefore not delete it, unless it does so while the window
    // still lives.
    template <class Bar> Bar& Docked(Bar* bar, Qt::DockWidgetArea area, int width = 200, int height = 165) {
        bar->Create(window.get(), 1005, L"Bar", width, height, 0x50002800);
        window->addDockWidget(area, bar);
        // Qt applies dock layout through posted events, so without this the caller could read a
        // size from before docking.
        QCoreApplication::processEvents();
        return *bar;
    }

    std::unique_ptr<QMainWindow> window;
};

TEST_F(DockingBarsTest, EachBarPlacesItsChildAfterItsTable) {
    struct Case {
        const ChildPlacement& table;
        EBarPlace place;
        // A QRect lists x, y, width and height, not right and bottom. In the 300 by 200 bar, {17,
        // 3, 275, 183} ends at 17 + 275 = 292 and 3 + 183 = 186, leaving 8 pixels free on the
        // right and 14 below.
        QRect expected;
    } cases[] = {
        {CDockingBar::kPlacement, EBarPlace::Floating, {5, 5, 290, 190}},
        {CDockingBar::kPlacement, EBarPlace::TopOrBottom, {17, 3, 275, 183}},
        {CDockingBar::kPlacement, EBarPlace::LeftOrRight, {3, 17, 290, 177}},
        {CDockContainer::kPlacement, EBarPlace::Floating, {3, 3, 294, 194}},
        {CDockContainer::kPlacement, EBarPlace::TopOrBottom, {3, 3, 291, 190}},
        {CDockContainer::kPlacement, EBarPlace::LeftOrRight, {3, 17, 300, 200}},
        {CDockMenu::kPlacement, EBarPlace::Floating, {5, 5, 290, 190}},
        {CDockMenu::kPlacement, EBarPlace::TopOrBottom, {17, 3, 275, 185}},
        {CDockMenu::kPlacement, EBarPlace::LeftOrRight, {3, 17, 285, 175}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceChild(c.table, c.place, QSize(300, 200)), c.expected) << int(c.place);

    // Docked for real, the bars follow their tables.
    auto& container = Docked(new CDockContainer, Qt::TopDockWidgetArea);
    // No events are run between this call and the geometry check, so the container has to place a
    // new child at once. The expected rectangle uses the container's actual size because the main
    // window stretches a docked bar.
    container.SetBrowserBar(new QWidget);
    EXPECT_EQ(container.GetBrowserBar()->geometry(),
              PlaceChild(CDockContainer::kPlacement, EBarPlace::TopOrBottom, container.size()));
    EXPECT_EQ(container.GetOrientation(), 1);
    auto& overview = Docked(new CDockingBar, Qt::LeftDockWidgetArea);
    EXPECT_EQ(overview.GetDockBarWnd()->geometry(),
              PlaceChild(CDockingBar::kPlacement, EBarPlace::LeftOrRight, overview.size()));
    auto& menu = Docked(new CDockMenu, Qt::BottomDockWidgetArea);
    EXPECT_EQ(menu.GetView()->geometry(),
              PlaceChild(CDockMenu::kPlacement, EBarPlace::TopOrBottom, menu.size()));
    EXPECT_EQ(menu.GetView()->GetLayoutMode(), CViewMenue::kHorizontal);
    EXPECT_EQ(menu.GetOrientation(), 1);
}

TEST_F(DockingBarsTest, TheMenuViewsModeBarFollowsItsShapeAndKeepsTheChosenModeByName) {
    // A local with a Qt parent: it is destroyed at the end of the test body, before the fixture's
    // window, and so leaves its parent before the parent deletes its children.
    CViewMenue view(window->centralWidget());
    std::vector<int> chosen;
    view.SetModeListener([&chosen](int page) { chosen.push_back(page); });
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Asks the view for its bar on every call, since a change of size or layout mode can replace
    // the bar and a stored pointer would go stale.
    const auto captions = [&view] {
        std::vector<std::wstring> shown;
        for (int i = 0; i < view.GetBar()->GetArrowCount(); ++i)
            shown.push_back(view.GetBar()->Painter()->Arrow(i)->GetCaption());
        return shown;
    };
    // Floating, wide: four modes along the top; tall: all seven down the side.
    view.SetLayoutMode(CViewMenue::kFloating);
    view.MoveTo(0, 0, 300, 100);
    // An ASSERT, because the captions helper dereferences the bar.
    ASSERT_NE(view.GetBar(), nullptr);
    EXPECT_EQ(captions(), (std::vector<std::wstring>{L"View", L"Process", L"Quantify", L"Applications"}));
    EXPECT_EQ(view.GetBar()->geometry(), QRect(0, 0, 300, 44));
    // Bar and free area share the view without overlap: 44 + 56 gives the full height of 100. In
    // the tall shape below they split the width instead, 50 + 50.
    EXPECT_EQ(view.GetFreeRect(), QRect(0, 44, 300, 56));
    // The last arrow ends inside the bar, 10 pixels or less from its edge.
    EXPECT_GE(view.GetBar()->Painter()->Arrow(3)->GetRect().right, 280);
    // Together the two bounds accept a right end from 280 to 290 in a bar 300 wide.
    EXPECT_LE(view.GetBar()->Painter()->Arrow(3)->GetRect().right, 290);
    view.RedrawBar();
    // The result of save is not checked, so a picture that cannot be written does not fail the
    // test.
    view.grab().save(QString(WORKSPACE_CORE_ARTIFACT_DIR) + "/mode-bar-horizontal.png");
    view.MoveTo(0, 0, 100, 300);
    EXPECT_EQ(captions(), (std::vector<std::wstring>{L"Acquire", L"View", L"3 D", L"Process", L"Quantify",
                                                     L"Applications", L"Annotate"}));
    EXPECT_EQ(view.GetBar()->geometry(), QRect(0, 0, 50, 300));
    EXPECT_EQ(view.GetFreeRect(), QRect(50, 0, 50, 300));

    // "View", the second of seven, chosen; docked wide it is still "View", the first of four.
    view.RedrawBar();
    // A copy, used for both clicks; the second click relies on the arrow keeping its place after
    // the redraw between them.
    const RECT second = view.GetBar()->Painter()->Arrow(1)->GetRect();
    QTest::mouseClick(view.GetBar(), Qt::LeftButton, {},
                      QPoint((second.left + second.right) / 2, (second.top + second.bottom) / 2));
    // Pages are numbered by the list of seven, so "View" reports 1. On the bar of four the same
    // mode is arrow 0 while the page stays 1.
    EXPECT_EQ(chosen, std::vector<int>{1});
    view.RedrawBar();
    // Clicked again, the mode chosen already is told once more.
    QTest::mouseClick(view.GetBar(), Qt::LeftButton, {},
                      QPoint((second.left + second.right) / 2, (second.top + second.bottom) / 2));
    EXPECT_EQ(chosen, (std::vector<int>{1, 1}));
    view.grab().save(QString(WORKSPACE_CORE_ARTIFACT_DIR) + "/mode-bar-vertical.png");
    view.SetLayoutMode(CViewMenue::kHorizontal);
    EXPECT_EQ(captions().size(), 4u);
    EXPECT_EQ(view.GetBar()->GetSelected(), 0);
    EXPECT_EQ(view.GetSelectedPage(), 1);
    // A mode the wide bar lacks shows none, there and after docking at the side.
    view.SetSelectedPage(CViewMenue::k3DPage);
    EXPECT_EQ(view.GetBar()->GetSelected(), -1);
    view.SetLayoutMode(CViewMenue::kVertical);
    // The side bar does offer "3 D", but the wide bar had nothing selected to carry over, so the
    // choice is not restored.
    EXPECT_EQ(view.GetSelectedPage(), -1);

    // Locked, a move keeps the bar; unlocked, the bar is made for the new size.
    CLArrowBar* kept = view.GetBar();
    view.SetLayoutLocked(true);
    view.MoveTo(0, 0, 120, 320);
    EXPECT_EQ(view.GetBar(), kept);
    view.SetLayoutLocked(false);
    view.MoveTo(0, 0, 100, 300);
    EXPECT_NE(view.GetBar(), kept);
    EXPECT_EQ(view.GetBar()->height(), 300);
}

TEST_F(DockingBarsTest, AFloatingContainerIsHorizontalOnlyWhenItsBrowserBarIsWiderThanHigh) {
    auto& container = Docked(new CDockContainer, Qt::TopDockWidgetArea);
    container.SetBrowserBar(new QWidget);
    container.setFloating(true);
    for (auto [size, orientation] :
         {std::pair{QSize(306, 106), 1}, {QSize(106, 106), 2}, {QSize(106, 306), 2}}) {
        container.resize(size);
        QCoreApplication::processEvents();
        // The floating margin is 3 pixels on each side, hence 6 in both directions. 306 by 106
        // leaves a child of 300 by 100, orientation 1; the square 100 by 100 counts as not wider
        // and gives 2.
        EXPECT_EQ(container.GetBrowserBar()->size(), size - QSize(6, 6));
        EXPECT_EQ(container.GetOrientation(), orientation) << size.width() << "x" << size.height();
    }
}

TEST_F(DockingBarsTest, TheDockBarWindowScrollsOnlyOverWhatItsContentLacks) {
    QWidget parent(window.get());
    parent.show();
    // Declared after its parent so that it is destroyed first; a Qt parent deletes the children it
    // still has, which must not happen to a local.
    CDockBarWnd wnd;
    ASSERT_TRUE(wnd.Create(parent));
    // Without a dock tab the content is 500 high.
    wnd.resize(200, 300);
    EXPECT_EQ(wnd.GetContentHeight(), 500);
    // isHidden reports the widget's own state, whereas isVisible would also be false when an
    // ancestor is not shown.
    EXPECT_FALSE(wnd.GetScrollBar()->isHidden());
    EXPECT_EQ(wnd.GetPage(), 300);

    // Each step starts where the last one ended. With 500 of content and a page of 300 the
    // position stays within 0 to 200: a page down from 10 would reach 310 and stops at 200, a page
    // up from 50 stops at 0. The thumb value counts only for kThumbTrack.
    struct Step {
        int request, thumb, position;
    } steps[] = {
        {CDockBarWnd::kLineDown, 0, 10},
        {CDockBarWnd::kPageDown, 0, 200},
        {CDockBarWnd::kLineDown, 0, 200},
        {CDockBarWnd::kLineUp, 0, 190},
        {CDockBarWnd::kThumbTrack, 50, 50},
        // A thumb-position end and other requests do not scroll.
        {CDockBarWnd::kThumbPosition, 120, 50},
        {CDockBarWnd::kEndScroll, 0, 50},
        {CDockBarWnd::kPageUp, 0, 0},
        {CDockBarWnd::kLineUp, 0, 0},
    };
    for (const Step& step : steps) {
        wnd.OnVScroll(step.request, step.thumb);
        EXPECT_EQ(wnd.GetScrollPos(), step.position) << step.request;
    }
    // Moves off the top first, as the steps ended at 0 and the reset by the resize would otherwise
    // not show.
    wnd.OnVScroll(CDockBarWnd::kLineDown, 0);
    // Every resize returns to the top; as high as the content there is no scroll bar.
    wnd.resize(200, 500);
    EXPECT_EQ(wnd.GetScrollPos(), 0);
    EXPECT_TRUE(wnd.GetScrollBar()->isHidden());
    EXPECT_FALSE(wnd.GetScrollBar()->isEnabled());
}

TEST_F(DockingBarsTest, TheOverviewBarScrollsItsDockTabAndShowsTheSizerOnApplicationPages) {
    auto& bar = Docked(new CDockingBar, Qt::LeftDockWidgetArea, 220, 300);
    CDescriptorDockTab& tab = *bar.GetDockTab();
    CDockBarWnd& wnd = *bar.GetDockBarWnd();
    EXPECT_EQ(wnd.GetDockTab(), &tab);
    // The tree is a child of the scrolling window, not of the tab, so its geometry is in the
    // window's coordinates.
    EXPECT_EQ(tab.GetTree()->parentWidget(), &wnd);
    tab.GetOptionsSheet()->SetNeededSize(QSize(200, 600));
    wnd.resize(wnd.width(), 400);
    // Higher than the window's 400, so the line down that follows has room to move.
    EXPECT_EQ(wnd.GetContentHeight(), 760);
    wnd.OnVScroll(CDockBarWnd::kLineDown, 0);
    EXPECT_EQ(tab.GetScrollOffset(), 10);
    // Scrolled, the panes use the window's full height: the tree starts above its top.
    EXPECT_EQ(tab.GetTree()->geometry().top(), -10);

    EXPECT_FALSE(wnd.IsSizerShown());
    wnd.ShowSizer(true);
    EXPECT_TRUE(wnd.IsSizerShown());
    EXPECT_FALSE(wnd.GetSizer()->isHidden());
    wnd.ShowSizer(false);
    EXPECT_TRUE(wnd.GetSizer()->isHidden());
}

TEST_F(DockingBarsTest, CaptionButtonsReachTheDescriptorAndAreAlwaysHandled) {
    auto& bar = Docked(new CDockingBar, Qt::LeftDockWidgetArea);
    int closes = 0, seconds = 0;
    bar.SetCloseNotice([&closes] { ++closes; });
    bar.SetSecondNotice([&seconds] { ++seconds; });
    EXPECT_EQ(SendNotify(&bar, &bar, CLControlBar::kHideButtonId, CLControlBar::kHideCode), TRUE);
    EXPECT_EQ(SendNotify(&bar, &bar, CLControlBar::kToggleButtonId, CLControlBar::kToggleCode), TRUE);
    // Button and code must match as a pair: the hide button with the toggle code returns 0 and, as
    // the counts below show, calls neither notice.
    EXPECT_EQ(SendNotify(&bar, &bar, CLControlBar::kHideButtonId, CLControlBar::kToggleCode), 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(seconds, 1);
}

TEST_F(DockingBarsTest, AFloatingMenuHoldsItsFixedSizeUntilItIsDockedAgain) {
    auto& menu = Docked(new CDockMenu, Qt::BottomDockWidgetArea);
    menu.setFloating(true);
    QCoreApplication::processEvents();
    // With a capital S this is not QWidget::setFixedSize.
    menu.SetFixedSize(810, 230);
    menu.SetHoldSize(true);
    // One size is narrower and higher than the held one, the other wider and lower, so both
    // directions are pulled back to 810 by 230.
    for (QSize size : {QSize(400, 300), QSize(900, 120)}) {
        menu.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(menu.size(), QSize(810, 230));
        EXPECT_EQ(menu.CalcFixedLayout(), QSize(810, 230));
    }
    EXPECT_EQ(menu.GetView()->GetLayoutMode(), CViewMenue::kFloating);
    menu.setFloating(false);
    QCoreApplication::processEvents();
    // Docking itself ends the hold; the test never calls SetHoldSize(false).
    EXPECT_FALSE(menu.IsHoldSize());
    EXPECT_EQ(menu.GetView()->GetLayoutMode(), CViewMenue::kHorizontal);
}

TEST_F(DockingBarsTest, TheCaptionFilterWatchesOnlyAFloatingMenuAndTakesPressesOnlyInCustomiseMode) {
    auto* menu = &Docked(new CDockMenu, Qt::BottomDockWidgetArea);
    bool customize = false;
    menu->SetCustomizeModeQuery([&customize] { return customize; });
    EXPECT_FALSE(menu->IsFilterInstalled());
    // Installed first, this filter sees what the menu's filter lets pass.
    QWidget* caption = menu->titleBarWidget();
    // Qt runs the filter installed last first. The menu's filter arrives on floating, after this
    // one, so a press it takes never gets here. Returning false lets the events counted here go on
    // to the caption.
    struct Watch : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            presses += event->type() == QEvent::MouseButtonPress;
            return false;
        }
    } watch;
    caption->installEventFilter(&watch);
    menu->setFloating(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->IsFilterInstalled());
    // Laid out again while floating, the one filter stays.
    menu->resize(500, 300);
    menu->PlaceChild();
    EXPECT_TRUE(menu->IsFilterInstalled());

    // Outside customise mode the press reaches the caption; in it, the filter takes it.
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(watch.presses, 1);
    // The query captured this variable by reference, so the flip takes effect on the next press
    // without setting the query again.
    customize = true;
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(watch.presses, 1);
    caption->removeEventFilter(&watch);

    menu->setFloating(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->IsFilterInstalled());
    // Destroyed while floating, the bar takes its filter with it.
    menu->setFloating(true);
    QCoreApplication::processEvents();
    // An ASSERT, so that the delete is certain to run with the filter installed.
    ASSERT_TRUE(menu->IsFilterInstalled());
    // Allowed although the window owns the bar: a deleted QObject removes itself from its parent,
    // so the window will not delete it again.
    delete menu;
}

} // namespace
