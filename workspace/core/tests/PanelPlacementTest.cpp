#include "workspace/core/PanelPlacement.h"
#include "workspace/core/PanedPictures.h"

#include "platform/testing/QtTestApp.h"
#include "workspace/core/DescriptorBaseClass.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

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

// The area of what the person must reach that the place hides.
qint64 ReachHidden(const QRect& place, const SPanelSurroundings& around) {
    qint64 hidden = 0;
    for (const QRect& r : around.reach)
        if (const QRect both = r & place; !both.isEmpty())
            hidden += qint64(both.width()) * both.height();
    return hidden;
}

// The least of it that a panel of the size hides anywhere in the room, tried place by place.
qint64 LeastReachHiddenAnywhere(QSize panel, const QRect& room, const SPanelSurroundings& around) {
    qint64 least = -1;
    for (int y = room.top(); y + panel.height() <= room.bottom() + 1; y += 2)
        for (int x = room.left(); x + panel.width() <= room.right() + 1; x += 2) {
            const qint64 hidden = ReachHidden(QRect(QPoint(x, y), panel), around);
            least = least < 0 ? hidden : std::min(least, hidden);
        }
    return least;
}

// The main window over the screen, the histogram beside the image window: no place for the instrument
// panel leaves the overview's tree and the picture in sight, and it hides the least of them that any
// place clear of the workflow bar's modes does.
TEST(PanelPlacementTest, WhereNoPlaceLeavesTheTreeAndThePictureInSightAPanelHidesTheLeastOfThem) {
    const QSize panel(736, 630);
    SPanelSurroundings around =
        Around({QRect(206, 119, 884, 391), QRect(1090, 119, 408, 628)}, {QRect(0, 89, 200, 771)});
    around.panelButtons = {QRect(17, 975, 1655, 44)};
    around.reach = {QRect(5, 108, 186, 451), QRect(435, 143, 651, 363)};
    const QRect placed(LeastCoveringCorner(panel, PanelRooms(kScreen, 89, kScreen, {}), around), panel);
    EXPECT_TRUE(kScreen.contains(placed)) << Text(placed);
    EXPECT_FALSE(placed.intersects(around.panelButtons[0])) << Text(placed);
    // Every place clear of the workflow bar's modes lies above them.
    EXPECT_LE(ReachHidden(placed, around), LeastReachHiddenAnywhere(panel, QRect(0, 0, 1680, 975), around))
        << Text(placed);
}

// The main window over the screen, the histogram beside the image window and the instrument panel open
// below them: every place for the series panel clear of the picture and of the panel's buttons lies over
// a window or the panel, and it takes one over the instrument panel rather than over the histogram's
// table, which the person reads while he works in the panels.
TEST(PanelPlacementTest, APanelLeavesAHistogramsTableInSightBeforeTheWindowsAndPanelsAround) {
    const QSize panel(580, 450);
    const QRect histogram(1090, 119, 466, 628), table(1094, 531, 458, 212);
    SPanelSurroundings around =
        Around({kWideImage, histogram}, {kWideOverview}, {InstrumentPanelAt({0, 345})});
    around.panelButtons.push_back(QRect(17, 975, 1655, 44));
    around.reach = {QRect(5, 108, 186, 160), QRect(435, 143, 591, 250)};
    around.tables = {table};
    const QRect placed(LeastCoveringCorner(panel, {kScreenBelowBars, kScreen}, around), panel);
    EXPECT_TRUE(kScreenBelowBars.contains(placed)) << Text(placed);
    EXPECT_EQ(ReachHidden(placed, around), 0) << Text(placed);
    for (const QRect& button : around.panelButtons)
        EXPECT_FALSE(placed.intersects(button)) << Text(placed) << " over " << Text(button);
    EXPECT_FALSE(placed.intersects(table)) << Text(placed);
}

