#include "shell/frames/WindowsMovedAside.h"

#include "platform/testing/QtTestApp.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

class WindowsMovedAsideTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(900, 600);
        m_area->show();
        for (QMdiSubWindow*& window : m_windows) {
            window = m_area->addSubWindow(new QLabel("image"));
            window->setGeometry(kWhere);
            window->show();
        }
    }
    // The room right of the controls, each window moved there a title bar lower than the one before.
    void MoveAside() {
        m_aside.MoveAside(*m_area, QRect(400, 0, 500, 600), [](const QMdiSubWindow&, const QRect* before) {
            return QRect(QPoint(400, before ? before->top() + 20 : 0), QSize(300, 300));
        });
    }

    static constexpr QRect kWhere{10, 10, 300, 300};
    std::unique_ptr<QMdiArea> m_area;
    QMdiSubWindow* m_windows[2]{};
    CWindowsMovedAside m_aside;
};

TEST_F(WindowsMovedAsideTest, PutsBackTheWindowsTheRoomMovedButNotOneThePersonMovedSince) {
    MoveAside();
    ASSERT_EQ(m_windows[0]->geometry(), QRect(400, 0, 300, 300));
    ASSERT_EQ(m_windows[1]->geometry(), QRect(400, 20, 300, 300));
    m_windows[1]->move(500, 100);
    m_aside.PutBack();
    EXPECT_EQ(m_windows[0]->geometry(), kWhere);
    EXPECT_EQ(m_windows[1]->geometry(), QRect(500, 100, 300, 300));
}

// A smaller area narrows a window moved aside: it is still put back, whole, where it was first.
TEST_F(WindowsMovedAsideTest, PutsBackAWindowThatAFollowedMoveNarrowed) {
    MoveAside();
    m_windows[1]->move(500, 100);
    m_aside.Follow([&] {
        for (QMdiSubWindow* window : m_windows)
            window->resize(200, 300);
    });
    m_aside.PutBack();
    EXPECT_EQ(m_windows[0]->geometry(), kWhere);
    EXPECT_EQ(m_windows[1]->geometry(), QRect(500, 100, 200, 300)) << "the person's place is kept";
}

} // namespace
