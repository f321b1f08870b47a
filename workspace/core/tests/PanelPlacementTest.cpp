#include "workspace/core/PanelPlacement.h"

#include <gtest/gtest.h>

namespace {

using Covering = std::array<qint64, 4>;

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + " x " +
           std::to_string(r.height());
}

// The least that a panel of the size covers anywhere in the room, tried place by place, the kinds of the
// surroundings in their order.
Covering LeastCoveredAnywhere(QSize panel, const QRect& room, const SPanelSurroundings& around) {
    Covering least{-1, -1, -1, -1};
    for (int y = room.top(); y + panel.height() <= room.bottom() + 1; y += 2)
        for (int x = room.left(); x + panel.width() <= room.right() + 1; x += 2) {
            const Covering covered = around.CoveredBy(QRect(QPoint(x, y), panel));
            least = least[0] < 0 ? covered : std::min(least, covered);
        }
    return least;
}

// The main window at its first size, below its bars and whole, with the experiment overview, the image
// window and the docked hardware legend as the program lays them out.
const QRect kBelowBars(0, 89, 1120, 611), kWhole(0, 0, 1120, 700);
const QRect kOverview(0, 89, 200, 421), kImage(206, 119, 518, 391), kLegend(730, 89, 390, 421);
// The same maximised on a screen of 1680 x 1050.
const QRect kScreen(0, 0, 1680, 1050), kScreenBelowBars(0, 89, 1680, 961);
const QRect kWideOverview(0, 89, 200, 771), kWideImage(206, 119, 884, 391), kTallLegend(1290, 89, 390, 771);

// The instrument, series and time-series panels where they are open, with their buttons: the command
// strip along the instrument panel's foot, Close in the corner of the others, Reset and Apply beside it.
struct SOpenPanel {
    QRect frame;
    std::vector<QRect> buttons;
};
SOpenPanel InstrumentPanelAt(QPoint corner) {
    const QRect frame(corner, QSize(736, 630));
    return {frame,
            {QRect(19, 511, 48, 48), QRect(69, 511, 48, 48), QRect(571, 511, 48, 48), QRect(19, 565, 48, 48),
             QRect(621, 565, 48, 48), QRect(671, 565, 48, 48)}};
}
SOpenPanel SeriesPanelAt(QPoint corner) {
    return {QRect(corner, QSize(580, 450)), {QRect(517, 392, 48, 48)}};
}

SPanelSurroundings Around(std::vector<QRect> watched, std::vector<QRect> overview,
                          const std::vector<SOpenPanel>& open = {}) {
    SPanelSurroundings around;
    around.watched = std::move(watched);
    around.overview = std::move(overview);
    for (const SOpenPanel& panel : open) {
        around.panels.push_back(panel.frame);
        for (const QRect& button : panel.buttons)
            around.panelButtons.push_back(button.translated(panel.frame.topLeft()));
    }
    return around;
}

