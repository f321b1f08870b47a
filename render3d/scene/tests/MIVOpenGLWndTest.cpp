/*
 * Runs the widget that the pane window factory makes once CMIVOpenGLWnd::Install has registered
 * its creator. The first fixture puts that widget over a recording view and compares the events
 * that arrive there with the ones sent to the widget, shifted by the widget's origin. The later
 * test works on real top-level windows and asks the X server through xcb for stacking order and
 * keyboard focus, since Qt's own bookkeeping does not show either. Install sets a creator that
 * outlives a test, so each test or its fixture clears it with SetCreator(nullptr).
 */
#include "render3d/scene/MIVOpenGLWnd.h"

#include "platform/testing/QtTestApp.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVPaneWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace {

// The viewer window under the pane window: what mouse events reach it, and where.
class CRecordingView : public QWidget {
public:
    struct SEvent {
        QEvent::Type type;
        Qt::MouseButton button;
        QPoint position;
        // The defaulted comparison lets a test compare the whole event list at once, so a missing,
        // extra or reordered event fails as well as a wrong point.
        bool operator==(const SEvent&) const = default;
    };
    std::vector<SEvent> events;

protected:
    // The handlers do not call the QWidget versions, which would ignore the event and let Qt pass
    // it on to a parent.
    void mousePressEvent(QMouseEvent* event) override { Record(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { Record(event); }
    void mouseMoveEvent(QMouseEvent* event) override { Record(event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { Record(event); }
    void wheelEvent(QWheelEvent* event) override {
        events.push_back({event->type(), Qt::NoButton, event->position().toPoint()});
    }

private:
    void Record(QMouseEvent* event) {
        events.push_back({event->type(), event->button(), event->position().toPoint()});
    }
};

class MIVOpenGLWndTest : public ::testing::Test {
protected:
    MIVOpenGLWndTest() {
        m_view.resize(200, 150);
        // Qt delivers a move without a pressed button only to a widget that tracks the mouse, and
        // the test sends such a move.
        m_view.setMouseTracking(true);
        CMIVOpenGLWnd::Install();
    }
    // The creator is set through a static function, so without this it would still be in place for
    // the next test in the process.
    void TearDown() override { CMIVPaneWindowFactory::SetCreator(nullptr); }

    // The application before the first widget.
    bool m_application = (platform::testing::EnsureWidgetsApplication(), true);
    // Built after m_application because members are initialised in the order of their declaration;
    // a QWidget made before the application would abort the program.
    CRecordingView m_view;
    CMIVPane m_pane{CMIVPaneDescr{}};
};

TEST_F(MIVOpenGLWndTest, TheInstalledCreatorMakesAVisibleNamedChildOverThePane) {
    // Right and bottom are exclusive: 110 - 10 and 80 - 20 give the 100 x 60 geometry checked
    // below.
    std::unique_ptr<QWidget> window = CMIVPaneWindowFactory::Create(m_view, RECT{10, 20, 110, 80}, m_pane);
    auto* paneWindow = dynamic_cast<CMIVOpenGLWnd*>(window.get());
    ASSERT_NE(paneWindow, nullptr);
    EXPECT_EQ(&paneWindow->GetPane(), &m_pane);
    EXPECT_EQ(window->parentWidget(), &m_view);
    EXPECT_EQ(window->objectName(), QStringLiteral("Ostrel PaneWnd"));
    EXPECT_EQ(window->geometry(), QRect(10, 20, 100, 60));
    // isHidden and not isVisible, because the test does not show m_view, and a child of a parent
    // that is not shown does not count as visible.
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(window->testAttribute(Qt::WA_NoSystemBackground));
    // No cursor of its own: the viewer's shows over it.
    m_view.setCursor(Qt::CrossCursor);
    // Qt sets this attribute on a widget that was given a cursor. While it is clear, cursor()
    // answers with the parent's.
    EXPECT_FALSE(window->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor);

    // Without a creator the factory hands back null instead of a plain widget.
    CMIVPaneWindowFactory::SetCreator(nullptr);
    EXPECT_EQ(CMIVPaneWindowFactory::Create(m_view, RECT{0, 0, 10, 10}, m_pane), nullptr);
}

TEST_F(MIVOpenGLWndTest,
       ClicksMovesAndTheWheelReachTheViewAtTheSamePointButDoubleClicksAndTheMiddleButtonDoNot) {
    std::unique_ptr<QWidget> window = CMIVPaneWindowFactory::Create(m_view, RECT{10, 20, 110, 80}, m_pane);
    ASSERT_NE(window, nullptr);
    using E = CRecordingView::SEvent;
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(5, 7));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(5, 7));
    QTest::mouseClick(window.get(), Qt::RightButton, {}, QPoint(30, 40));
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 2), window->mapToGlobal(QPointF(50, 2)), Qt::NoButton,
                     Qt::NoButton, {});
    QCoreApplication::sendEvent(window.get(), &move);
    // The view sees each point moved by the window's origin (10, 20): (5, 7) becomes (15, 27),
    // (30, 40) becomes (40, 60) and (50, 2) becomes (60, 22).
    EXPECT_EQ(m_view.events, (std::vector<E>{{QEvent::MouseButtonPress, Qt::LeftButton, {15, 27}},
                                             {QEvent::MouseButtonRelease, Qt::LeftButton, {15, 27}},
                                             {QEvent::MouseButtonPress, Qt::RightButton, {40, 60}},
                                             {QEvent::MouseButtonRelease, Qt::RightButton, {40, 60}},
                                             {QEvent::MouseMove, Qt::NoButton, {60, 22}}}));

