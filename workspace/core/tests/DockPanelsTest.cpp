/*
 * Checks the docked panels of the workspace: the tab with its tree and lower pane, the menu and
 * tool bar views, and the hardware legend. DockPanelsTest sets up a main window and a tab within
 * it, and DockLegendeTest adds surface data, the subscription router and a legend descriptor. Page
 * changes go from the menu view through the surface to the overview's tab, and on to the
 * application manager and the frame. Legend texts go from the surface data through the router into
 * the grid. Visibility depends both on a descriptor's own flag and on the mode that the registered
 * CPanelModeSource gives its kind.
 */
#include "workspace/core/DockDescriptors.h"

#include "Applications/core/App_ApplicationManager.h"
#include "automation/core/ModelMessages.h"
#include "controls/bars/BarMessages.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/LSubscriptionRouter.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/DialogHook.h"
#include "platform/texts/CutTexts.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/BrowserBar.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockingBars.h"
#include "workspace/core/PanelModes.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/tests/BarButtons.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The running application's show commands by kind; kinds it does not name are shown.
class PanelModes : public CPanelModeSource {
public:
    // The registered source is a single global pointer, so it is taken back when the object dies;
    // a test declares this object first so that it outlives the panels that ask it.
    PanelModes() { Register(this); }
    ~PanelModes() { Register(nullptr); }
    // A mode of 0 hides the kind. With hiddenKind at 0 neither the overview nor the legend is
    // hidden.
    int GetPanelMode(int kind) const override { return kind == hiddenKind ? 0 : kShow; }
    int hiddenKind = 0;
};

// Reads the name from the manager's parameters; it is empty once the application has been ended.
CString RunningApplication(const CApp_ApplicationManager& manager) {
    CString name;
    manager.GetSubject().GetValue(manager.GetParamIds().applicationName, name);
    return name;
}

class DockPanelsTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        window = std::make_unique<QMainWindow>();
        window->resize(800, 600);
        window->show();
        // The window owns this widget as its Qt child, so the plain pointer needs no delete.
        parent = new QWidget(window.get());
        tab.Create(parent);
    }
    // The panes' rectangles as (left, top, right, bottom): tree, then the lower pane shown.
    std::pair<QRect, QRect> Panes() const {
        // The cast gives both arms of the choice one type, as the sheet and the tree are different
        // classes.
        QWidget* lower =
            tab.IsOptionsShown() ? static_cast<QWidget*>(tab.GetOptionsSheet()) : tab.GetApplicationTree();
        return {tab.GetTree()->geometry(), lower->geometry()};
    }

    std::unique_ptr<QMainWindow> window;
    QWidget* parent = nullptr;
    // Declared after the window, so it is destroyed first, while the widgets it lays out still
    // exist.
    CDescriptorDockTab tab;
};

// The split is the larger of two values: the tree's top + 160, and either the bottom less the
// options' height + 15 or, without options, the middle. So 398 - 115 = 283 stands, while the
// middle of 2 and 200, 101, gives way to 162.
TEST_F(DockPanelsTest, TheTreeTakesWhatTheLowerPaneLeavesAndNeverLessThanItsHeight) {
    struct Case {
        bool options;
        int optionsHeight, top, bottom;
        int split;
    } cases[] = {
        // 398 - (300 + 15) = 83 lies less than 160 below the top.
        {true, 300, 2, 398, 162},
        {true, 100, 2, 398, 283},
        // Without the options the tree takes the upper half, 160 at least.
        {false, 300, 2, 598, 300},
        {false, 300, 2, 200, 162},
    };
    // Selecting a page does nothing until the tab has a manager. With page 1 as the application
    // page, page 4 brings up the options and page 1 the application tree.
    CApp_ApplicationManager manager(nullptr, nullptr);
    tab.SetApplicationManager(&manager);
    tab.SetFirstApplicationPage(1);
    for (const Case& c : cases) {
        tab.SelectPage(c.options ? 4 : 1);
        // A width of 190 fits the room of 196, so no sideways scroll bar takes part of the height.
        tab.GetOptionsSheet()->SetNeededSize(QSize(190, c.optionsHeight));
        tab.Layout(2, c.top, 198, c.bottom);
        const auto [tree, lower] = Panes();
        // A QRect made from two points includes its right and bottom pixels, so the exclusive
        // edges 198 and the split appear as 197 and split - 1.
        EXPECT_EQ(tree, QRect(QPoint(2, c.top), QPoint(197, c.split - 1))) << c.split;
        EXPECT_EQ(lower, QRect(QPoint(2, c.split), QPoint(197, c.bottom - 1))) << c.split;
        EXPECT_EQ(tab.GetScrollOffset(), 0);
    }
    // Scrolling moves both panes up, the tree keeping its least height.
    tab.Scroll(2, 2, 198, 398, 40);
    tab.Scroll(2, 2, 198, 398, 10);
    EXPECT_EQ(tab.GetScrollOffset(), 50);
    const auto [tree, lower] = Panes();
    // The two scrolls add up to 50: the top goes from 2 to -48, and the least height of 160 puts
    // the split at 112.
    EXPECT_EQ(tree, QRect(QPoint(2, -48), QPoint(197, 111)));
    EXPECT_EQ(lower.top(), 112);
}

