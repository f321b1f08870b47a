/*
 * Drives a descriptor surface through real Qt widgets in a small fake main window and checks where
 * button bars and their buttons end up. Bars are created through a recorded name dialog, then
 * dropped, docked, floated, dragged and removed, and the result is read back from the tool-bar
 * view, the viewer strips and the list of user bars. Positions are worked out in window
 * coordinates and mapped to the screen, since drops and hit tests take screen points. Each dialog
 * needs its answer queued beforehand; one without an answer counts as cancelled. The later drag
 * tests start from two filled bars and move buttons between them.
 */
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/tests/BarButtons.h"

#include "controls/Button.h"

#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The main window as the workspace sees it: a plain window that records the presses.
class FakeFrame : public CUISupportFrame {
public:
    // The window is shown at a fixed size because the tests find their targets by mapping points
    // of this window to the screen.
    FakeFrame() {
        window.setGeometry(0, 0, 600, 400);
        window.show();
    }
    QWidget* GetFrameWindow() override { return &window; }
    RECT GetFreeClientRect() override { return {4, 0, 596, 396}; }
    void RecalcLayout() override {}
    void BeginWait() override { ++waits; }
    void EndWait() override { --waits; }
    void OnButtonPressed(UINT id) override { pressed.push_back(id); }
    void OnGripperPressed(int, POINT) override {}

    QWidget window;
    std::vector<UINT> pressed;
    int waits = 0;
};

// A viewer with a bottom strip and a left strip.
class FakeViewer : public CDescriptorBaseClass, public CViewerButtonStrips {
public:
    QWidget* GetViewFrame() const override { return nullptr; }
    CButtonContainer* GetLeftButtons() override { return &left; }
    CButtonContainer* GetBottomButtons() override { return &bottom; }
    void SetCustomizeMode(bool) override {}
    void RefreshStrips() override {}

    // The left strip stacks its bars in a column, while the bottom one keeps the default
    // direction. For the first viewer they are docking positions 3 and 2.
    CButtonBarStrip left{CButtonBarStrip::Direction::Column};
    CButtonBarStrip bottom;
};

// Builds a bar that belongs to no container yet, with one button per command in the given order.
// The caller owns it until it is moved into a view.
std::unique_ptr<CDescriptorButtonBar> Bar(int id, const wchar_t* name, std::vector<UINT> buttons) {
    auto bar = std::make_unique<CDescriptorButtonBar>(id, name);
    for (UINT button : buttons)
        AddButtons(*bar, {button});
    return bar;
}

// The widgets of the fixture need the application before they are made.
struct ApplicationFirst {
    ApplicationFirst() { platform::testing::EnsureWidgetsApplication(); }
};

class UISupportTest : public platform::testing::WidgetsTest {
protected:
    CDescriptorToolBarView& ToolBarView() { return *surface.FindToolBarViewDescriptor(); }
    // The tool bar's bars in a window of the frame, standing in for its browser bar.
    QWidget* ToolBarHost() {
        // The frame's window is the parent and deletes the host, so callers hold a plain pointer.
        // The surface is declared after the frame and is therefore gone by then.
        auto* host = new QWidget(&frame.window);
        ToolBarView().SetHost(host, &frame);
        return host;
    }
    // Queues the answer for one name dialog, so a test calls it once for each bar it wants, before
    // creating that bar.
    void AnswerName(const wchar_t* name) { dialogs.AnswerRecord({{CUISupport::kCaptionItem, name}}); }

    // Must stay the first member: members are made in declaration order, and the frame below holds
    // a QWidget, which Qt does not allow before the application exists.
    ApplicationFirst application;
    platform::testing::DialogRecorder dialogs;
    FakeFrame frame;
    CSurfaceData data;
    CDescriptorSurface surface{&data, &frame};
};