// The buttons of an image window's strips: a grid of 48-pixel buttons 50 apart from the corner, in the
// columns and rows given.
std::vector<QRect> ButtonGrid(QPoint corner, int columns, int rows) {
    std::vector<QRect> buttons;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            buttons.emplace_back(corner + QPoint(50 * column, 50 * row), QSize(48, 48));
    return buttons;
}

// A quantification window opens over an image window that leaves no room beside it clear of the
// window's buttons: smaller where it must be, down to its least size, and whole where it can be.
TEST(PanelPlacementTest, AWindowOverAnotherCoversNoneOfItsButtonsSmallerWhereItMustBe) {
    // The document area at the first size, the image window filling most of it: the left strip's two
    // blocks of buttons beside the picture, the foot's two rows below it.
    const QRect area(200, 88, 912, 424), image(207, 120, 883, 388);
    SPanelSurroundings around;
    around.watched = {image};
    for (const auto& [corner, columns, rows] :
         {std::tuple{QPoint(213, 160), 4, 3}, std::tuple{QPoint(213, 310), 2, 2},
          std::tuple{QPoint(325, 330), 2, 3}, std::tuple{QPoint(440, 398), 9, 1},
          std::tuple{QPoint(440, 452), 7, 1}}) {
        const std::vector<QRect> grid = ButtonGrid(corner, columns, rows);
        around.panelButtons.insert(around.panelButtons.end(), grid.begin(), grid.end());
    }
    struct Case {
        const char* name;
        QRect room;
        QSize window, least, placed;
    };
    const Case cases[] = {
        // Above the foot's buttons, right of the left strip's: as high as the room there.
        {"taller than the room clear of the buttons", area, {410, 625}, {310, 265}, {410, 398 - 88}},
        {"fitting above the foot", area, {410, 250}, {310, 200}, {410, 250}},
        // Wider than the room right of the left strip, taller than the room above the foot: the larger
        // part is the wider one above the foot.
        {"wider and taller than any clear room", area, {900, 600}, {200, 200}, {1112 - 423, 398 - 88}},
        {"maximised beside the image window", QRect(200, 88, 1480, 900), {410, 625}, {310, 265}, {410, 625}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = PlaceClearOfButtons(c.window, c.least, c.room, around);
        EXPECT_EQ(placed.size(), c.placed) << Text(placed);
        EXPECT_TRUE(c.room.contains(placed)) << Text(placed);
        EXPECT_EQ(around.CoveredBy(placed)[0], 0) << Text(placed);
    }
    // Beside the image window where the room leaves space for the whole window.
    EXPECT_EQ(PlaceClearOfButtons({410, 625}, {310, 265}, cases[3].room, around).topLeft(),
              QPoint(1090, 120));
    // Where not even the least size stands clear, the whole window covers least of the buttons.
    const QSize whole(410, 625), least(400, 400);
    const QRect crowded = PlaceClearOfButtons(whole, least, area, around);
    EXPECT_EQ(crowded.size(), QSize(410, 424));
    EXPECT_EQ(around.CoveredBy(crowded), LeastCoveredAnywhere(QSize(410, 424), area, around))
        << Text(crowded);
}

// A panel too high to clear the workflow bar covers as few of its modes as the room allows, each mode
// counting once however little of it the panel covers, even where covering more of them would hide less
// of what the person must reach: here one mode, not two.
TEST(PanelPlacementTest, APanelThatCannotClearTheWorkflowBarCoversTheFewestOfItsModes) {
    const QRect room(0, 0, 1000, 700);
    SPanelSurroundings around;
    for (int mode = 0; mode < 4; ++mode) {
        around.panelButtons.push_back(QRect(250 * mode, 650, 250, 40));
        around.reach.push_back(QRect(250 * mode + 50, 0, 150, 30));
    }
    const QRect placed(LeastCoveringCorner({200, 680}, {room}, around), QSize(200, 680));
    const auto covered = std::count_if(around.panelButtons.begin(), around.panelButtons.end(),
                                       [&placed](const QRect& mode) { return placed.intersects(mode); });
    EXPECT_EQ(covered, 1) << Text(placed);
}

using DocumentWindowPlaceTest = platform::testing::WidgetsTest;

// A document window with buttons as an image window's strips hold them: a column along its left and a
// row along its foot.
QMdiSubWindow* AddWindowWithButtons(QMdiArea& area, const QRect& place) {
    auto* window = new QWidget;
    for (int row = 0; row < 4; ++row)
        (new QPushButton(window))->setGeometry(4, 4 + 50 * row, 48, 48);
    for (int column = 1; column < 5; ++column)
        (new QPushButton(window))->setGeometry(4 + 50 * column, 204, 48, 48);
    QMdiSubWindow* sub = area.addSubWindow(window);
    sub->setGeometry(place);
    sub->show();
    return sub;
}

// The window whose place is asked for: added last, once the others are laid out.
QMdiSubWindow* AddWindowToPlace(QMdiArea& area) {
    QMdiSubWindow* added = area.addSubWindow(new QWidget);
    QApplication::processEvents();
    return added;
}

// A pane that shows the window's image, at the place in its widget.
QWidget* AddPicture(QMdiSubWindow& window, const QRect& place) {
    auto* picture = new QWidget(window.widget());
    picture->setObjectName(QStringLiteral("ImageView"));
    picture->setGeometry(place);
    picture->show();
    return picture;
}

// The widget's place in the area's viewport.
QRect ShownIn(const QMdiArea& area, const QWidget& widget) {
    return QRect(widget.mapTo(area.viewport(), QPoint(0, 0)), widget.size());
}

void ExpectClearOfTheButtons(const QRect& placed, const QMdiSubWindow& window, const QMdiArea& area) {
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        const QRect shown = ShownIn(area, *button);
        EXPECT_FALSE(placed.intersects(shown)) << Text(placed) << " over " << Text(shown);
    }
}