// Options wider than the room keep their width, so that no text of theirs is cut, above a scroll bar
// that moves them sideways; the tree gives up the bar's height.
TEST_F(DockPanelsTest, OptionsWiderThanTheRoomScrollSidewaysAboveABar) {
    // The room is 198 - 2 = 196 wide, so options that need 250 overhang it by 54.
    tab.GetOptionsSheet()->SetNeededSize(QSize(250, 100));
    tab.Layout(2, 2, 198, 398);
    // Laying out once more in the same room must give the same result, with the scroll bar already
    // in place.
    tab.Layout(2, 2, 198, 398);
    // Looking at direct children only leaves out the scroll bars inside the trees and the sheet.
    auto* bar = parent->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    const auto [tree, lower] = Panes();
    EXPECT_EQ(lower.width(), 250);
    EXPECT_EQ(lower.left(), 2);
    EXPECT_EQ(bar->geometry(), QRect(2, 398 - bar->height(), 196, bar->height()));
    EXPECT_EQ(lower.bottom() + 1, bar->geometry().top());
    EXPECT_EQ(lower.height(), 100 + 15);
    EXPECT_EQ(tree.bottom() + 1, lower.top());
    // The range is the overhang, 54, so at its end the options' left edge stands at 2 - 54 = -52
    // and their right edge meets the room's.
    EXPECT_EQ(bar->maximum(), 250 - 196);
    bar->setValue(bar->maximum());
    EXPECT_EQ(tab.GetOptionsSheet()->geometry().left(), 2 - (250 - 196));

    // Room enough again: no bar, the options as wide as the room.
    tab.Layout(2, 2, 298, 398);
    EXPECT_TRUE(bar->isHidden());
    // A room of 296 exceeds the needed 250, and the options now fill it down to the bottom; 297
    // and 397 are the last pixels within.
    const QRect options = tab.GetOptionsSheet()->geometry();
    EXPECT_EQ(std::vector<int>({options.left(), options.right(), options.bottom()}),
              std::vector<int>({2, 297, 397}));
}

TEST_F(DockPanelsTest, TheRegisteredMakerGivesTheTreeAndAMakerWithoutATreeLeavesThePlainOne) {
    QTreeWidget* made = nullptr;
    CDescriptorDockTab::SetTreeMaker([&made](QWidget* owner) { return made = new QTreeWidget(owner); });
    // The fixture has already made a tab with the plain tree; the maker is asked when the tab is
    // created again.
    tab.Create(parent);
    EXPECT_EQ(tab.GetTree(), made);
    EXPECT_EQ(made->parentWidget(), parent);
    CDescriptorDockTab::SetTreeMaker([](QWidget*) { return nullptr; });
    tab.Create(parent);
    ASSERT_NE(tab.GetTree(), nullptr);
    // The plain tree is known by its first entry, which a bare QTreeWidget would not have.
    EXPECT_EQ(tab.GetTree()->topLevelItem(0)->text(0), QStringLiteral("Experiments"));
    // The maker is static and would otherwise serve the tabs of later tests as well.
    CDescriptorDockTab::SetTreeMaker({});
}

TEST_F(DockPanelsTest, LeavingAnApplicationPageEndsTheApplicationAndShowsTheViewerOptions) {
    CApp_ApplicationManager manager(nullptr, nullptr);
    tab.SetFirstApplicationPage(1);
    tab.SetSecondApplicationPage(2);
    tab.SetThirdApplicationPage(3);
    // Without the application manager the pages change nothing.
    tab.SelectPage(2);
    // No page has been taken: the current page is still -1 and the options stay in view.
    EXPECT_EQ(tab.GetCurrentPage(), -1);
    EXPECT_TRUE(tab.IsOptionsShown());

    tab.SetApplicationManager(&manager);
    tab.SelectPage(2);
    // The second application page browses the quantifications.
    CString browsed;
    manager.GetSubject().GetValue(manager.GetParamIds().globalApplicationTree, browsed);
    EXPECT_EQ(browsed, manager.GetTree().GetQuantifyPath());
    EXPECT_FALSE(tab.IsOptionsShown());
    EXPECT_TRUE(tab.GetOptionsSheet()->isHidden());
    EXPECT_FALSE(tab.GetApplicationTree()->isHidden());
    // Sets the name directly, which stands in for a running application without starting one.
    manager.GetSubjectFullAccess()->SetValueByName(L"ApplicationName", CString(L"FRAP"));

    // Page 4 is none of the three application pages, so going there from page 2 clears the
    // application's name and swaps the lower panes.
    tab.SelectPage(4);
    EXPECT_TRUE(RunningApplication(manager).IsEmpty());
    EXPECT_TRUE(tab.IsOptionsShown());
    EXPECT_FALSE(tab.GetOptionsSheet()->isHidden());
    EXPECT_TRUE(tab.GetApplicationTree()->isHidden());

    // From one other page to the next the manager is left alone.
    manager.GetSubjectFullAccess()->SetValueByName(L"ApplicationName", CString(L"FRAP"));
    // The name is read back first, so the check is that page 5 changes nothing, whatever form the
    // manager keeps the name in.
    const CString running = RunningApplication(manager);
    tab.SelectPage(5);
    EXPECT_EQ(RunningApplication(manager), running);
    EXPECT_EQ(tab.GetCurrentPage(), 5);
}

