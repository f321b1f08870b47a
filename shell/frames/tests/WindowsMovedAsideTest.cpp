#include "shell/frames/WindowsMovedAside.h"

#include "platform/testing/QtTestApp.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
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
    // The room right of the controls, each window moved there a title bar lower than the one before and
    // as wide as its own place, as far as the room holds it.
    void MoveAside(int roomLeft = 400) {
        const QRect room(roomLeft, 0, 900 - roomLeft, 600);
        m_aside.MoveAside(*m_area, room, [room](const QMdiSubWindow&, const QRect& own, const QRect* before) {
            return QRect(QPoint(room.left(), before ? before->top() + 20 : 0),
                         QSize(std::min(own.width(), room.width()), own.height()));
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

// A window narrowed to a small room takes its own width back as the room grows, unless the person has
// moved it since.
TEST_F(WindowsMovedAsideTest, AWindowLeftWhereItWasMovedTakesItsWidthBackAsTheRoomGrows) {
    MoveAside(700);
    ASSERT_EQ(m_windows[0]->geometry(), QRect(700, 0, 200, 300));
    m_windows[1]->move(600, 100);
    MoveAside(550);
    EXPECT_EQ(m_windows[0]->geometry(), QRect(550, 0, 300, 300));
    EXPECT_EQ(m_windows[1]->geometry(), QRect(600, 100, 200, 300)) << "the person's place is kept";
    m_aside.PutBack();
    EXPECT_EQ(m_windows[0]->geometry(), kWhere);
}

// A window that already lies in the room stays there; one moved aside in front of it goes below its
// title, which it would otherwise hide.
TEST_F(WindowsMovedAsideTest, AWindowMovedInFrontOfOneInTheRoomGoesBelowItsTitle) {
    const QRect inTheRoom(450, 0, 300, 300);
    m_windows[0]->setGeometry(inTheRoom);
    MoveAside();
    EXPECT_EQ(m_windows[0]->geometry(), inTheRoom);
    EXPECT_EQ(m_windows[1]->geometry(), QRect(400, 20, 300, 300));
    m_aside.PutBack();
    EXPECT_EQ(m_windows[0]->geometry(), inTheRoom);
    EXPECT_EQ(m_windows[1]->geometry(), kWhere);
}

// A window made in the room goes to the place it would have been made at without the page once the page
// has gone, and is placed from there as the room changes; one the person moved since keeps his place.
TEST_F(WindowsMovedAsideTest, AWindowMadeInTheRoomGoesToItsOwnPlaceOnceThePageHasGone) {
    m_windows[0]->setGeometry(700, 0, 200, 300);
    m_aside.MadeAside(*m_windows[0], kWhere);
    m_windows[1]->setGeometry(450, 0, 300, 300);
    m_aside.MadeAside(*m_windows[1], kWhere);
    m_windows[1]->move(600, 100);
    MoveAside(550);
    EXPECT_EQ(m_windows[0]->geometry(), QRect(550, 0, 300, 300));
    m_aside.PutBack();
    EXPECT_EQ(m_windows[0]->geometry(), kWhere);
    EXPECT_EQ(m_windows[1]->geometry(), QRect(600, 100, 300, 300)) << "the person's place is kept";
}

} // namespace
