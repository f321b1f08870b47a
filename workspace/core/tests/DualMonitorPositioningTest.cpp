/*
 * Checks how windows are placed on a desktop made of two equal monitors side by side. The fixture
 * registers its own surface data in a static slot of the positioning class, and the tests change
 * the dialog or viewer choice in that data before placing plain widgets. The desktop size comes
 * from a callback, so no real screen layout matters.
 */
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/SurfaceData.h"

#include "platform/testing/QtTestApp.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

class DualMonitorPositioningTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        CDualMonitorPositioning::SetMainSurfaceData(&data);
    }
    void TearDown() override {
        // The slot holds a bare pointer to a fixture member, so it is cleared before that member
        // is destroyed.
        CDualMonitorPositioning::SetMainSurfaceData(nullptr);
        WidgetsTest::TearDown();
    }
    static CDualMonitorPositioning On(SIZE desktop) {
        return CDualMonitorPositioning([desktop] { return desktop; });
    }

    CSurfaceData data;
};

TEST_F(DualMonitorPositioningTest, OnlyTheSixDoubleWidthSizesCount) {
    for (SIZE size : {SIZE{1280, 480}, SIZE{1600, 600}, SIZE{2048, 768}, SIZE{2304, 864}, SIZE{2560, 1024},
                      SIZE{3200, 1200}})
        EXPECT_TRUE(CDualMonitorPositioning::IsDualMonitorSize(size.cx, size.cy)) << size.cx;
    EXPECT_FALSE(CDualMonitorPositioning::IsDualMonitorSize(2560, 1600));
    EXPECT_FALSE(CDualMonitorPositioning::IsDualMonitorSize(2560, 1025));
    EXPECT_TRUE(On({2560, 1024}).IsDualMonitorDesktop());
    // Without surface data even a matching size does not count as a dual desktop.
    CDualMonitorPositioning::SetMainSurfaceData(nullptr);
    EXPECT_FALSE(On({2560, 1024}).IsDualMonitorDesktop());
}

TEST_F(DualMonitorPositioningTest, DialogsAreCentredInTheChosenHalf) {
    data.SetMonitorChoice(CDualMonitorPositioning::kDialogsRight);
    QWidget dialog;
    dialog.setGeometry(10, 20, 400, 300);
    CDualMonitorPositioning positioning = On({3200, 1200});
    positioning.PlaceWindow(&dialog);
    // The right half starts at 1600 and is 1600 wide: 1600 + (1600 - 400) / 2 = 2200, and (1200 -
    // 300) / 2 = 450.
    EXPECT_EQ(dialog.pos(), QPoint(2200, 450));

    // Wider than a half: the half's left edge, the top kept.
    dialog.setGeometry(10, 20, 1700, 300);
    positioning.PlaceWindow(&dialog);
    EXPECT_EQ(dialog.pos(), QPoint(1600, 20));

    // An ordinary desktop moves nothing.
    dialog.setGeometry(10, 20, 400, 300);
    On({2560, 1600}).PlaceWindow(&dialog);
    EXPECT_EQ(dialog.pos(), QPoint(10, 20));
}

TEST_F(DualMonitorPositioningTest, ViewersMoveIntoTheChosenHalfOnlyFromTheOther) {
    QWidget viewer;
    viewer.setGeometry(1700, 50, 500, 400);
    data.SetMonitorLayout(CDualMonitorPositioning::kViewersLeft);
    On({2560, 1024}).PlaceViewer(&viewer);
    // The viewer shifts by one half width and keeps its top: 1700 - 1280 = 420.
    EXPECT_EQ(viewer.pos(), QPoint(420, 50));

    data.SetMonitorLayout(CDualMonitorPositioning::kViewersRight);
    On({2560, 1024}).PlaceViewer(&viewer);
    EXPECT_EQ(viewer.pos(), QPoint(1700, 50));
    // Across the middle: stays.
    viewer.move(1000, 50);
    On({2560, 1024}).PlaceViewer(&viewer);
    EXPECT_EQ(viewer.pos(), QPoint(1000, 50));
}

} // namespace