TEST_F(UISupportTest, NewBarsWithoutAPointAreStaggeredAndStartAgainPastTheLowestTop) {
    std::vector<RECT> rects;
    for (int n = 0; n < 7; ++n) {
        AnswerName(L"Mine");
        // The false says that no point is given, so the two zeros are not a position.
        CDescriptorButtonBar* bar = surface.CreateToolBar(&frame.window, false, 0, 0);
        ASSERT_NE(bar, nullptr);
        rects.push_back(bar->GetRect());
    }
    // The first five tops run 210, 220, 230, 240, 250. The sixth bar does not go on to 260 but
    // starts again at 100, 100, and the seventh is 10 further on both axes.
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(rects[size_t(n)].top, 210 + 10 * n) << n;
    EXPECT_EQ(rects[5], (RECT{100, 100, 170, 189}));
    EXPECT_EQ(rects[6], (RECT{110, 110, 180, 199}));
    EXPECT_EQ(surface.GetButtonBarCount(), 7);
    EXPECT_EQ(surface.GetButtonBarList()->front()->GetName(), CString(L"Mine"));
    ASSERT_NE(surface.GetButtonBarList()->front()->GetFrame(), nullptr);
    // Its floating frame starts at the new bar's size and fits the empty bar.
    EXPECT_EQ(surface.GetButtonBarList()->front()->GetFrame()->geometry(), QRect(110, 210, 81, 54));

    // The dialog proposes the number the bar gets; a cancelled one makes no bar but customising goes on.
    const auto asked = dialogs.Asked();
    ASSERT_EQ(asked.size(), 7u);
    EXPECT_EQ(asked.front().id, CUISupport::kCaptionDialogId);
    EXPECT_EQ(asked.front().record.at(CUISupport::kCaptionItem), L"Toolbar 0");
    EXPECT_EQ(asked.back().record.at(CUISupport::kCaptionItem), L"Toolbar 6");
    // No answer is queued any more, so the dialog is cancelled: the caller gets null and the count
    // stays at 7.
    EXPECT_EQ(surface.CreateToolBar(&frame.window, false, 0, 0), nullptr);
    EXPECT_EQ(surface.GetButtonBarCount(), 7);
    EXPECT_TRUE(surface.IsCustomizeMode());
}

TEST_F(UISupportTest, ABarMadeAtAPointMovesTheStartOfTheNextUnplacedOne) {
    AnswerName(L"At");
    AnswerName(L"Next");
    // A given point becomes the top left corner of the 70 by 89 rectangle: 300 + 70 is 370 and 50
    // + 89 is 139. The bar after it has no point and lands 10 further on both axes, at 310, 60.
    EXPECT_EQ(surface.CreateToolBar(&frame.window, true, 300, 50)->GetRect(), (RECT{300, 50, 370, 139}));
    EXPECT_EQ(surface.CreateToolBar(&frame.window, false, 0, 0)->GetRect(), (RECT{310, 60, 380, 149}));
}

TEST_F(UISupportTest, ADropOverAUserBarGoesIntoItEvenOverTheToolBarView) {
    QWidget* host = ToolBarHost();
    host->setGeometry(0, 0, 600, 40);
    host->show();
    ToolBarView().AddBar(Bar(1, L"Acquire", {36400}));
    AnswerName(L"Mine");
    // Placed at 200, 10 so that it overlaps the host, which covers the top 40 rows. The point 240,
    // 30 used below then lies in both, and raising the frame puts the user bar on top.
    CDescriptorButtonBar* mine = surface.CreateToolBar(&frame.window, true, 200, 10);
    ASSERT_NE(mine, nullptr);
    mine->GetFrame()->raise();

    const QPoint over = frame.window.mapToGlobal(QPoint(240, 30));
    EXPECT_TRUE(surface.DropAtPoint(over.x(), over.y(), *Bar(9, L"Dragged", {35038})));
    ASSERT_EQ(mine->GetButtons().size(), 1u);
    EXPECT_EQ(mine->GetButtons().front()->GetCommandId(), 35038u);
    // The user bar took the button out of the dragged bar, so bar 9 itself was not added anywhere
    // in the view.
    EXPECT_EQ(ToolBarView().Find(9), nullptr);

    // Over the tool-bar view alone the view takes it.
    const QPoint besides = frame.window.mapToGlobal(QPoint(500, 20));
    // At x 500 the point is clear of the user bar, which starts at 200, but still within the host.
    // Here the bar is taken as a whole and keeps its id.
    EXPECT_TRUE(surface.DropAtPoint(besides.x(), besides.y(), *Bar(9, L"Dragged", {35038})));
    EXPECT_NE(ToolBarView().Find(9), nullptr);
}