// The main window as the workspace asks it: it counts the closes of its hardware-tree window.
class TreeClosingFrame : public CUISupportFrame {
public:
    // Only a reference is kept, so the window must outlive this frame.
    explicit TreeClosingFrame(QWidget& window) : m_window(window) {}
    QWidget* GetFrameWindow() override { return &m_window; }
    RECT GetFreeClientRect() override { return {0, 0, 0, 0}; }
    void RecalcLayout() override {}
    void BeginWait() override {}
    void EndWait() override {}
    void OnButtonPressed(UINT) override {}
    void OnGripperPressed(int, POINT) override {}
    void CloseHardwareTree() override { ++treeCloses; }
    int treeCloses = 0;

private:
    QWidget& m_window;
};

TEST_F(DockPanelsTest, TheOverviewsLowerPaneFollowsThePageTheMenuShows) {
    CApp_ApplicationManager manager(nullptr, nullptr);
    CSurfaceData surfaceData;
    TreeClosingFrame frame(*window);
    CDescriptorSurface surface(&surfaceData, &frame);
    surface.Initialize();
    CDescriptorDocumentTreeView& overview = *surface.FindDocumentTreeDescriptor();
    // Makes 1, 2 and 3 the application pages of the overview's tab; page 4 below is therefore one
    // that shows the options.
    overview.SetControlSettings(1, 2, 3);
    overview.SetApplicationManager(&manager);
    overview.Create(window.get());
    CDescriptorMirellMenuView& menu = *surface.FindMenuViewDescriptor();
    CDescriptorDockTab& overviewTab = *overview.GetDockTab();

    // The page is chosen in the menu view alone; the overview's tab must follow it through the
    // surface.
    menu.SelectPage(3);
    EXPECT_EQ(menu.GetCurrentPage(), 3);
    EXPECT_FALSE(overviewTab.IsOptionsShown());
    // An application page takes the place of the hardware tree's window.
    EXPECT_EQ(frame.treeCloses, 1);
    // A page taken out of the view, or none at all, changes nothing.
    menu.RemoveEntry(0);
    // Page 0 has just been removed, 9 does not exist and -1 stands for none; in each case the
    // overview stays on page 3.
    for (int page : {0, 9, -1}) {
        menu.SelectPage(page);
        EXPECT_EQ(overviewTab.GetCurrentPage(), 3) << page;
    }
    menu.SelectPage(4);
    EXPECT_TRUE(overviewTab.IsOptionsShown());
    EXPECT_EQ(overviewTab.GetCurrentPage(), 4);
    // Neither the refused pages nor page 4, which is no application page, closes the hardware tree
    // again.
    EXPECT_EQ(frame.treeCloses, 1);
}

