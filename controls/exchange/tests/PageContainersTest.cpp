/*
 * Checks the thumbnail grids and the page containers: tabbed, attached to a tab bar, and
 * scrolling. Grid tests compare computed cells and scroll bars at chosen sizes. Container tests
 * add pages, create the container's window in a parent widget, then select, swap or remove pages
 * and check visibility, position and count. Removed pages are deleted later through Qt's event
 * queue, so tests that check for deletion must first run the deferred deletes.
 */
#include "ExchangeTest.h"

#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/PageContainers.h"

#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <tuple>
#include <utility>

namespace {

// Creates a page's window as a plain child of the container.
class ChildCreator : public CLTabDialogContainer::CPageCreator {
public:
    // Qt hides a widget when its parent changes, so a page made here stays hidden until it is
    // shown. The counters are kept to check the numbering, which starts at 1.
    bool CreatePage(QWidget& page, QWidget& container, const RECT&, int counter) override {
        page.setParent(&container);
        counters.push_back(counter);
        return true;
    }
    std::vector<int> counters;
};

// A form of a fixed size.
class SizedForm : public CLFormViewEx {
public:
    SizedForm(int width, int height) { SetScrollSizes(SIZE{width, height}); }
};

class PageContainersTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        parentWindow = std::make_unique<QWidget>();
        parentWindow->resize(400, 300);
    }
    // Without a running event loop, deleteLater has no effect until these events are sent by hand.
    static void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Held by pointer and made in SetUp, because a QWidget needs the application object first.
    std::unique_ptr<QWidget> parentWindow;
    QWidget& parent() { return *parentWindow; }
    ChildCreator creator;
};

TEST_F(PageContainersTest, GridFitsWholeCellsPerLineAndCountsTheLines) {
    // The first case by hand: (350 - 10) / 110 gives 3 cells per line, they use 3 * 110 + 10 =
    // 340, and seven items need 3 lines. In the third, (50 - 10) / 110 is 0 and is raised to 1,
    // using 120, more than the width given.
    const std::tuple<SThumbnailLayout, int, int, int> cases[] = {
        {{100, 50, 10, 5, true, 350, 0, 7}, 3, 340, 3},
        {{100, 50, 10, 5, false, 0, 100, 7}, 1, 60, 7}, // along y: (100 - 5) / 55 is 1
        {{100, 50, 10, 5, true, 50, 0, 2}, 1, 120, 2},  // at least one per line
        {{100, 50, 10, 5, true, 350, 0, 0}, 3, 340, 0},
    };
    for (const auto& [layout, perLine, used, lines] : cases) {
        const SThumbnailGrid grid = SThumbnailGrid::Compute(layout);
        EXPECT_EQ(grid.itemsPerLine, perLine);
        EXPECT_EQ(grid.primary.used, used);
        EXPECT_EQ(grid.lineCount, lines);
    }
}

// A grid of seven cells, three to a line at its width, shows its three lines without a bar from the height
// it tells on; a pixel less takes room for the bar, which leaves two to a line. Each layout is told.
TEST_F(PageContainersTest, GridTellsTheLeastHeightThatShowsEveryLineAndEachOfItsLayouts) {
    class CountedGrid : public CScrollView_Thumbnails {
    public:
        using CScrollView_Thumbnails::CScrollView_Thumbnails;
        int GetItemCount() const override { return count; }
        int count = 7;
    };
    CountedGrid grid(&parent());
    grid.SetLayout(100, 50, 10, 5, true);
    int layouts = 0;
    grid.SetLaidOutHandler([&] { ++layouts; });
    grid.resize(350, 100);
    // Three lines of 50 + 5 and the closing gap of 5, plus 1, make 171, the first height tried
    // below.
    EXPECT_EQ(grid.HeightShowingEveryLine(), 3 * 55 + 5 + 1);
    for (const auto& [height, bar] : {std::pair{171, false}, std::pair{170, true}}) {
        grid.resize(350, height);
        grid.Refresh();
        // The parent is never shown, so isVisible would be false either way; isVisibleTo asks
        // whether the bar would show along with the grid.
        EXPECT_EQ(grid.VerticalBar().isVisibleTo(&grid), bar) << height;
    }
    // One layout for each of the two Refresh calls; the resizes and the height query add none.
    EXPECT_EQ(layouts, 2);
    // An empty grid needs no height at all, not even its gap.
    grid.count = 0;
    EXPECT_EQ(grid.HeightShowingEveryLine(), 0);
}

TEST_F(PageContainersTest, RemovingTheCurrentLastPageSelectsThePageBefore) {
    CLTabDialogContainer container(&creator);
    // A QPointer turns null when its widget is deleted, which is how the removal is seen below.
    std::vector<QPointer<QWidget>> pages;
    for (int i = 0; i < 3; ++i) {
        pages.emplace_back(new QWidget);
        container.AddPage(pages.back());
    }
    // The pages were added before the container had a window, so the creator is called for them
    // here, in the order added.
    ASSERT_TRUE(container.Create(&parent(), RECT{0, 0, 200, 100}, 1));
    EXPECT_EQ(creator.counters, (std::vector<int>{1, 2, 3}));
    parent().show();
    ASSERT_TRUE(container.SelectPage(2));
    // An index out of range fails and leaves page 2 selected.
    EXPECT_FALSE(container.SelectPage(5));
    EXPECT_EQ(container.GetCurrentPage(), 2);

    container.RemovePageAndSelect(2);
    RunDeferredDeletes();
    EXPECT_TRUE(pages[2].isNull());
    EXPECT_EQ(container.GetCurrentPage(), 1);
    EXPECT_TRUE(pages[1]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible());

    // A page that has its window already is refused.
    container.AddPage(pages[0]);
    EXPECT_EQ(container.GetPageCount(), 2);
    // Pages move down after a removal, so index 0 names the other page the second time.
    container.RemovePageAndSelect(0);
    container.RemovePageAndSelect(0);
    EXPECT_EQ(container.GetPageCount(), 0);
    EXPECT_EQ(container.GetPage(container.GetCurrentPage()), nullptr);
}