// A place covers less of an earlier kind whatever it covers of the later ones: first the open panels'
// buttons, then the open panels, then the image windows and the legend, then the overview. Each case says
// how many of the kinds, from the first, the room leaves free.
TEST(PanelPlacementTest,
     APanelCoversTheOpenPanelsButtonsThenThePanelsThenTheImageAndLegendThenTheOverviewLast) {
    struct Case {
        const char* name;
        QSize panel;
        std::vector<QRect> rooms;
        SPanelSurroundings around;
        size_t freeKinds;
    };
    const SOpenPanel wideInstrument = InstrumentPanelAt({0, 420}), wideSeries = SeriesPanelAt({736, 600});
    const SOpenPanel instrument = InstrumentPanelAt({0, 70}), series = SeriesPanelAt({540, 131});
    const Case cases[] = {
        {"the series panel beside the image", {580, 450}, {kBelowBars, kWhole}, Around({kImage}, {}), 2},
        {"the time-series panel at the first size",
         {530, 340},
         {kBelowBars, kWhole},
         Around({kImage, kLegend}, {kOverview}),
         2},
        {"the instrument panel, taller than the room below the bars",
         {736, 630},
         {kBelowBars, kWhole},
         Around({kImage, kLegend}, {kOverview}),
         2},
        {"a small panel maximised",
         {270, 320},
         {kScreenBelowBars, kScreen},
         Around({kWideImage, kTallLegend}, {kWideOverview}),
         4},
        {"the series panel maximised beside the instrument panel",
         {580, 450},
         {kScreenBelowBars, kScreen},
         Around({kWideImage, kTallLegend}, {kWideOverview}, {wideInstrument}),
         2},
        {"the time-series panel maximised beside both",
         {530, 340},
         {kScreenBelowBars, kScreen},
         Around({kWideImage, kTallLegend}, {kWideOverview}, {wideInstrument, wideSeries}),
         2},
        {"the series panel over the instrument panel at the first size",
         {580, 450},
         {kBelowBars, kWhole},
         Around({kImage, kLegend}, {kOverview}, {instrument}),
         1},
        {"the time-series panel over both at the first size",
         {530, 340},
         {kBelowBars, kWhole},
         Around({kImage, kLegend}, {kOverview}, {instrument, series}),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect room = c.panel.height() <= c.rooms.front().height() ? c.rooms.front() : c.rooms.back();
        const QRect placed(LeastCoveringCorner(c.panel, c.rooms, c.around), c.panel);
        EXPECT_TRUE(room.contains(placed)) << Text(placed);
        const Covering covered = c.around.CoveredBy(placed);
        EXPECT_LE(covered, LeastCoveredAnywhere(c.panel, room, c.around)) << Text(placed);
        for (size_t kind = 0; kind < c.freeKinds; ++kind)
            EXPECT_EQ(covered[kind], 0) << "kind " << kind << " at " << Text(placed);
    }
}

TEST(PanelPlacementTest, WithRoomBesideTheWatchedWindowsAPanelCoversNoneOfThem) {
    // The main window over a whole screen of 1680 x 1050: room below the image window, left of the legend.
    const QRect room(0, 90, 1680, 960);
    const QRect image(207, 120, 883, 390), legend(1300, 90, 380, 700);
    const QSize panel(580, 450);
    const QRect placed(LeastCoveringCorner(panel, {room}, Around({image, legend}, {})), panel);
    EXPECT_TRUE(room.contains(placed));
    EXPECT_FALSE(placed.intersects(image));
    EXPECT_FALSE(placed.intersects(legend));
    // Beside the image window, which counts first: below it, as it fills the room up to the legend.
    EXPECT_EQ(placed.top(), image.bottom() + 1);
}

TEST(PanelPlacementTest, WithNothingAroundAPanelOpensAtTheRoomsTopRightAndOneTooLargeAtItsTopLeft) {
    EXPECT_EQ(LeastCoveringCorner({530, 340}, {kBelowBars, kWhole}, {}), QPoint(590, 89));
    EXPECT_EQ(LeastCoveringCorner({1200, 800}, {kBelowBars, kWhole}, Around({kImage}, {})), QPoint(0, 0));
    EXPECT_EQ(LeastCoveringCorner({300, 200}, {}, Around({kImage}, {})), QPoint(0, 0));
}

// The rooms hold the panel's frame whole on the screen: the main window below its bars, the whole main
// window, then the screen, each less the frame that the window system puts around the panel.
TEST(PanelPlacementTest, ThePanelsRoomsAreTheMainWindowAsFarAsTheScreenShowsItLessThePanelsFrame) {
    struct Case {
        const char* name;
        QRect main;
        int barsBottom;
        QMargins frame;
        std::vector<QRect> rooms;
    };
    const Case cases[] = {
        {"the first size", kWhole, 89, {}, {kBelowBars, kWhole, kScreen}},
        {"reaching below the screen",
         QRect(300, 500, 1120, 700),
         589,
         {},
         {QRect(300, 589, 1120, 461), QRect(300, 500, 1120, 550), kScreen}},
        {"partly left of the screen",
         QRect(-400, 100, 1120, 700),
         189,
         {},
         {QRect(0, 189, 720, 611), QRect(0, 100, 720, 700), kScreen}},
        {"maximised, with a title bar and borders",
         QRect(0, 30, 1680, 1020),
         119,
         {4, 26, 4, 4},
         {QRect(4, 145, 1672, 901), QRect(4, 56, 1672, 990), QRect(4, 26, 1672, 1020)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PanelRooms(c.main, c.barsBottom, kScreen, c.frame), c.rooms);
    }
    // A panel too high for the main window's part on the screen opens whole on the screen.
    const std::vector<QRect> rooms = PanelRooms(QRect(300, 500, 1120, 700), 589, kScreen, {});
    const QRect placed(LeastCoveringCorner({736, 630}, rooms, {}), QSize(736, 630));
    EXPECT_TRUE(kScreen.contains(placed)) << Text(placed);
}

// At the main window's first size the overview, the image window and the legend fill its width, and the
// instrument panel, taller than the room below the bars, can lie nowhere in the main window without hiding
// the overview's tree or the picture: it lies whole on the screen beside it, clear of both, reaching in
// only where the workflow bar's modes and the image window's lower strips can bear it.
TEST(PanelPlacementTest, APanelTooHighForTheRoomBelowTheBarsLeavesTheTreeAndThePictureInSight) {
    struct Case {
        const char* name;
        QRect screen, main;
        QRect overview, tree, image, picture, legend, workflow;
    };
    const Case cases[] = {
        {"on a screen of 1280 x 1024", QRect(0, 0, 1280, 1024), QRect(0, 0, 853, 683), QRect(0, 89, 200, 403),
         QRect(5, 108, 172, 160), QRect(206, 119, 480, 373), QRect(435, 143, 247, 74),
         QRect(692, 89, 161, 403), QRect(17, 607, 828, 44)},
        {"on a screen of 1680 x 1050", kScreen, kWhole, kOverview, QRect(5, 108, 172, 160), kImage,
         QRect(435, 143, 285, 140), kLegend, QRect(17, 625, 1095, 44)},
    };
    const QSize panel(736, 630);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SPanelSurroundings around = Around({c.image, c.legend}, {c.overview});
        around.panelButtons = {c.workflow};
        around.reach = {c.tree, c.picture};
        const QRect placed(LeastCoveringCorner(panel, PanelRooms(c.main, 89, c.screen, {}), around), panel);
        EXPECT_TRUE(c.screen.contains(placed)) << Text(placed);
        EXPECT_FALSE(placed.intersects(c.tree)) << Text(placed);
        EXPECT_FALSE(placed.intersects(c.picture)) << Text(placed);
    }
}

} // namespace