TEST_F(DockPanelsTest, TheSecondCaptionButtonOfEveryBarActivatesTheMainWindowThroughTheToolBar) {
    CSurfaceData surfaceData;
    TreeClosingFrame frame(*window);
    CDescriptorSurface surface(&surfaceData, &frame);
    surface.Initialize();
    CDescriptorToolBarView& toolBar = *surface.FindToolBarViewDescriptor();
    toolBar.Create(window.get());
    CDescriptorDocumentTreeView& overview = *surface.FindDocumentTreeDescriptor();
    overview.Create(window.get());
    CDescriptorMirellMenuView& menu = *surface.FindMenuViewDescriptor();
    menu.Create(window.get());
    // Lets the events posted by the creation run out before the listener is installed, so that it
    // hears just what the buttons cause.
    QCoreApplication::processEvents();

    // Watches the browser bar without taking anything from it: the filter returns false, so the
    // message goes on to the bar, which can still answer it.
    struct Listener : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == CWindowMessageEvent::EventType()) {
                auto* message = static_cast<CWindowMessageEvent*>(event);
                if (message->Message() == WM_MOUSEACTIVATE)
                    heard.push_back({message->WParam(), message->LParam()});
            }
            return false;
        }
        std::vector<std::pair<WPARAM, LPARAM>> heard;
    } listener;
    toolBar.GetBrowserBar()->installEventFilter(&listener);
    // WM_MOUSEACTIVATE carries the top-level window in WPARAM, and in LPARAM the hit-test code in
    // the low word and the mouse message in the high word.
    const std::pair<WPARAM, LPARAM> press{reinterpret_cast<WPARAM>(window.get()),
                                          LPARAM(MAKELONG(HTCLIENT, WM_LBUTTONDOWN))};
    for (QWidget* bar : {toolBar.GetFrame(), overview.GetFrame(), menu.GetFrame()}) {
        // Emptied for each bar, so the comparison below also shows that one press sends exactly
        // one message.
        listener.heard.clear();
        auto* controlBar = static_cast<CLControlBar*>(bar);
        // The caption buttons show the workspace's pictures.
        ASSERT_NE(controlBar->ToggleButton(), nullptr);
        EXPECT_FALSE(controlBar->ToggleButton()->GetIcon().isNull()) << bar->objectName().toStdString();
        EXPECT_FALSE(controlBar->HideButton()->GetIcon().isNull());
        // The caption button's notice goes to the bar itself, and TRUE says it was handled. For
        // the overview and the menu too the message must arrive at the tool bar's browser bar.
        EXPECT_EQ(SendNotify(bar, bar, CLControlBar::kToggleButtonId, CLControlBar::kToggleCode), TRUE);
        EXPECT_EQ(listener.heard, (std::vector{press})) << bar->objectName().toStdString();
    }
    // Sent straight to the browser bar, the same message is answered with MA_ACTIVATE, the Win32
    // reply that lets the window be activated.
    EXPECT_EQ(SendMessage(toolBar.GetBrowserBar(), WM_MOUSEACTIVATE, press.first, press.second), MA_ACTIVATE);
}

// The main window as the bars' buttons reach it: it notes every notice that comes to it.
class NoticeWindow : public QMainWindow {
public:
    std::vector<std::pair<UINT, UINT>> notices;

protected:
    bool event(QEvent* event) override {
        // Ordinary Qt events keep their usual handling; just the carried window messages are taken
        // here.
        if (event->type() != CWindowMessageEvent::EventType())
            return QMainWindow::event(event);
        auto* message = static_cast<CWindowMessageEvent*>(event);
        // LPARAM holds an NMHDR pointer only for WM_NOTIFY, so the header is read after the
        // message has been checked.
        if (const auto* header = ParamPointer<const NMHDR>(message->LParam());
            header != nullptr && message->Message() == WM_NOTIFY)
            notices.emplace_back(header->idFrom, header->code);
        return true;
    }
};

TEST_F(DockPanelsTest, AButtonOnAMenuPageTellsTheMainWindowOfItsPressLatchAndRelease) {
    NoticeWindow main;
    main.resize(900, 600);
    main.show();
    CSurfaceData surfaceData;
    TreeClosingFrame frame(main);
    CDescriptorSurface surface(&surfaceData, &frame);
    surface.Initialize();
    CDescriptorMirellMenuView& menu = *surface.FindMenuViewDescriptor();
    menu.Create(&main);
    constexpr UINT kToggle = 35104;
    // The menu view takes ownership of the bar, so the test reaches its button afterwards through
    // Find with the bar's number.
    auto bar = std::make_unique<CDescriptorButtonBar>(1, L"Regions");
    AddButtons(*bar, {kToggle});
    menu.AddBar(std::move(bar));
    menu.Relayout();
    // The button must be laid out and visible before it is clicked, as a mouse event needs a place
    // on the screen.
    QCoreApplication::processEvents();
    QWidget* button = menu.Find(1)->GetButtons().front()->GetWindow();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());

    // The button latches: the first click gives pressed and checked, the second pressed and
    // released, all four under the button's own id.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    const std::vector<std::pair<UINT, UINT>> expected{{kToggle, CLButton::CLBN_PRESSED},
                                                      {kToggle, CLButton::CLBN_CHECKED},
                                                      {kToggle, CLButton::CLBN_PRESSED},
                                                      {kToggle, CLButton::CLBN_RELEASED}};
    EXPECT_EQ(main.notices, expected);
}

// For 290 the share is 270: two fifths are 108 and the unit column's one fifth is 54. For 21 a
// single pixel is left and all three round down to 0, so the last column is a fifth of its own and
// not the remainder.
TEST(LegendeControlTest, TheNameAndValueColumnsTakeTwoFifthsOfTheGridLess20) {
    EXPECT_EQ(CLegendeControl::ColumnWidths(290), (std::array<int, 3>{108, 108, 54}));
    EXPECT_EQ(CLegendeControl::ColumnWidths(21), (std::array<int, 3>{0, 0, 0}));
}

