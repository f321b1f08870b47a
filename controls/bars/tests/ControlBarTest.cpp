/*
 * Checks the docking control bar: its stored sizes per dock side, dragging its edge, its caption
 * buttons and its context menu. Most tests dock a bar in a real main window and send mouse events
 * to the bar's edge or buttons. Small derived classes record what passes through the bar or its
 * frame, so a test can check both the messages and the state at the time they came.
 */
#include "controls/bars/ControlBar.h"

#include "controls/tests/ControlsTest.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMainWindow>
#include <QTest>
#include <QTimerEvent>
#include <memory>

namespace {

// Notes each caption notification with whether the bar was still shown and docked when it came.
class RecordingBar : public CLControlBar {
public:
    struct Seen {
        UINT id;
        UINT code;
        bool visible;
        bool floating;
    };
    std::vector<Seen> seen;

protected:
    // Recorded before the base class handles the message; afterwards the bar may already be hidden
    // or floating. The header's fields are copied, so nothing points into the message later.
    bool event(QEvent* event) override {
        if (event->type() == CWindowMessageEvent::EventType()) {
            const auto& header =
                *ParamPointer<const NMHDR>(static_cast<CWindowMessageEvent&>(*event).LParam());
            seen.push_back({header.idFrom, header.code, isVisible(), isFloating()});
        }
        return CLControlBar::event(event);
    }
};

// A bar with a context menu of one command.
class MenuBar : public CLControlBar {
protected:
    std::vector<platform::MenuItem> ContextMenuItems(UINT menuId) override {
        return {platform::MenuItem{menuId + 1, L"Reset"}};
    }
};

// A frame that notes the commands it receives.
class CommandFrame : public QMainWindow {
public:
    std::vector<WPARAM> commands;

protected:
    // Takes every window message as a command and stops it here, so the base class does not see
    // it.
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QMainWindow::event(event);
        commands.push_back(static_cast<CWindowMessageEvent&>(*event).WParam());
        return true;
    }
};

class ControlBarTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_frame = std::make_unique<QMainWindow>();
        m_frame->setCentralWidget(new QWidget);
        m_frame->setGeometry(50, 50, 800, 600);
        // Three plain colours let a single pixel tell which image a button took.
        m_images = {Icon(RGB(255, 0, 0)), Icon(RGB(0, 255, 0)), Icon(RGB(0, 0, 255))};
    }

    static QImage Icon(COLORREF color) {
        QImage icon(13, 13, QImage::Format_RGB32);
        icon.fill(ToQColor(color));
        return icon;
    }

    RecordingBar& DockedBar(Qt::DockWidgetArea area, int32_t width = 200, int32_t height = 200) {
        auto* bar = new RecordingBar;
        bar->SetImageList(&m_images);
        // EXPECT instead of ASSERT, because ASSERT returns without a value and this function must
        // return the bar.
        EXPECT_TRUE(bar->Create(m_frame.get(), 3001, L"Panel", width, height, 0));
        bar->setWidget(new QWidget);
        // The main window becomes the bar's parent and owns it, so the reference is good while
        // m_frame lives.
        m_frame->addDockWidget(area, bar);
        m_frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        // Lets the dock layout settle before a test reads sizes or drags.
        QCoreApplication::processEvents();
        return *bar;
    }

    // Drags the edge by (dx, dy) from its centre; the release ends the drag unless told otherwise.
    static void DragEdge(CLControlBar& bar, int dx, int dy, bool release = true) {
        QWidget& edge = *bar.Edge();
        const QPoint centre(edge.width() / 2, edge.height() / 2);
        Press(edge, centre);
        // The left button is passed as held, so the move counts as part of the drag.
        Move(edge, centre + QPoint(dx, dy), Qt::LeftButton);
        if (release)
            Release(edge, centre + QPoint(dx, dy));
    }

    std::unique_ptr<QMainWindow> m_frame;
    CLImageList m_images;
};

// A first height of 300 is above the limit of 184, so the horizontal size takes 150 while the
// vertical size keeps 300. Exactly 184 is still accepted.
TEST_F(ControlBarTest, ATallFirstHeightBecomes150ForTheTopAndBottomUnless184OrLess) {
    CLControlBar tall;
    ASSERT_TRUE(tall.Create(m_frame.get(), 1, L"Tall", 200, 300, 0));
    EXPECT_EQ(tall.GetHorzSize().cy, 150);
    EXPECT_EQ(tall.GetVertSize().cy, 300);
    CLControlBar limit;
    ASSERT_TRUE(limit.Create(m_frame.get(), 2, L"Limit", 200, 184, 0));
    EXPECT_EQ(limit.GetHorzSize().cy, 184);
}