TEST_F(UISupportTest, TheToolBarDropsRemovesAndBroadcastsThroughItsBars) {
    QWidget* host = ToolBarHost();
    host->setGeometry(0, 0, 600, 60);
    host->show();
    const auto screen = [host](int x, int y) { return host->mapToGlobal(QPoint(x, y)); };
    const auto button = PoolButton(35038, {1});

    // Without bars nothing is taken and nothing laid out.
    host->setMinimumSize(7, 7);
    EXPECT_FALSE(ToolBarView().DropButton(screen(10, 10).x(), screen(10, 10).y(), *button));
    EXPECT_EQ(host->minimumSize(), QSize(7, 7));

    ToolBarView().AddBar(Bar(1, L"Acquire", {36400}));
    // The source bar is a temporary that is gone after this statement; the view must hold a bar of
    // its own, with the same id and buttons.
    ToolBarView().AddBarCopy(*Bar(2, L"Copy", {35021}));
    ASSERT_EQ(ToolBarView().GetButtonBarCount(), 2);
    CDescriptorButtonBar& acquire = *ToolBarView().FindBar(1);
    const QRect laidOut = acquire.GetBar()->geometry();
    EXPECT_EQ(CommandIds(*ToolBarView().FindBar(2)), std::vector<UINT>{35021});

    // Outside every bar it is refused, after the bars were laid out again.
    acquire.MoveBar({300, 2, 300 + laidOut.width(), 2 + laidOut.height()});
    EXPECT_FALSE(ToolBarView().DropButton(screen(590, 50).x(), screen(590, 50).y(), *button));
    EXPECT_EQ(acquire.GetBar()->geometry(), laidOut);

    const QWidget* first = acquire.GetButtons().front()->GetWindow();
    const QPoint over = first->mapToGlobal(first->rect().center());
    // The point is in screen coordinates, and the result is the very button descriptor the bar
    // holds, not an equal one.
    EXPECT_EQ(ToolBarView().ButtonFromPoint({over.x(), over.y()}), acquire.GetButtons().front().get());
    EXPECT_TRUE(ToolBarView().DropButton(over.x(), over.y(), *button));
    EXPECT_EQ(acquire.GetButtons().size(), 2u);
    // A drag of the workspace dropped there goes the same way.
    EXPECT_TRUE(surface.DropAtPoint(over.x(), over.y(), *Bar(9, L"Dragged", {35039})));
    EXPECT_EQ(acquire.GetButtons().size(), 3u);
    // The dragged bar's button joined the Acquire bar, its third, and bar 9 did not become a bar
    // of the view.
    EXPECT_EQ(ToolBarView().FindBar(9), nullptr);

    EXPECT_TRUE(ToolBarView().RemoveButton(acquire.GetButtons().front().get()));
    // Removal goes by identity. The pool button was dropped earlier, yet the bar holds its own
    // copy, so this address is found in no bar and the count only falls from 3 to 2.
    EXPECT_FALSE(ToolBarView().RemoveButton(button.get()));
    EXPECT_EQ(acquire.GetButtons().size(), 2u);

    // Every bar's window hears the broadcast.
    struct Listener : QObject {
        // Returns false so that the bar windows still get the events it listens to. The type is
        // checked first because the cast is valid for window message events alone.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == CWindowMessageEvent::EventType())
                heard.push_back(static_cast<CWindowMessageEvent*>(event)->Message());
            return false;
        }
        std::vector<UINT> heard;
    } listener;
    for (const auto& bar : ToolBarView().GetBars())
        bar->GetBar()->installEventFilter(&listener);
    // The small drag code sent to the view arrives at the bars as their drag-over message, once
    // for each of the two.
    ToolBarView().BroadcastMessage(WPARAM(CUISupport::kSmallDrag), 0);
    EXPECT_EQ(listener.heard,
              (std::vector<UINT>{CButtonBar::kDragOverMessage, CButtonBar::kDragOverMessage}));

    // A removed bar goes without a new layout.
    host->setMinimumSize(7, 7);
    EXPECT_TRUE(ToolBarView().RemoveBar(&acquire));
    const CDescriptorButtonBar stranger(5, L"Stranger");
    EXPECT_FALSE(ToolBarView().RemoveBar(&stranger));
    EXPECT_EQ(ToolBarView().GetButtonBarCount(), 1);
    EXPECT_EQ(host->minimumSize(), QSize(7, 7));
}