// Adds the legend to the panel fixture. The descriptor works on the address of data, which is
// declared before it and so outlives it.
class DockLegendeTest : public DockPanelsTest {
protected:
    void SetUp() override {
        DockPanelsTest::SetUp();
        // The router must exist before the descriptor is made, as it carries the legend updates;
        // TearDown goes the other way round, descriptor first.
        CLSubscriptionRouter::CreateInstance();
        data.SetUserName(L"Ann");
        data.SetComment2(L"Stained");
        descriptor = std::make_unique<CDescriptorDockLegende>(&data);
    }
    void TearDown() override {
        descriptor.reset();
        CLSubscriptionRouter::DestroyInstance();
        DockPanelsTest::TearDown();
    }
    CLegendeControl& CreatedLegend() {
        descriptor->Create(window.get());
        // An ASSERT needs a function that returns void, so a missing legend is only reported here
        // before it is used.
        EXPECT_NE(descriptor->GetLegend(), nullptr);
        return *descriptor->GetLegend();
    }
    // A cell that does not exist reads as empty, so a check for an empty text does not prove that
    // the cell is there.
    static QString Cell(const CLegendeControl& bar, int row, int column) {
        const QTableWidgetItem* cell = bar.GetGrid()->item(row, column);
        return cell != nullptr ? cell->text() : QString();
    }

    CSurfaceData data;
    std::unique_ptr<CDescriptorDockLegende> descriptor;
};

TEST_F(DockLegendeTest, TheBarLaysItsGridAndButtonsOutAfterWhereItIs) {
    CLegendeControl& bar = CreatedLegend();
    EXPECT_EQ(window->dockWidgetArea(&bar), Qt::RightDockWidgetArea);
    // Floating, the heading starts 5 below the top, docked only 1, and the rest moves up with it.
    // Both buttons are 60 wide, 5 apart, and stand at the right end.
    struct Case {
        bool floating;
        QRect heading, grid, edit, refresh;
    } cases[] = {
        {true, QRect(QPoint(5, 5), QPoint(294, 22)), QRect(QPoint(5, 24), QPoint(294, 167)),
         QRect(QPoint(235, 172), QPoint(294, 195)), QRect(QPoint(170, 172), QPoint(229, 195))},
        {false, QRect(QPoint(5, 1), QPoint(294, 18)), QRect(QPoint(5, 20), QPoint(294, 162)),
         QRect(QPoint(235, 167), QPoint(294, 190)), QRect(QPoint(170, 167), QPoint(229, 190))},
    };
    for (const Case& c : cases) {
        bar.setFloating(c.floating);
        // The size is given directly, so the result does not depend on the size the window system
        // gave the bar.
        bar.LayoutContent(300, 200);
        EXPECT_EQ(bar.GetHeading()->geometry(), c.heading) << c.floating;
        EXPECT_EQ(bar.GetGrid()->geometry(), c.grid) << c.floating;
        EXPECT_EQ(bar.GetEditButton()->geometry(), c.edit) << c.floating;
        EXPECT_EQ(bar.GetRefreshButton()->geometry(), c.refresh) << c.floating;
        // The grid is 290 wide, and (290 - 20) / 5 = 54.
        EXPECT_EQ(bar.GetGrid()->columnWidth(2), 54);
    }
}

TEST_F(DockLegendeTest, TheBarWidensSoThatItsLongestLabelAndValueShowWhole) {
    // The document area takes what the docked bars leave, as in the program.
    window->setCentralWidget(new QWidget);
    window->resize(1200, 800);
    window->show();
    CLegendeControl& bar = CreatedLegend();
    ASSERT_TRUE(bar.DisplayEntry(CDescriptorDockLegende::kNoneId));
    bar.Refresh();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The texts are set anew in each state, as docking and floating give the bar its width in
    // different ways.
    for (const bool floating : {false, true}) {
        bar.setFloating(floating);
        bar.SetNameText(1, L"Objective");
        bar.SetValueText(1, L"Visible AOTF-633 nm");
        bar.SetUnitText(1, L"µm");
        // The bar may widen through posted events, so they get time to run before it is measured.
        QTest::qWait(50);
        // Guards the next check: with empty cells nothing could be cut. Row 1 of the legend is row
        // 0 of the grid.
        ASSERT_FALSE(bar.GetGrid()->item(0, 1)->text().isEmpty());
        const QStringList cut = platform::CutTexts(bar);
        EXPECT_TRUE(cut.isEmpty()) << (floating ? "floating: " : "docked: ") << cut.join(", ").toStdString();
        // A shorter text leaves the width the bar has.
        const int wide = bar.width();
        // Comes after the width was noted, so a bar that shrank to the short text would be caught.
        bar.SetValueText(1, L"On");
        QTest::qWait(50);
        EXPECT_EQ(bar.width(), wide);
    }
}