TEST_F(ControlBarTest, TheDockAreaGivesTheDockBarId) {
    RecordingBar& bar = DockedBar(Qt::LeftDockWidgetArea);
    EXPECT_EQ(bar.GetDockBarId(), CLControlBar::kDockBarLeft);
    EXPECT_TRUE(bar.IsVertDocked());
    // Adding the same bar again moves it to the new side.
    m_frame->addDockWidget(Qt::BottomDockWidgetArea, &bar);
    EXPECT_EQ(bar.GetDockBarId(), CLControlBar::kDockBarBottom);
    EXPECT_TRUE(bar.IsHorzDocked());
    bar.setFloating(true);
    EXPECT_TRUE(bar.IsFloating());
}

TEST_F(ControlBarTest, AnAcceptedDragStoresTheThicknessWithinItsBounds) {
    RecordingBar& bar = DockedBar(Qt::LeftDockWidgetArea);
    // The tracker follows the mouse two pixels ahead.
    DragEdge(bar, 30, 0);
    // 200 at the start, 30 dragged and the tracker's 2 make 232.
    EXPECT_EQ(bar.GetVertSize().cx, 232);
    // The stored size changes at once; the dock's real width follows when the layout events run.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.width(), 232);

    DragEdge(bar, 5000, 0);
    // The upper bound depends on the current size: a frame 800 wide gives 800 - 50 + 232 = 982.
    // The lower bound is fixed at 50.
    EXPECT_EQ(bar.GetVertSize().cx, m_frame->width() - 50 + 232);
    DragEdge(bar, -5000, 0);
    EXPECT_EQ(bar.GetVertSize().cx, 50);

    RecordingBar& top = DockedBar(Qt::TopDockWidgetArea);
    // A top bar created 200 high starts with 150, as 200 is above 184; with a frame 600 high the
    // bound is then 750. The lower bound here is 64.
    const int32_t before = top.GetHorzSize().cy;
    DragEdge(top, 0, 5000);
    EXPECT_EQ(top.GetHorzSize().cy, m_frame->height() + before);
    DragEdge(top, 0, -5000);
    EXPECT_EQ(top.GetHorzSize().cy, 64);
}

TEST_F(ControlBarTest, LosingTheMouseMidDragKeepsTheSizeAndErasesTheTracker) {
    RecordingBar& bar = DockedBar(Qt::RightDockWidgetArea);
    // No release, so the drag is still going on when the mouse is taken.
    DragEdge(bar, -40, 0, false);
    ASSERT_TRUE(bar.IsTracking());
    EXPECT_FALSE(IsRectEmpty(bar.GetShownTracker()));

    QWidget other(m_frame.get());
    other.show();
    other.grabMouse();
    // Qt does not tell the old grabber of its loss, so a further mouse event is needed for the bar
    // to notice.
    Move(other, {1, 1});
    other.releaseMouse();

    EXPECT_FALSE(bar.IsTracking());
    EXPECT_TRUE(IsRectEmpty(bar.GetShownTracker()));
    // The 40 pixels dragged so far are dropped.
    EXPECT_EQ(bar.GetVertSize().cx, 200);
}

TEST_F(ControlBarTest, FloatingHidesTheCaptionButtonsAndTheSizingEdge) {
    RecordingBar& bar = DockedBar(Qt::LeftDockWidgetArea);
    EXPECT_TRUE(bar.HideButton()->isVisible());
    EXPECT_TRUE(bar.Edge()->isVisible());
    // The attribute shows that the edge has a cursor of its own, here the sign that it can be
    // dragged.
    EXPECT_TRUE(bar.Edge()->testAttribute(Qt::WA_SetCursor));

    bar.setFloating(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.HideButton()->isVisible());
    EXPECT_FALSE(bar.ToggleButton()->isVisible());
    EXPECT_FALSE(bar.Edge()->isVisible());
}

TEST_F(ControlBarTest, WithTheFixedSizeFlagTheEdgeShowsNoCursorAndDoesNotTrack) {
    RecordingBar& bar = DockedBar(Qt::LeftDockWidgetArea);
    bar.SetFixedSize(true);
    EXPECT_FALSE(bar.Edge()->testAttribute(Qt::WA_SetCursor));
    DragEdge(bar, 30, 0, false);
    EXPECT_FALSE(bar.IsTracking());
    // Ends the press that the drag left open and shows that the release stores no size either.
    Release(*bar.Edge(), {2, 2});
    EXPECT_EQ(bar.GetVertSize().cx, 200);
}