TEST_F(UISupportTest, DockingAtAViewerStripThatDoesNotExistFloatsTheElement) {
    DescriptorList& viewers = surface.GetViewerDescriptorList();
    viewers.push_back(std::make_unique<FakeViewer>());
    auto& viewer = static_cast<FakeViewer&>(*viewers.front());
    ToolBarView().AddBar(Bar(1, L"Acquire", {36400}));

    // Viewer 0: 2 its bottom strip, 3 its left one; 4 would be viewer 1's bottom strip.
    EXPECT_FALSE(surface.DockAtViewerStrip({}, *ToolBarView().Find(1), 4));
    EXPECT_FALSE(surface.DockAtViewerStrip({}, *ToolBarView().Find(1), 1));
    // Placing goes further than docking: where the strip does not exist, the bar leaves the
    // tool-bar view and becomes a floating user bar with the same id, name and buttons.
    surface.PlaceDescriptor({20, 30, 90, 119}, *ToolBarView().Find(1), 4);
    EXPECT_EQ(ToolBarView().Find(1), nullptr);
    ASSERT_EQ(surface.GetButtonBarCount(), 1);
    // Read only up to the next placement, which takes the bar out of the list this reference comes
    // from.
    const CDescriptorButtonBar& floated = *surface.GetButtonBarList()->front();
    EXPECT_EQ(floated.GetId(), 1);
    EXPECT_EQ(floated.GetName(), CString(L"Acquire"));
    EXPECT_EQ(floated.GetButtons().front()->GetCommandId(), 36400u);
    // Its floating frame stands at the rectangle, fitted to the one button.
    ASSERT_NE(floated.GetFloatingFrame(), nullptr);
    EXPECT_EQ(floated.GetFloatingFrame()->geometry(), QRect(20, 30, 81, 54));
    EXPECT_TRUE(floated.IsEditMode());

    // From the user bar into the viewer's left strip, then back to the tool-bar view.
    surface.PlaceDescriptor({}, floated, 3);
    EXPECT_EQ(surface.GetButtonBarCount(), 0);
    ASSERT_NE(viewer.left.Find(1), nullptr);
    EXPECT_EQ(viewer.bottom.Find(1), nullptr);
    // The bar is looked up again in its present container before each placement, since the one
    // before may have left an earlier reference without its bar.
    surface.PlaceDescriptor({}, *viewer.left.Find(1), 0);
    EXPECT_EQ(viewer.left.Find(1), nullptr);
    EXPECT_NE(ToolBarView().Find(1), nullptr);
    // Docking where it already is keeps it.
    surface.PlaceDescriptor({}, *ToolBarView().Find(1), 0);
    EXPECT_NE(ToolBarView().Find(1), nullptr);
}

TEST_F(UISupportTest, TheDockingSlotsAreTheContainersByTheirPositions) {
    QWidget* host = ToolBarHost();
    host->setGeometry(0, 0, 600, 40);
    host->show();
    DescriptorList& viewers = surface.GetViewerDescriptorList();
    viewers.push_back(std::make_unique<FakeViewer>());
    auto& viewer = static_cast<FakeViewer&>(*viewers.front());
    // These widgets are locals with a parent. They die before the fixture's window, and Qt then
    // takes them off its child list, so they are not deleted twice.
    QWidget bottom(&frame.window), left(&frame.window);
    bottom.setGeometry(100, 300, 400, 60);
    left.setGeometry(0, 100, 60, 200);
    bottom.show();
    left.show();
    viewer.bottom.SetHost(&bottom, &frame);
    viewer.left.SetHost(&left, &frame);

    // Builds the expected rectangle with right and bottom one past the last pixel, as RECT has
    // them, by adding the width and height to the mapped corner.
    auto onScreen = [this](int x, int y, int w, int h) {
        const QPoint origin = frame.window.mapToGlobal(QPoint(x, y));
        return RECT{origin.x(), origin.y(), origin.x() + w, origin.y() + h};
    };
    // The menu view has no window: its slot is empty.
    EXPECT_EQ(surface.GetDockingSlots(),
              (std::vector<RECT>{onScreen(0, 0, 600, 40), RECT{0, 0, 0, 0}, onScreen(100, 300, 400, 60),
                                 onScreen(0, 100, 60, 200)}));
    // A hidden strip leaves an empty rectangle in its slot instead of dropping out, so the index
    // of a slot stays its docking position.
    bottom.hide();
    EXPECT_EQ(surface.GetDockingSlots()[2], (RECT{0, 0, 0, 0}));
}

