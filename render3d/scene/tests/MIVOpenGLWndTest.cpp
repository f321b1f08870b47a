#include "render3d/scene/MIVOpenGLWnd.h"

#include "platform/testing/QtTestApp.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVPaneWindow.h"

#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The viewer window under the pane window: what mouse events reach it, and where.
class CRecordingView : public QWidget {
public:
    struct SEvent {
        QEvent::Type type;
        Qt::MouseButton button;
        QPoint position;
        bool operator==(const SEvent&) const = default;
    };
    std::vector<SEvent> events;

protected:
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
        m_view.setMouseTracking(true);
        CMIVOpenGLWnd::Install();
    }
    void TearDown() override { CMIVPaneWindowFactory::SetCreator(nullptr); }

    // The application before the first widget.
    bool m_application = (platform::testing::EnsureWidgetsApplication(), true);
    CRecordingView m_view;
    CMIVPane m_pane{CMIVPaneDescr{}};
};

TEST_F(MIVOpenGLWndTest, TheInstalledCreatorMakesAVisibleNamedChildOverThePane) {
    std::unique_ptr<QWidget> window = CMIVPaneWindowFactory::Create(m_view, RECT{10, 20, 110, 80}, m_pane);
    auto* paneWindow = dynamic_cast<CMIVOpenGLWnd*>(window.get());
    ASSERT_NE(paneWindow, nullptr);
    EXPECT_EQ(&paneWindow->GetPane(), &m_pane);
    EXPECT_EQ(window->parentWidget(), &m_view);
    EXPECT_EQ(window->objectName(), QStringLiteral("Ostrel PaneWnd"));
    EXPECT_EQ(window->geometry(), QRect(10, 20, 100, 60));
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(window->testAttribute(Qt::WA_NoSystemBackground));
    // No cursor of its own: the viewer's shows over it.
    m_view.setCursor(Qt::CrossCursor);
    EXPECT_FALSE(window->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor);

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
    EXPECT_EQ(m_view.events, (std::vector<E>{{QEvent::MouseButtonPress, Qt::LeftButton, {15, 27}},
                                             {QEvent::MouseButtonRelease, Qt::LeftButton, {15, 27}},
                                             {QEvent::MouseButtonPress, Qt::RightButton, {40, 60}},
                                             {QEvent::MouseButtonRelease, Qt::RightButton, {40, 60}},
                                             {QEvent::MouseMove, Qt::NoButton, {60, 22}}}));

    m_view.events.clear();
    QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(5, 7));
    QTest::mouseClick(window.get(), Qt::MiddleButton, {}, QPoint(5, 7));
    for (const E& event : m_view.events)
        EXPECT_NE(event.type, QEvent::MouseButtonDblClick);
    for (const E& event : m_view.events)
        EXPECT_NE(event.button, Qt::MiddleButton);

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
    EXPECT_EQ(m_view.focusWidget(), nullptr);
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(5, 7));
    EXPECT_EQ(m_view.focusWidget(), window.get());
}

using MIVOpenGLTopLevelTest = platform::testing::TOpenGLTest<platform::testing::WidgetsTest>;

// A pane's window shown in a top-level window made ready for it before its first show leaves the
// top-level its native window; in one not made ready Qt makes a new native window, which comes up over
// the program's other windows.
TEST_F(MIVOpenGLTopLevelTest, APaneWindowLeavesAPreparedTopLevelItsNativeWindow) {
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared" : "not prepared");
        QWidget top;
        if (prepared)
            CMIVOpenGLWnd::PrepareTopLevel(top);
        top.resize(200, 150);
        top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
        const WId before = top.winId();
        CMIVPane pane{CMIVPaneDescr{}};
        const CMIVOpenGLWnd window(top, RECT{10, 20, 110, 80}, pane);
        QCoreApplication::processEvents();
        EXPECT_EQ(top.winId() == before, prepared);
    }
}

} // namespace