// Over a window that fills the document area, a new window opens whole clear of that window's buttons:
// those of a window behind it, which nobody sees, do not keep it from there.
TEST_F(DocumentWindowPlaceTest, ANewDocumentWindowStaysClearOfTheButtonsInSightAndOnlyOfThose) {
    QMdiArea area;
    area.resize(600, 420);
    area.show();
    AddWindowWithButtons(area, QRect(300, 100, 300, 300));
    QMdiSubWindow* front = AddWindowWithButtons(area, QRect(0, 0, 300, 300));
    front->showMaximized();
    QMdiSubWindow* added = AddWindowToPlace(area);
    const QSize window(300, 150);
    const QRect placed = DocumentWindowPlace(window, {200, 100}, area, *added);
    EXPECT_EQ(placed.size(), window) << Text(placed);
    EXPECT_TRUE(area.viewport()->rect().contains(placed)) << Text(placed);
    ExpectClearOfTheButtons(placed, *front, area);
}

// Over an image window that fills the document area, a new window clear of its buttons opens where it
// hides the least of its picture: beside it at the left rather than over it at the top right.
TEST_F(DocumentWindowPlaceTest, ANewDocumentWindowClearOfTheButtonsHidesTheLeastOfThePicture) {
    QMdiArea area;
    area.resize(700, 420);
    area.show();
    QMdiSubWindow* image = AddWindowWithButtons(area, QRect(0, 0, 700, 300));
    const QWidget* picture = AddPicture(*image, QRect(380, 4, 300, 196));
    image->showMaximized();
    QMdiSubWindow* added = AddWindowToPlace(area);
    const QRect placed = DocumentWindowPlace({300, 150}, {200, 100}, area, *added);
    const QRect shown = ShownIn(area, *picture);
    EXPECT_FALSE(placed.intersects(shown)) << Text(placed) << " over the picture at " << Text(shown);
    ExpectClearOfTheButtons(placed, *image, area);
}

