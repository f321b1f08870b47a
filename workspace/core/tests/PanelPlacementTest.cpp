#include "workspace/core/PanelPlacement.h"

#include <gtest/gtest.h>

namespace {

qint64 Covered(const QRect& panel, const std::vector<QRect>& watched) {
    qint64 covered = 0;
    for (const QRect& window : watched) {
        const QRect both = panel.intersected(window);
        covered += both.isEmpty() ? 0 : qint64(both.width()) * both.height();
    }
    return covered;
}

// The least that a panel of the size covers anywhere in the room, tried place by place.
qint64 LeastCoveredAnywhere(QSize panel, const QRect& room, const std::vector<QRect>& watched) {
    qint64 least = -1;
    for (int y = room.top(); y + panel.height() <= room.bottom() + 1; y += 2)
        for (int x = room.left(); x + panel.width() <= room.right() + 1; x += 2) {
            const qint64 covered = Covered(QRect(QPoint(x, y), panel), watched);
            least = least < 0 ? covered : std::min(least, covered);
        }
    return least;
}

// The main window at its first size, below its bars and whole, with the image window and the docked
// hardware legend.
const QRect kBelowBars(0, 90, 1120, 610), kWhole(0, 0, 1120, 700);
const QRect kImage(207, 120, 520, 390), kLegend(735, 90, 385, 430);

TEST(PanelPlacementTest, APanelOpensInTheRoomWhereItCoversLeastOfTheWatchedWindows) {
    struct Case {
        const char* name;
        QSize panel;
        std::vector<QRect> watched;
    };
    const Case cases[] = {
        {"the series panel beside the image", {580, 450}, {kImage}},
        {"the time-series panel beside the image and the legend", {530, 340}, {kImage, kLegend}},
        {"the series panel beside the image and the legend", {580, 450}, {kImage, kLegend}},
        {"the instrument panel, taller than the room below the bars", {736, 630}, {kImage, kLegend}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect room = c.panel.height() <= kBelowBars.height() ? kBelowBars : kWhole;
        const QRect placed(LeastCoveringCorner(c.panel, {kBelowBars, kWhole}, c.watched), c.panel);
        EXPECT_TRUE(room.contains(placed)) << placed.x() << "," << placed.y();
        EXPECT_LE(Covered(placed, c.watched), LeastCoveredAnywhere(c.panel, room, c.watched));
    }
}

TEST(PanelPlacementTest, WithRoomBesideTheWatchedWindowsAPanelCoversNoneOfThem) {
    // The main window over a whole screen of 1680 x 1050: room below the image window, left of the legend.
    const QRect room(0, 90, 1680, 960);
    const QRect image(207, 120, 883, 390), legend(1300, 90, 380, 700);
    const QSize panel(580, 450);
    const QRect placed(LeastCoveringCorner(panel, {room}, {image, legend}), panel);
    EXPECT_TRUE(room.contains(placed));
    EXPECT_FALSE(placed.intersects(image));
    EXPECT_FALSE(placed.intersects(legend));
    // Beside the image window, which counts first: below it, as it fills the room up to the legend.
    EXPECT_EQ(placed.top(), image.bottom() + 1);
}

TEST(PanelPlacementTest, WithNothingWatchedAPanelOpensAtTheRoomsTopRightAndOneTooLargeAtItsTopLeft) {
    EXPECT_EQ(LeastCoveringCorner({530, 340}, {kBelowBars, kWhole}, {}), QPoint(590, 90));
    EXPECT_EQ(LeastCoveringCorner({1200, 800}, {kBelowBars, kWhole}, {kImage}), QPoint(0, 0));
    EXPECT_EQ(LeastCoveringCorner({300, 200}, {}, {kImage}), QPoint(0, 0));
}

} // namespace