TEST_F(PageContainersTest, TabControlAnswersFailureUntilAttachedThenLaysPagesOutBelowItsTabs) {
    CLTabDialogCtrl tabs(&creator);
    // Until Attach succeeds, the count is -1 rather than 0, which tells "not attached" from "no
    // pages".
    EXPECT_EQ(tabs.GetPageCount(), -1);
    EXPECT_EQ(tabs.GetTabCtrl(), nullptr);
    EXPECT_FALSE(tabs.SelectPage(0));
    EXPECT_FALSE(tabs.Attach(&parent(), nullptr));

    parent().show();
    auto* bar = new QTabBar(&parent());
    // Attach clears tabs already in the bar, so that tab indexes and page indexes agree.
    bar->addTab("left over");
    bar->setGeometry(10, 10, 300, 200);
    ASSERT_TRUE(tabs.Attach(&parent(), bar));
    EXPECT_EQ(bar->count(), 0);
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs.AddPage({L"One", first});
    tabs.AddPage({L"Two", second});
    EXPECT_EQ(bar->count(), 2);
    EXPECT_EQ(tabs.GetPage(1), second);
    const QRect area = tabs.Container().geometry();
    // The page area starts 2 inside the bar's left edge, 10 + 2 = 12. Its top lies below the tab
    // row: a tab 24 high would give 10 + 24 + 4 + 2 = 40.
    EXPECT_EQ(area.left(), 12);
    EXPECT_EQ(area.top(), 10 + bar->tabRect(0).height() + 4 + 2);
    EXPECT_EQ(first->size(), area.size());

    ASSERT_TRUE(tabs.SelectPage(1));
    EXPECT_EQ(bar->currentIndex(), 1);
    // Removing the selected last page moves the selection to page 0, and the tab bar must follow
    // the container.
    tabs.RemovePage(second);
    EXPECT_EQ(bar->count(), 1);
    EXPECT_EQ(tabs.Container().GetCurrentPage(), 0);
    EXPECT_EQ(bar->currentIndex(), 0);
}

TEST_F(PageContainersTest, TallPageGetsAVerticalBarSteppingOnePageHeight) {
    CLScrollDialogContainer container(true);
    auto* first = new SizedForm(250, 300);
    EXPECT_EQ(container.AddPage(first), 0);
    ASSERT_TRUE(container.Create(&parent(), RECT{0, 0, 300, 200}, 4));
    parent().show();
    EXPECT_TRUE(first->IsWindowCreated());
    QScrollBar& bar = container.VerticalBar();
    EXPECT_TRUE(bar.isVisible());
    // The step is the first page's height, 300, so one step brings the next page to the top of the
    // 200 high container.
    EXPECT_EQ(bar.singleStep(), 300);
    EXPECT_FALSE(container.HorizontalBar().isVisible());
    EXPECT_EQ(first->height(), 300);
    // The form is stretched from 250 to the width left beside the bar. As that is enough for its
    // 250, no horizontal bar appears.
    EXPECT_EQ(first->width(), 300 - bar.width());

    auto* second = new SizedForm(250, 200);
    EXPECT_EQ(container.AddPage(second), 1);
    // A page that is already in the container is refused with -1.
    EXPECT_EQ(container.AddPage(second), -1);
    // One line down scrolls by 300: the first page moves to -300 and the second, which lay below
    // it at 300, to 0.
    SendMessage(&container, WM_VSCROLL, MAKEWPARAM(WORD(SB_LINEDOWN), 0), PointerParam(&bar));
    EXPECT_EQ(bar.value(), 300);
    EXPECT_EQ(second->y(), 0);
    EXPECT_EQ(first->y(), -300);
    // The bar's own arrows step as the message does.
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(second->y(), 300);

    container.SwapPages(0, 1);
    EXPECT_EQ(container.GetPage(0), second);
    QPointer<CLFormViewEx> removed(first);
    // The page moved to index 1 by the swap is removed and deleted; the other keeps index 0.
    container.RemovePage(first);
    RunDeferredDeletes();
    EXPECT_TRUE(removed.isNull());
    EXPECT_EQ(container.GetPageCount(), 1);
    EXPECT_EQ(container.FindPage(second), 0);
}

TEST_F(PageContainersTest, EmptyGridShowsItsBackgroundEverywhere) {
    CScrollView_ThumbnailWnds grid(&parent());
    grid.SetBackgroundColor(RGB(10, 20, 30));
    grid.resize(80, 60);
    grid.Refresh();
    const QImage image = grid.grab().toImage();
    // The corners and the middle are sampled; (79, 59) is the last pixel of an 80 by 60 image.
    for (const QPoint point : {QPoint(0, 0), QPoint(40, 30), QPoint(79, 59)})
        EXPECT_EQ(image.pixel(point), qRgb(10, 20, 30));
    EXPECT_FALSE(grid.VerticalBar().isVisibleTo(&grid));
}

} // namespace