// A window that shows more when wider takes the room beside an image window's picture and buttons up to
// the widest width, lower where only that room holds more of it, and no more than that room where it is
// narrower: what it shows beyond scrolls rather than hide part of the picture; one that shows all at its
// size stays at it.
TEST_F(DocumentWindowPlaceTest, AWideDocumentWindowTakesTheRoomBesideThePictureUpToItsWidestWidth) {
    QMdiArea area;
    area.resize(900, 420);
    area.show();
    QMdiSubWindow* image = AddWindowWithButtons(area, QRect(0, 0, 400, 300));
    const QRect shown = ShownIn(area, *AddPicture(*image, QRect(60, 4, 300, 196)));
    QMdiSubWindow* added = AddWindowToPlace(area);
    // The widest room clear of them lies below the picture, right of the foot's last button.
    int buttonsRight = 0;
    for (const QPushButton* button : image->findChildren<QPushButton*>())
        buttonsRight = std::max(buttonsRight, button->mapTo(area.viewport(), QPoint(button->width(), 0)).x());
    const int widestClear = area.viewport()->width() - buttonsRight;
    struct Case {
        const char* name;
        int widest;
        bool whole;
    };
    const Case cases[] = {
        {"no wider", 300, true}, {"within the room", 450, true}, {"wider than the room", 800, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = WideDocumentWindowPlace({300, 150}, c.widest, {200, 100}, area, *added);
        if (c.whole) {
            EXPECT_EQ(placed.size(), QSize(c.widest, 150)) << Text(placed);
        } else {
            EXPECT_GE(placed.width(), widestClear) << Text(placed);
            EXPECT_LE(placed.width(), c.widest) << Text(placed);
            EXPECT_GE(placed.height(), 100) << Text(placed);
        }
        EXPECT_FALSE(placed.intersects(shown)) << Text(placed) << " over the picture at " << Text(shown);
        ExpectClearOfTheButtons(placed, *image, area);
    }
}

// An image view that draws two pictures side by side in panes of its own.
class CTwoPaneView : public QWidget, public IPanedPictures {
public:
    explicit CTwoPaneView(QWidget* parent) : QWidget(parent) {}
    std::vector<QRect> PicturePlaces() const override {
        return {QRect(0, 0, width() / 2, height()), QRect(width() / 2, 0, width() / 2, height())};
    }
};

// The panes of an image window of two, as widgets of their own or as the pictures one view tells,
// placed in it at the left.
std::vector<QRect> AddTwoPanes(QMdiSubWindow& image, bool oneView, int left) {
    std::vector<QRect> panes;
    if (oneView) {
        auto* view = new CTwoPaneView(image.widget());
        view->setObjectName(QStringLiteral("ImageView"));
        view->setGeometry(left, 4, 300, 196);
        view->show();
        for (const QRect& picture : view->PicturePlaces())
            panes.push_back(picture.translated(view->pos()));
    } else {
        for (const int paneLeft : {left, left + 150})
            panes.push_back(AddPicture(image, QRect(paneLeft, 4, 150, 196))->geometry());
    }
    return panes;
}

// Over an image window of two panes, a window leaves the greater part of each pane's picture in sight,
// not only of both together: it never hides one whole while the other stays clear. A wide one is as wide
// over them as that allows; one where the area is too narrow beside them is narrower than its size, down
// to the least, rather than over most of a pane.
TEST_F(DocumentWindowPlaceTest, ADocumentWindowLeavesTheGreaterPartOfEachPaneInSight) {
    struct Case {
        const char* name;
        bool oneView;
        QSize area;
        QSize window;
        int widest;
    };
    const Case cases[] = {{"panes of their own, a wide window", false, {900, 420}, {300, 150}, 800},
                          {"panes of one view, a wide window", true, {900, 420}, {300, 150}, 800},
                          {"panes of their own, a narrow area", false, {560, 300}, {300, 250}, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMdiArea area;
        area.resize(c.area);
        area.show();
        QMdiSubWindow* image = AddWindowWithButtons(area, QRect(0, 0, 400, 300));
        const std::vector<QRect> panes = AddTwoPanes(*image, c.oneView, 60);
        QMdiSubWindow* added = AddWindowToPlace(area);
        const QSize least(200, 100);
        const QRect placed = WideDocumentWindowPlace(c.window, c.widest, least, area, *added);
        EXPECT_GE(placed.width(), least.width()) << Text(placed);
        EXPECT_GE(placed.height(), least.height()) << Text(placed);
        for (const QRect& pane : panes) {
            const QRect shown(image->widget()->mapTo(area.viewport(), pane.topLeft()), pane.size());
            const QRect hidden = placed & shown;
            EXPECT_LT(2 * hidden.width() * hidden.height(), shown.width() * shown.height())
                << Text(placed) << " over the pane at " << Text(shown);
        }
        ExpectClearOfTheButtons(placed, *image, area);
    }
}

// Over an image window that fills an area too low for a window of the least size above its foot's
// buttons, and too narrow beside them, the window lies over the buttons of the left column rather than
// over those of the strip below the picture, by which the person draws what it measures, and leaves the
// picture in sight at no less than its least size.
TEST_F(DocumentWindowPlaceTest, AWindowWithoutRoomClearOfEveryButtonLeavesTheStripBelowThePictureInSight) {
    QMdiArea area;
    area.resize(600, 300);
    area.show();
    QMdiSubWindow* image = AddWindowWithButtons(area, QRect(0, 0, 600, 300));
    // The foot's buttons as an image window's strip below its pictures holds them, from the picture's left
    // edge nearly to the area's right one.
    for (QPushButton* button : image->findChildren<QPushButton*>())
        if (button->y() > 200)
            delete button;
    auto* strip = new QWidget(image->widget());
    strip->setObjectName(QStringLiteral("BottomButtons"));
    strip->setGeometry(60, 204, 500, 52);
    for (int column = 0; column < 10; ++column)
        (new QPushButton(strip))->setGeometry(50 * column, 0, 48, 48);
    strip->show();
    const QRect shown = ShownIn(area, *AddPicture(*image, QRect(60, 4, 300, 196)));
    image->showMaximized();
    QMdiSubWindow* added = AddWindowToPlace(area);
    const QSize least(50, 250);
    const QRect placed = DocumentWindowPlace({300, 290}, least, area, *added);
    EXPECT_GE(placed.width(), least.width()) << Text(placed);
    EXPECT_GE(placed.height(), least.height()) << Text(placed);
    for (const QPushButton* button : strip->findChildren<QPushButton*>()) {
        const QRect at = ShownIn(area, *button);
        EXPECT_FALSE(placed.intersects(at)) << Text(placed) << " over " << Text(at);
    }
    const QRect hidden = placed & shown;
    EXPECT_LT(2 * hidden.width() * hidden.height(), shown.width() * shown.height())
        << Text(placed) << " over the picture at " << Text(shown);
}

// Over an image window that fills an area too narrow beside its picture and LUT strip and too low below
// them, a new window leaves the LUT strip whole in sight as it does the buttons, at its size over more of
// the picture, though a place over the strip hid less of it.
TEST_F(DocumentWindowPlaceTest, AWindowOverThePictureLeavesItsLUTStripInSight) {
    QMdiArea area;
    area.resize(600, 300);
    area.show();
    QMdiSubWindow* image = AddWindowWithButtons(area, QRect(0, 0, 600, 300));
    const QRect picture = ShownIn(area, *AddPicture(*image, QRect(60, 4, 400, 196)));
    auto* lut = new QWidget(image->widget());
    lut->setObjectName(QStringLiteral("LUTStrip"));
    lut->setGeometry(470, 4, 40, 196);
    lut->show();
    image->showMaximized();
    QMdiSubWindow* added = AddWindowToPlace(area);
    const QSize least(200, 100);
    const QSize window(300, 150);
    const QRect placed = DocumentWindowPlace(window, least, area, *added);
    EXPECT_EQ(placed.size(), window) << Text(placed);
    const QRect strip = ShownIn(area, *lut);
    EXPECT_FALSE(placed.intersects(strip)) << Text(placed) << " over the LUT strip at " << Text(strip);
    const QRect hidden = placed & picture;
    EXPECT_LT(2 * hidden.width() * hidden.height(), picture.width() * picture.height())
        << Text(placed) << " over the picture at " << Text(picture);
    ExpectClearOfTheButtons(placed, *image, area);
}

// A window that keeps its size leaves the widgets it is given in sight before the other buttons, though a
// place over them covered the fewest buttons, and reaches out of the area rather than shrink.
TEST_F(DocumentWindowPlaceTest, AWindowOfItsOwnSizeLeavesTheWidgetsGivenInSightFirst) {
    QMdiArea area;
    area.resize(500, 300);
    area.show();
    QMdiSubWindow* image = AddWindowWithButtons(area, QRect(0, 0, 500, 300));
    auto* kept = new QPushButton(image->widget());
    kept->setGeometry(440, 204, 48, 48);
    kept->show();
    image->showMaximized();
    QMdiSubWindow* added = AddWindowToPlace(area);
    const QSize window(300, 400);
    const QRect at = ShownIn(area, *kept);
    const QRect placed(DocumentWindowCorner(window, area, *added, {kept}), window);
    EXPECT_FALSE(placed.intersects(at)) << Text(placed) << " over " << Text(at);
    const QRect unkept(DocumentWindowCorner(window, area, *added, {}), window);
    EXPECT_TRUE(unkept.intersects(at)) << Text(unkept);
}

using OpenPanelsTest = platform::testing::WidgetsTest;

// A panel opens clear of the Close of a panel open before it, also of one whose descriptor the workspace
// lists nowhere: a command that keeps its panel makes the descriptor before the workspace exists.
TEST_F(OpenPanelsTest, ASecondPanelOpensClearOfTheCloseOfAPanelNoWorkspaceLists) {
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    main.setGeometry(0, 0, 700, 500);
    main.show();
    CDescriptorPanelView first(QStringLiteral("First"), QSize(200, 250));
    ASSERT_TRUE(first.CreateWindows(&main));
    auto* close = new QPushButton(QStringLiteral("Close"), first.GetView());
    close->setGeometry(140, 190, 48, 48);
    first.ShowFrame(true);
    const QRect closeOnScreen(close->mapToGlobal(QPoint(0, 0)), close->size());
    const QRect second(PanelCornerInMainWindow(QSize(250, 250), main), QSize(250, 250));
    EXPECT_FALSE(second.intersects(closeOnScreen))
        << Text(second) << " over Close at " << Text(closeOnScreen);
}

// A tool window leaves the main window's status bar in sight: whole where a place of its size does, else
// as large a part of it as a place clear of the bar holds, no smaller than its least size.
TEST_F(OpenPanelsTest, AToolWindowLeavesTheStatusBarInSightSmallerWhereItMust) {
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    main.statusBar()->showMessage(QStringLiteral("Ready"));
    const QRect screen = main.screen()->availableGeometry();
    main.setGeometry(screen);
    main.show();
    QApplication::processEvents();
    const QStatusBar& bar = *main.statusBar();
    const QRect status(bar.mapToGlobal(QPoint(0, 0)), bar.size());
    ASSERT_FALSE(status.isEmpty());
    const QSize small(200, 150), least(100, 100);
    const QRect placedSmall = ToolWindowPlace(QRect(screen.topLeft(), small), least, main, {});
    EXPECT_EQ(placedSmall.size(), small);
    EXPECT_FALSE(placedSmall.intersects(status)) << Text(placedSmall) << " over " << Text(status);
    const QSize high(200, screen.height());
    const QRect placedHigh = ToolWindowPlace(QRect(screen.topLeft(), high), least, main, {});
    EXPECT_FALSE(placedHigh.intersects(status)) << Text(placedHigh) << " over " << Text(status);
    EXPECT_EQ(placedHigh.width(), high.width());
    EXPECT_EQ(placedHigh.bottom() + 1, status.top()) << Text(placedHigh);
    EXPECT_GE(placedHigh.height(), high.height() / 2) << Text(placedHigh);
}

} // namespace