TEST_F(UISupportTest, FindingAndCountingWalkEveryContainer) {
    ToolBarView().AddBar(Bar(1, L"Acquire", {36400}));
    // Given the same id as the tool-bar view's bar on purpose: the search for 1 below must find
    // the menu's one, which fixes the order in which the containers are asked.
    surface.FindMenuViewDescriptor()->AddBar(Bar(1, L"Menu", {35021}));
    AnswerName(L"Mine");
    surface.CreateToolBar(&frame.window, false, 0, 0);

    // Two bars were held when the user bar was made, so it got id 2.
    EXPECT_EQ(surface.FindButton(2), surface.GetButtonBarList()->front().get());
    EXPECT_EQ(surface.FindButton(1)->GetName(), CString(L"Menu"));
    // A container can be found by its own id as well; the result is the view itself, not one of
    // its bars.
    EXPECT_EQ(surface.FindButtonBar(CDescriptorMirellMenuView::kId), surface.FindMenuViewDescriptor());
    EXPECT_EQ(surface.FindButton(7), nullptr);
    // One button bar in the tool-bar view, one in the menu view and one user bar make 3; the user
    // bar has no buttons and still counts.
    EXPECT_EQ(surface.CountButtons(), 3);
}

TEST_F(UISupportTest, ANewBarTakesTheBarCountUnlessABuiltInBarHasThatId) {
    auto acquire = Bar(1, L"Acquire", {36400});
    // Marked before the move, as the pointer is empty afterwards.
    acquire->SetBuiltIn(true);
    ToolBarView().AddBar(std::move(acquire));
    AnswerName(L"First");
    AnswerName(L"Second");
    CDescriptorButtonBar* first = surface.CreateToolBar(&frame.window, false, 0, 0);
    CDescriptorButtonBar* second = surface.CreateToolBar(&frame.window, false, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // One bar is held when the first is made, but 1 is the built-in bar's: the next number is taken.
    EXPECT_EQ(ToolBarView().Find(1)->GetName(), CString(L"Acquire"));
    EXPECT_EQ(first->GetId(), 2);
    // The second bar is made while two are held and gets 3, so none of the three bars shares an
    // id.
    EXPECT_EQ(second->GetId(), 3);
    EXPECT_EQ(surface.FindButton(2), first);
    const auto asked = dialogs.Asked();
    ASSERT_EQ(asked.size(), 2u);
    // The number in the proposed name is the id after the built-in one was avoided, not the plain
    // bar count of 1.
    EXPECT_EQ(asked[0].record.at(CUISupport::kCaptionItem), L"Toolbar 2");
    EXPECT_EQ(asked[1].record.at(CUISupport::kCaptionItem), L"Toolbar 3");
}

TEST_F(UISupportTest, AViewersDescriptorGoesWithItsFrame) {
    // A viewer descriptor with a frame of its own.
    struct Viewer : FakeViewer {
        explicit Viewer(QWidget* frame) { SetFrame(frame); }
    };
    auto* frameWindow = new QWidget(&frame.window);
    DescriptorList& viewers = surface.GetViewerDescriptorList();
    viewers.push_back(std::make_unique<Viewer>(frameWindow));
    // The window list gets the plain address while the viewer list owns the descriptor, so
    // removing the viewer has to clear both.
    surface.AddDescriptor(viewers.front().get());
    EXPECT_TRUE(surface.HasViewers());
    // Neither the parent of the viewer's frame nor null matches a descriptor; the viewer goes only
    // when its own frame is named.
    surface.RemoveViewerDescriptor(&frame.window);
    surface.RemoveViewerDescriptor(nullptr);
    EXPECT_TRUE(surface.HasViewers());
    surface.RemoveViewerDescriptor(frameWindow);
    EXPECT_FALSE(surface.HasViewers());
    // The window list forgot it: refreshing the windows reaches nothing that is gone.
    surface.UpdateDescriptorWindows();
}

TEST_F(UISupportTest, ADescriptorIsListedOnce) {
    CDescriptorButtonBar descriptor(5, L"Five");
    EXPECT_TRUE(surface.AddDescriptor(&descriptor));
    EXPECT_FALSE(surface.AddDescriptor(&descriptor));
    // Also takes the local descriptor off the list before it is destroyed, since the list was
    // given its address.
    EXPECT_TRUE(surface.RemoveDescriptor(&descriptor));
    EXPECT_FALSE(surface.RemoveDescriptor(&descriptor));
}

TEST_F(UISupportTest, ButtonsRunTheirCommandUnlessCustomising) {
    QWidget* host = ToolBarHost();
    host->setGeometry(0, 0, 600, 40);
    host->show();
    ToolBarView().AddBar(Bar(1, L"Acquire", {36400}));
    // Fetched after the bar was added to a view with a host, as the click needs a real widget.
    QWidget* button = ToolBarView().Find(1)->GetButtons().front()->GetWindow();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // Switched on after the button was made, so the mode has to reach existing buttons. The second
    // click adds nothing, which leaves one press in the record.
    surface.SetCustomizeMode(true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(frame.pressed, std::vector<UINT>{36400});
}

TEST_F(UISupportTest, UpdatingTheWindowsShowsTheCommandStatesOnTheButtonsOfEveryBar) {
    QWidget* host = ToolBarHost();
    host->setGeometry(0, 0, 600, 60);
    host->show();
    ToolBarView().AddBar(Bar(1, L"Acquire", {35038}));
    AnswerName(L"Mine");
    CDescriptorButtonBar* mine = surface.CreateToolBar(&frame.window, true, 200, 100);
    ASSERT_NE(mine, nullptr);
    mine->AddButtonCopy(*PoolButton(35010, {1}));
    // Stands in for the application's command states: 35038 is checked and enabled, 35010 neither.
    // One button is docked and the other floats, so both sorts of bar must be reached.
    CDescriptorControl::SetStateSource([](UINT id, const NMHDR*, bool* checked, bool* enabled) {
        *checked = id == 35038;
        *enabled = id == 35038;
        return true;
    });
    surface.UpdateDescriptorWindows();
    // The source is shared by all controls, so it is taken away at once. The states checked below
    // are those the buttons kept from the update.
    CDescriptorControl::SetStateSource(nullptr);
    const CDescriptorControl& docked = *ToolBarView().Find(1)->GetButtons().front();
    EXPECT_EQ(docked.GetState(), CDescriptorControl::kStateChecked);
    EXPECT_TRUE(docked.IsEnabled());
    EXPECT_EQ(mine->GetButtons().front()->GetState(), CDescriptorControl::kStateNormal);
    EXPECT_FALSE(mine->GetButtons().front()->IsEnabled());
}

// A tool-bar view along the top holding an Acquire bar of two buttons, and a user bar of one button.
class UISupportDragTest : public UISupportTest {
protected:
    void SetUp() override {
        UISupportTest::SetUp();
        QWidget* host = ToolBarHost();
        host->setGeometry(0, 0, 600, 40);
        host->show();
        ToolBarView().AddBar(Bar(1, L"Acquire", {36400, 35038}));
        AnswerName(L"Mine");
        // At y 100 the user bar lies clear of the host's 40 rows, so a point over one bar never
        // falls on the other.
        mine = surface.CreateToolBar(&frame.window, true, 200, 100);
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // the pointer without a check.
        ASSERT_NE(mine, nullptr);
        AddButtons(*mine, {35010});
    }
    CDescriptorButtonBar& Acquire() { return *ToolBarView().Find(1); }
    // Over a bar's button on the screen, in its middle or in its right half, after which a drop goes.
    static POINT OverButton(const CDescriptorButtonBar& bar, int index, int right = 0) {
        const QWidget* button = bar.GetButtons().at(size_t(index))->GetWindow();
        const QPoint at = button->mapToGlobal(button->rect().center() + QPoint(right, 0));
        return {at.x(), at.y()};
    }
    static POINT AfterButton(const CDescriptorButtonBar& bar, int index) {
        return OverButton(bar, index, 12);
    }
    static std::vector<UINT> Ids(const CDescriptorButtonBar& bar) { return CommandIds(bar); }

    CDescriptorButtonBar* mine = nullptr;
};

TEST_F(UISupportDragTest, AButtonMovesIntoTheBarItIsDroppedOnAndAWholeBarLeavesItsPlace) {
    const POINT second = OverButton(Acquire(), 1);
    // A hit also starts the drag: the element under the point becomes the dragged one, here the
    // single button 35038 and not its whole bar.
    ASSERT_NE(surface.HitTestElement(second.x, second.y), nullptr);
    EXPECT_EQ(Ids(*surface.GetDraggedElement()), std::vector<UINT>{35038});
    // Dropped behind the bar's one button, so 35038 follows 35010; the button leaves its old bar
    // and the drag ends.
    EXPECT_TRUE(surface.DropDraggedElementAt(AfterButton(*mine, 0)));
    EXPECT_EQ(Ids(*mine), (std::vector<UINT>{35010, 35038}));
    EXPECT_EQ(Ids(Acquire()), std::vector<UINT>{36400});
    EXPECT_EQ(surface.GetDraggedElement(), nullptr);

    // Taken by its gripper, the user bar goes into the Acquire bar with all its buttons.
    const QPoint gripper = mine->GetFrame()->mapToGlobal(QPoint(2, 40));
    ASSERT_NE(surface.HitTestElement(gripper.x(), gripper.y()), nullptr);
    EXPECT_TRUE(surface.DropDraggedElementAt(AfterButton(Acquire(), 0)));
    // Both buttons go in behind 36400 in the order they had. The emptied user bar is removed from
    // the list, so the fixture's pointer to it must not be used after this.
    EXPECT_EQ(Ids(Acquire()), (std::vector<UINT>{36400, 35010, 35038}));
    EXPECT_EQ(surface.GetButtonBarCount(), 0);
}

TEST_F(UISupportDragTest, NothingMovesOverItsOwnBarWhenTheNewBarIsCancelledOrTheDragIsCancelled) {
    // Reports true when nothing could be picked up, so a missed grab fails the expectations below
    // and does not pass for a refused drop.
    const auto drop = [this](POINT from, POINT to) {
        if (surface.HitTestElement(from.x, from.y) == nullptr)
            return true;
        return surface.DropDraggedElementAt(to);
    };
    // Over free space a new bar is asked for; the recorder cancels its name.
    const QPoint free = frame.window.mapToGlobal(QPoint(450, 300));
    // The first target is the other button of the same bar, the second the free space. Both drops
    // must be refused and leave every bar as it was.
    for (const POINT target : {OverButton(Acquire(), 1), POINT{free.x(), free.y()}})
        EXPECT_FALSE(drop(OverButton(Acquire(), 0), target));
    const POINT first = OverButton(Acquire(), 0);
    ASSERT_NE(surface.HitTestElement(first.x, first.y), nullptr);
    // Ends the drag without a drop; the picked button has to be in its bar still, which the lists
    // below confirm.
    surface.CancelDrag();
    EXPECT_EQ(surface.GetDraggedElement(), nullptr);
    EXPECT_EQ(Ids(Acquire()), (std::vector<UINT>{36400, 35038}));
    EXPECT_EQ(Ids(*mine), std::vector<UINT>{35010});
    EXPECT_EQ(surface.GetButtonBarCount(), 1);
}

} // namespace