// Docked beside a document area that lacks its room the bar gives way down to its widest column: the
// columns keep the widths their texts need and the grid scrolls sideways to them.
TEST_F(DockLegendeTest, ADockedBarBesideAnAreaThatLacksRoomScrollsToItsTextsWhole) {
    window->setCentralWidget(new QWidget);
    window->resize(600, 800);
    window->show();
    CLegendeControl& bar = CreatedLegend();
    ASSERT_TRUE(bar.DisplayEntry(CDescriptorDockLegende::kNoneId));
    bar.Refresh();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    bar.SetNameText(1, L"Visible AOTF-633 nm");
    bar.SetValueText(1, L"PL FLUOR 10x 0.3 DRY");
    bar.SetUnitText(1, L"airy");
    QTest::qWait(50);
    const QTableWidget& grid = *bar.GetGrid();
    // The condition the test rests on: the columns together must exceed the visible part, or there
    // would be nothing to scroll.
    ASSERT_LT(grid.viewport()->width(), grid.horizontalHeader()->length()) << "the bar is " << bar.width();
    EXPECT_TRUE(grid.horizontalScrollBar()->isVisible());
    for (int column = 0; column < 3; ++column) {
        const QTableWidgetItem& cell = *grid.item(0, column);
        // A column is at least as wide as its text, measured in the cell's own font.
        EXPECT_LE(QFontMetrics(cell.font()).horizontalAdvance(cell.text()), grid.columnWidth(column))
            << cell.text().toStdString();
        // And no wider than the visible part, so sideways scrolling can bring any one column fully
        // into view.
        EXPECT_LE(grid.columnWidth(column), grid.viewport()->width()) << cell.text().toStdString();
    }
    const QStringList cut = platform::CutTexts(bar);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
}

// As at the program's start: the legend gets its texts while hidden and as wide as a floating bar, is
// docked, and shows later (View > Hardware Legend) at the narrower width its layout gives: it widens then.
TEST_F(DockLegendeTest, ABarGivenItsTextsBeforeItShowedWidensWhenItShows) {
    window->setCentralWidget(new QWidget);
    window->resize(1200, 800);
    CLegendeControl& bar = CreatedLegend();
    ASSERT_TRUE(bar.DisplayEntry(CDescriptorDockLegende::kNoneId));
    bar.Refresh();
    // The order matters: the bar gets its floating width, is hidden and only then docked, so that
    // its texts arrive while it is out of sight.
    bar.setFloating(true);
    bar.resize(640, 300);
    bar.hide();
    bar.setFloating(false);
    bar.SetNameText(1, L"Objective");
    bar.SetValueText(1, L"Visible AOTF-633 nm");
    bar.SetUnitText(1, L"µm");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The saved layout gives the docked bar its width.
    bar.show();
    // 150 is deliberately narrower than the texts need; the bar must widen after this and not
    // merely keep an earlier width.
    window->resizeDocks({&bar}, {150}, Qt::Horizontal);
    QTest::qWait(50);
    ASSERT_TRUE(bar.isVisible());
    ASSERT_FALSE(bar.isFloating());
    const QTableWidgetItem* value = bar.GetGrid()->item(0, 1);
    ASSERT_NE(value, nullptr);
    // Column 1 holds the longest text, so it is the one that would be cut if the bar had not
    // widened.
    EXPECT_GE(bar.GetGrid()->columnWidth(1), QFontMetrics(value->font()).horizontalAdvance(value->text()))
        << "the bar is " << bar.width() << " wide";
}

