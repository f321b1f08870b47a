#include "shell/app/ModalFocusReturn.h"

#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The main window and a tool window of the program, the main window holding the keyboard as at the start.
class ModalFocusReturnTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        qApp->installEventFilter(&m_filter);
        m_main = std::make_unique<QMainWindow>();
        m_tool = std::make_unique<QWidget>(nullptr, Qt::Tool);
        m_main->show();
        m_tool->show();
        ASSERT_TRUE(Active(*m_main));
    }
    void TearDown() override {
        m_tool.reset();
        m_main.reset();
        qApp->removeEventFilter(&m_filter);
        WidgetsTest::TearDown();
    }
    static bool Active(const QWidget& window) {
        return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000);
    }

    CModalFocusReturn m_filter;
    std::unique_ptr<QMainWindow> m_main;
    std::unique_ptr<QWidget> m_tool;
};

TEST_F(ModalFocusReturnTest, AClosedToolWindowGivesTheKeyboardBackToTheMainWindow) {
    m_tool->activateWindow();
    ASSERT_TRUE(Active(*m_tool));
    m_tool->hide();
    EXPECT_TRUE(Active(*m_main));
}

// A busy program learns of the activation that the press on a window's Close gave it only after the
// window closed on the press's release: the closed window gives the keyboard back then, as at its close.
TEST_F(ModalFocusReturnTest, AToolWindowActivatedOnlyAfterItClosedGivesTheKeyboardBack) {
    m_tool->activateWindow();
    ASSERT_TRUE(Active(*m_tool));
    // The platform has given the tool window the activation; the program still has the main window active.
    QApplication::setActiveWindow(m_main.get());
    m_tool->hide();
    // The hide runs its course, its deferred steps too, with the main window holding the keyboard.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), m_main.get());
    // The program learns of the activation.
    QApplication::setActiveWindow(m_tool.get());
    EXPECT_TRUE(Active(*m_main)) << "the keyboard stays with the closed window";
}

} // namespace