TEST_F(ControlBarTest, TheCaptionButtonsTellTheBarBeforeItHidesOrToggles) {
    RecordingBar& bar = DockedBar(Qt::LeftDockWidgetArea);
    // Green is the second image of the list.
    EXPECT_EQ(bar.ToggleButton()->GetIcon().pixel(5, 5), ToQColor(RGB(0, 255, 0)).rgb());
    Press(*bar.ToggleButton(), {5, 5});
    Release(*bar.ToggleButton(), {5, 5});
    ASSERT_EQ(bar.seen.size(), 1u);
    EXPECT_EQ(bar.seen[0].id, 100u);
    EXPECT_EQ(bar.seen[0].code, 10u);
    // Still docked when the notification came and floating afterwards, so the bar was told first.
    EXPECT_FALSE(bar.seen[0].floating);
    EXPECT_TRUE(bar.isFloating());

    // Docked again, because the caption buttons are hidden while the bar floats.
    bar.setFloating(false);
    QCoreApplication::processEvents();
    Press(*bar.HideButton(), {5, 5});
    Release(*bar.HideButton(), {5, 5});
    ASSERT_EQ(bar.seen.size(), 2u);
    EXPECT_EQ(bar.seen[1].code, 9u);
    EXPECT_TRUE(bar.seen[1].visible);
    EXPECT_FALSE(bar.isVisible());
}

TEST_F(ControlBarTest, ACaptionButtonDrawsItsHoverOncePerHoverAndDropsItWhenTheCursorLeaves) {
    RecordingBar& bar = DockedBar(Qt::LeftDockWidgetArea);
    CLControlBarButton& button = *bar.HideButton();
    // The real cursor is placed too, as the hover is later ended by moving the cursor alone.
    QCursor::setPos(button.mapToGlobal(QPoint(6, 6)));
    Move(button, {6, 6});
    ASSERT_TRUE(button.IsHoverTimerRunning());
    // Sends the button's own timer event by hand, so the test needs no waiting.
    const auto tick = [&button] {
        QTimerEvent event(button.HoverTimerId());
        QCoreApplication::sendEvent(&button, &event);
    };
    for (int i = 0; i < 5; ++i)
        tick();
    // Five ticks with the cursor in place draw the hover once.
    EXPECT_EQ(button.HoverDraws(), 1);
    EXPECT_TRUE(button.IsHoverShown());

    // No leave event is sent: the tick itself has to find that the cursor is gone. It must also
    // clear the hover state common to all buttons and stop the timer.
    QCursor::setPos(button.mapToGlobal(QPoint(40, 40)));
    tick();
    EXPECT_FALSE(button.IsHoverShown());
    EXPECT_FALSE(CLControlBarButton::AnyHover());
    EXPECT_FALSE(button.IsHoverTimerRunning());
}

TEST_F(ControlBarTest, TheContextMenuGoesThroughThePopupHookAndItsCommandToTheFrame) {
    CommandFrame frame;
    auto* bar = new MenuBar;
    bar->contextMenuId = 700;
    ASSERT_TRUE(bar->Create(&frame, 3002, L"Menu", 200, 200, 0));
    frame.addDockWidget(Qt::LeftDockWidgetArea, bar);
    frame.show();
    std::vector<platform::DialogRequest> requests;
    // Stands in for the real menu, which would wait for the user: it notes the request and answers
    // with the first command.
    const platform::DialogHandler previous = platform::SetDialogHandler([&requests](const auto& request) {
        requests.push_back(request);
        platform::DialogAnswer answer;
        answer.command = request.menu.front().command;
        return answer;
    });

    // A menu asked for by keyboard has no useful mouse position; it is expected at (5, 5) in the
    // bar, given in screen coordinates.
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
    QCoreApplication::sendEvent(bar, &keyboard);
    // Put back before the first ASSERT, which may leave the test early; the handler refers to the
    // local list of requests.
    platform::SetDialogHandler(previous);

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, platform::DialogRequest::Kind::PopupMenu);
    const QPoint corner = bar->mapToGlobal(QPoint(5, 5));
    EXPECT_EQ(requests[0].point.x, corner.x());
    EXPECT_EQ(requests[0].point.y, corner.y());
    // Menu id 700 plus 1, the single command that MenuBar offers.
    EXPECT_EQ(frame.commands, std::vector<WPARAM>{701});
}

} // namespace