TEST_F(DockLegendeTest, EditRunsTheDialogOverThisLegendAndTakesItsColoursOnOK) {
    CLegendeControl& bar = CreatedLegend();
    ASSERT_TRUE(bar.DisplayEntry(CDescriptorDockLegende::kUserId));
    std::vector<platform::DialogRequest> asked;
    std::vector<CLegendeControl*> edited;
    // One answer for each click. The first also carries a colour but is cancelled, so that colour
    // must be dropped; the second is taken.
    std::vector<platform::DialogAnswer> answers{
        {IDCANCEL, {{CLegendeControl::kGridColourItem, L"1"}}},
        {IDOK,
         {{CLegendeControl::kGridColourItem, L"255"}, {CLegendeControl::kBackgroundColourItem, L"65280"}}}};
    // The handler replaces the real dialog and refers to local variables, so the previous one is
    // put back as soon as both clicks are done.
    const platform::DialogHandler previous =
        platform::SetDialogHandler([&](const platform::DialogRequest& request) {
            asked.push_back(request);
            // Notes which legend counts as the edited one while the dialog runs; once it has
            // closed there is none again.
            edited.push_back(CLegendeControl::GetEdited());
            platform::DialogAnswer answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    bar.GetEditButton()->click();
    EXPECT_EQ(bar.GetSelection().gridLineColor, SLegendSelection::kGridLineColor) << "cancelled";
    bar.GetEditButton()->click();
    platform::SetDialogHandler(previous);

    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].id, CLegendeControl::kEditDialogId);
    // Colours travel through the dialog record as decimal text: the grid's 0x808080 arrives as
    // 8421504.
    EXPECT_EQ(asked[0].record.at(CLegendeControl::kGridColourItem), std::to_wstring(0x808080));
    EXPECT_EQ(asked[0].record.at(CLegendeControl::kBackgroundColourItem), std::to_wstring(0xFFFFFF));
    EXPECT_EQ(edited, (std::vector<CLegendeControl*>{&bar, &bar}));
    EXPECT_EQ(CLegendeControl::GetEdited(), nullptr);
    EXPECT_EQ(bar.GetSelection().gridLineColor, COLORREF(255));
    EXPECT_EQ(bar.GetSelection().backgroundColor, COLORREF(65280));
    // A COLORREF keeps red in its lowest byte, so 65280, 0xFF00, is pure green.
    EXPECT_EQ(bar.GetGrid()->item(0, 0)->background().color(), QColor(0, 255, 0));
}

TEST_F(DockLegendeTest, ALineThatCannotGiveItsValuesAtTheFirstRefreshIsToldAndTheBarStays) {
    // An entry whose Update throws, as a line does when its value cannot be had.
    struct Failing : CLegendEntry {
        Failing() : CLegendEntry(36515, L"Zoom", true, false, true) {}
        void Update(CLegendeControl&) override {
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_CANNOTLOADFILE, L"Test", 1));
        }
    };
    // The bar keeps a pointer to this table, so the table is declared first and outlives it.
    LegendEntries entries;
    entries.push_back(std::make_unique<Failing>());
    // Records message boxes instead of showing them; a real one would stop the test.
    platform::testing::MessageBoxRecorder boxes;
    CLegendeControl bar;
    bar.SetEntryTable(&entries);
    ASSERT_TRUE(bar.DisplayEntry(36515));
    // The first refresh runs within CreateBar: the entry's error is caught there, turned into one
    // message box, and the bar is still created.
    EXPECT_TRUE(bar.CreateBar(window.get(), RECT{0, 0, 200, 200}));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Hardware legend can't get all values.");
    EXPECT_EQ(boxes.Shown()[0].ownStyle, std::optional<UINT>(0x800));
    // Drops the instance that took the error, so it does not stay for the next test.
    CLMessageManager::DestroyInstance();
}

TEST_F(DockLegendeTest, TheUsersLinesFollowTheSurfaceDataWhenTheLegendTextsChange) {
    CLegendeControl& bar = CreatedLegend();
    // An id that the entry table does not hold is refused and takes no row.
    EXPECT_FALSE(bar.DisplayEntry(36599));
    ASSERT_TRUE(bar.DisplayEntry(CDescriptorDockLegende::kUserId));
    ASSERT_TRUE(bar.DisplayEntry(CDescriptorDockLegende::kNoneId));
    ASSERT_TRUE(bar.DisplayEntry(36512));
    // Rows count from 1 in the order the entries were displayed, so the third has row 3, even
    // though it is not available.
    EXPECT_EQ(bar.FindEntry(36512)->GetRow(), 3);
    EXPECT_FALSE(bar.FindEntry(36512)->IsAvailable());
    bar.Refresh();
    ASSERT_EQ(bar.GetGrid()->rowCount(), 3);
    // The user's line is one cell across the row.
    EXPECT_EQ(bar.GetGrid()->columnSpan(0, 0), 3);
    EXPECT_EQ(bar.GetGrid()->columnSpan(1, 0), 1);
    EXPECT_EQ(Cell(bar, 0, 0), QStringLiteral("Ann"));
    EXPECT_EQ(Cell(bar, 1, 0), QString());
    // The first row shows the user name and the third the second comment; the row between them
    // stays blank.
    EXPECT_EQ(Cell(bar, 2, 0), QStringLiteral("Stained"));

    data.SetUserName(L"Bob");
    data.SetComment2(L"Fixed");
    // The new texts reach the grid through this notice, with no call of Refresh.
    CSurfaceData::PublishLegendInfoUpdate();
    EXPECT_EQ(Cell(bar, 0, 0), QStringLiteral("Bob"));
    EXPECT_EQ(Cell(bar, 2, 0), QStringLiteral("Fixed"));
    // Rows that do not exist take no text.
    bar.SetValueText(4, L"none");
    // The legend's rows run from 1 to 3 here, so 4 lies just past the end and 0 just before the
    // start; neither adds a row.
    bar.SetValueText(0, L"none");
    EXPECT_EQ(bar.GetGrid()->rowCount(), 3);
}