    m_view.events.clear();
    // QTest sends ordinary presses and releases along with the double click, and those may reach
    // the view. So the loops rule out the one event type and the one button rather than expect an
    // empty list.
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(5, 7));
    QTest::mouseClick(window.get(), Qt::MiddleButton, {}, QPoint(5, 7));
    for (const E& event : m_view.events)
        EXPECT_NE(event.type, QEvent::MouseButtonDblClick);
    for (const E& event : m_view.events)
        EXPECT_NE(event.button, Qt::MiddleButton);

    // The wheel check compares the whole list, so what the clicks above left in it has to go
    // first.
    m_view.events.clear();
    QWheelEvent wheel(QPointF(3, 4), window->mapToGlobal(QPointF(3, 4)), {}, QPoint(0, 120), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.get(), &wheel);
    EXPECT_EQ(m_view.events, (std::vector<E>{{QEvent::Wheel, Qt::NoButton, {13, 24}}}));
}

TEST_F(MIVOpenGLWndTest, ALeftPressTakesTheKeyboardFocus) {
    std::unique_ptr<QWidget> window = CMIVPaneWindowFactory::Create(m_view, RECT{10, 20, 110, 80}, m_pane);
    ASSERT_NE(window, nullptr);
    QTest::mousePress(window.get(), Qt::RightButton, {}, QPoint(5, 7));
    // The right press comes first to show that it leaves the focus alone. The question goes to
    // m_view because focusWidget() of a widget remembers the child that took the focus even in a
    // window that is not active.
    EXPECT_EQ(m_view.focusWidget(), nullptr);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(5, 7));
    EXPECT_EQ(m_view.focusWidget(), window.get());
}

using MIVOpenGLTopLevelTest = platform::testing::TOpenGLTest<platform::testing::WidgetsTest>;

// Needs an application on Qt's xcb platform, as nativeInterface gives null on others. The
// connection belongs to Qt and must not be closed here.
xcb_connection_t* DisplayConnection() {
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The display's top-level windows, bottom first.
std::vector<WId> StackingOrder() {
    xcb_connection_t* connection = DisplayConnection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // An xcb reply is allocated with malloc and belongs to the caller, hence std::free as the
    // deleter.
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
    if (!tree)
        return {};
    // The children lie inside the reply, so they are copied into the vector before tree frees it.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

// The display's keyboard focus.
WId FocusedNativeWindow() {
    xcb_connection_t* connection = DisplayConnection();
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    // 0 stands for a failed request and matches no shown window's id, so a wait on it goes on
    // until its timeout.
    return focus ? focus->focus : 0;
}

// The first pane's window in a shown top-level window makes Qt give the top-level a new native window,
// which comes up over every other: the program's other shown windows are raised over it again in the
// order they were shown, and the keyboard goes back to the field that held it, in the top-level itself
// (whose old native window took the focus with it) or in another window.
TEST_F(MIVOpenGLTopLevelTest, APaneWindowLeavesTheOtherWindowsOverItsTopLevelAndTheKeyboardWhereItWas) {
    for (const bool fieldInTopLevel : {true, false}) {
        SCOPED_TRACE(fieldInTopLevel ? "field in the top-level" : "field in another window");
        QWidget top, first, second;
        // Declared after the windows and therefore destroyed before them. The other way round, the
        // parent would delete a child that lives on the stack.
        QLineEdit field(fieldInTopLevel ? &top : &first);
        top.setGeometry(0, 0, 300, 200);
        // Both windows have the same rectangle, which lies wholly inside the top-level's, so each
        // really covers the ones below it.
        first.setGeometry(100, 50, 150, 100);
        second.setGeometry(100, 50, 150, 100);
        // Waiting for each window before showing the next fixes the order that stacked() expects.
        for (QWidget* window : {&top, &first, &second}) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        field.window()->activateWindow();
        field.setFocus();
        // Both sides have to agree: the display's focus is on the field's window and Qt's is on
        // the field itself.
        const auto keyboardAtTheField = [&] {
            return FocusedNativeWindow() == field.window()->winId() && QApplication::focusWidget() == &field;
        };
        ASSERT_TRUE(QTest::qWaitFor(keyboardAtTheField));
        const auto stacked = [&] {
            const std::vector<WId> order = StackingOrder();
            // Reads winId afresh at each call, because the top-level's id changes during the test.
            // A window that is not a direct child of the root gets order.size(); two such windows
            // compare equal, so the strict comparison fails.
            const auto at = [&](const QWidget& window) {
                return std::find(order.begin(), order.end(), window.winId()) - order.begin();
            };
            return at(top) < at(first) && at(first) < at(second);
        };
        ASSERT_TRUE(stacked());

        const WId before = top.winId();
        CMIVOpenGLWnd::Install();
        CMIVPane pane{CMIVPaneDescr{}};
        const std::unique_ptr<QWidget> window =
            CMIVPaneWindowFactory::Create(top, RECT{10, 20, 110, 80}, pane);
        // The fixture is a mere alias without a TearDown for the creator, so it is cleared here,
        // before the next assertion can leave the test.
        CMIVPaneWindowFactory::SetCreator(nullptr);
        // If the native window were not replaced, the checks that follow would pass without having
        // tested anything.
        ASSERT_TRUE(QTest::qWaitFor([&] { return top.winId() != before; }));
        // Raising windows and moving the focus go through the display server and take effect
        // later, so both are waited for.
        EXPECT_TRUE(QTest::qWaitFor(stacked));
        EXPECT_TRUE(QTest::qWaitFor(keyboardAtTheField)) << FocusedNativeWindow();
    }
}

} // namespace