TEST_F(DockLegendeTest, TheLegendAndTheOverviewShowAsTheRunningApplicationAsks) {
    PanelModes modes;
    CDescriptorDocumentTreeView overview;
    overview.SetVisible(true);
    overview.Create(window.get());
    descriptor->SetVisible(true);
    CLegendeControl& bar = CreatedLegend();
    EXPECT_TRUE(CDescriptorDockLegende::IsLegendEnabled());
    EXPECT_TRUE(overview.IsWindowVisible());
    EXPECT_FALSE(bar.isHidden());

    // Each case hides one of the two panels and leaves the other, and the last brings both back,
    // so hiding by the application leaves their own flags set.
    struct Case {
        int hiddenKind;
        bool overviewShown, legendShown;
    } cases[] = {{CPanelModeSource::kHardwareStatus, true, false},
                 {CPanelModeSource::kDocumentTree, false, true},
                 {0, true, true}};
    for (const Case& c : cases) {
        modes.hiddenKind = c.hiddenKind;
        // A changed mode has no effect by itself; the windows follow when the visibility is
        // applied.
        overview.ApplyVisibility();
        descriptor->ApplyVisibility();
        EXPECT_EQ(overview.IsWindowVisible(), c.overviewShown) << c.hiddenKind;
        EXPECT_EQ(!bar.isHidden(), c.legendShown) << c.hiddenKind;
    }
    modes.hiddenKind = CPanelModeSource::kHardwareStatus;
    EXPECT_FALSE(CDescriptorDockLegende::IsLegendEnabled());
    // An invisible legend stays hidden whatever the application asks; the show command shows it.
    modes.hiddenKind = 0;
    descriptor->SetVisible(false);
    // Both conditions must hold: the mode allows the legend again, but its own flag is now off.
    descriptor->ApplyVisibility();
    EXPECT_TRUE(bar.isHidden());
    descriptor->ShowWindow(CDescriptorBaseClass::kShowCommand);
    EXPECT_FALSE(bar.isHidden());
}

TEST_F(DockLegendeTest, PanelsTheUserClosedStayClosedWhenTheWindowsAreShownAgain) {
    CDescriptorDocumentTreeView overview;
    overview.SetVisible(true);
    overview.Create(window.get());
    descriptor->SetVisible(true);
    CLegendeControl& bar = CreatedLegend();
    ASSERT_TRUE(overview.IsWindowVisible());
    ASSERT_FALSE(bar.isHidden());

    // The caption's hide button tells the bar, then hides it.
    auto* overviewBar = dynamic_cast<CLControlBar*>(overview.GetFrame());
    ASSERT_NE(overviewBar, nullptr);
    // The notice marks the descriptor as closed by the user, and HideBar then hides the window, in
    // the order the caption button uses.
    SendNotify(overviewBar, overviewBar, CLControlBar::kHideButtonId, CLControlBar::kHideCode);
    overviewBar->HideBar();
    SendNotify(&bar, &bar, CLControlBar::kHideButtonId, CLControlBar::kHideCode);
    bar.HideBar();
    // Applying the visibility would show a panel whose flag is still set; these stay away because
    // the notice cleared it.
    overview.ApplyVisibility();
    descriptor->ApplyVisibility();
    EXPECT_FALSE(overview.IsVisible());
    EXPECT_FALSE(overview.IsWindowVisible());
    EXPECT_FALSE(descriptor->IsVisible());
    EXPECT_TRUE(bar.isHidden());
    // Hiding by the application is no close.
    overview.ShowWindow(CDescriptorBaseClass::kHideCommand);
    overview.SetVisible(true);
    overview.ApplyVisibility();
    EXPECT_TRUE(overview.IsWindowVisible());
}

TEST_F(DockLegendeTest, AGuiUpdateAppliesTheWorkspacesVisibilityAgain) {
    PanelModes modes;
    CSurfaceData surfaceData;
    CDescriptorSurface surface(&surfaceData);
    CDescriptorDocumentTreeView& overview = *surface.FindDocumentTreeDescriptor();
    overview.SetVisible(true);
    overview.Create(window.get());
    ASSERT_TRUE(overview.IsWindowVisible());

    // The overview is still visible after this; it goes when the surface handles the update
    // message.
    modes.hiddenKind = CPanelModeSource::kDocumentTree;
    TM_APPLOGIC_UpdateGUI update;
    // Handed to the surface directly, so the test needs neither a message queue nor a frame.
    surface.OnMessage(&update);
    EXPECT_FALSE(overview.IsWindowVisible());
}

} // namespace
