/*
 * Exercises the button bars: the strategies that turn a pointer position into a cell, the bar
 * descriptor with its list of buttons, and the window that shows grip, buttons and drag marker.
 * Cells are numbered down the columns, odd in the first row and even in the second, so cell 3
 * heads the second column. The strategy tests run once for each orientation, with points given
 * along and across the bar and exchanged for a vertical one. Others store and load bars through an
 * archive, or compare the screen with a fresh painting after a layout has moved windows. The
 * fixture is the bars' event receiver and collects presses and grips.
 */
#include "workspace/core/ButtonBar.h"
#include "workspace/core/ButtonBarStrategy.h"
#include "workspace/core/ButtonBarWindow.h"
#include "workspace/core/tests/BarButtons.h"

#include "controls/Button.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Along and across the bar; a vertical bar exchanges x and y.
struct SAt {
    int along;
    int across;
};

// A large button covers two columns in both rows: from cell 1 it takes 1, 2, 3 and 4. It must
// therefore start at an odd cell.
std::unique_ptr<CDescriptorControl> Button(DWORD cell, bool large = false) {
    auto button = PoolButton(35010, large ? std::vector<DWORD>{cell, cell + 1, cell + 2, cell + 3}
                                          : std::vector<DWORD>{cell});
    if (large)
        button->SetSizeClass(CDescriptorControl::kLarge);
    return button;
}

// What the screen shows of the widget: its window's backing store over the widget's place, not drawn
// afresh.
QImage Shown(const QWidget& widget) {
    // grabWindow is given the top-level window, so the widget's corner has to be in that window's
    // coordinates.
    const QPoint corner = widget.mapTo(widget.window(), QPoint(0, 0));
    return widget.screen()
        ->grabWindow(widget.window()->winId(), corner.x(), corner.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The widget drawn afresh.
QImage Painted(QWidget& widget) {
    // Brought to the same format as the screen's picture, so that the two can be compared with ==.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts the paintings of a window.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& window) { window.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint event go on to the window; the counter only watches.
        return false;
    }
};

// A shown window holding one bar of each orientation's strategy.
class GridTest : public platform::testing::WidgetsTest, public CButtonBarEvents {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        host = std::make_unique<QWidget>();
        host->setGeometry(100, 100, 400, 400);
        host->show();
        // The covering tests read the screen, which needs the window to be really exposed there.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    void OnButtonPressed(UINT id) override { pressed.push_back(id); }
    void OnGripperPressed(int barId, POINT screen) override { grips.push_back({barId, screen}); }

    // A bar descriptor of the orientation whose window has the depth across (102: two rows, 54: one).
    std::unique_ptr<CDescriptorButtonBar> MakeBar(int orientation, std::initializer_list<DWORD> cells = {},
                                                  bool docked = true) {
        // The id 7 is what the gripper event reports back.
        auto bar = std::make_unique<CDescriptorButtonBar>(7, L"Grid");
        for (DWORD cell : cells)
            bar->AddButtonCopy(*Button(cell));
        // The size is left to the bar, which fits its window to its buttons: an empty horizontal
        // one becomes 81 by 54 in spite of this single pixel.
        bar->SetRect({0, 0, 1, 1});
        // The fixture itself receives the bar's events, so pressed and grips fill up without
        // further wiring.
        bar->CreateBar(host.get(), docked, orientation, this);
        return bar;
    }
    static bool Vertical(const CDescriptorButtonBar& bar) {
        return bar.GetOrientation() == CButtonBar::kVertical;
    }
    // The point in screen coordinates.
    static POINT Screen(const CDescriptorButtonBar& bar, SAt at) {
        // Along 100 and across 25 is client point (100, 25) in a horizontal bar and (25, 100) in a
        // vertical one.
        const QPoint client = Vertical(bar) ? QPoint(at.across, at.along) : QPoint(at.along, at.across);
        const QPoint screen = bar.GetBar()->mapToGlobal(client);
        return {screen.x(), screen.y()};
    }
    // Exchanges the axes of a rectangle for a vertical bar: {0, 0, 200, 54} becomes {0, 0, 54,
    // 200}. A horizontal bar gets it unchanged.
    static RECT Across(const CDescriptorButtonBar& bar, const RECT& rect) {
        return Vertical(bar) ? RECT{rect.top, rect.left, rect.bottom, rect.right} : rect;
    }
    // Keeps the length and changes the depth. The window and the descriptor's rectangle are set
    // together, because the strategy is given both, one through SetBar and the other as an
    // argument.
    static void Deepen(CDescriptorButtonBar& bar, int depth) {
        const QRect g = bar.GetBar()->geometry();
        const RECT rect = Across(bar, RECT{0, 0, Vertical(bar) ? g.height() : g.width(), depth});
        bar.GetBar()->setGeometry(ToQRect(rect));
        bar.SetRect(rect);
    }

    std::unique_ptr<QWidget> host;
    std::vector<UINT> pressed;
    std::vector<std::pair<int, POINT>> grips;
};

class StrategyTest : public GridTest, public ::testing::WithParamInterface<int> {};

TEST_P(StrategyTest, TheInsertCellIsTheFirstFreeOneInThePointersRowAfterTheButtonsPassed) {
    struct Case {
        const char* what;
        std::initializer_list<DWORD> cells;
        int depth;
        SAt at;
        int cell;
    };
    // The second button spans 65 to 113 with its middle at 89, so 100 counts as past it and 70 as
    // before it. A one-row bar uses odd cells only, which makes the cell behind the button at 3
    // number 5. In the last case the pointer is in the first row, so the button at 2 is not
    // counted and 3 is the first free cell.
    const Case cases[] = {
        {"empty two-row bar, lower half", {}, 102, {40, 80}, 2},
        {"empty one-row bar", {}, 54, {40, 30}, 1},
        {"right half of the second button", {1, 3}, 54, {100, 25}, 5},
        {"left half of the second button", {1, 3}, 54, {70, 25}, 3},
        {"a second-row button below the first adds nothing", {1, 2}, 102, {100, 25}, 3},
    };
    for (const Case& c : cases) {
        auto bar = MakeBar(GetParam(), c.cells);
        Deepen(*bar, c.depth);
        CDescriptionButtonBarX x;
        CDescriptionButtonBarY y;
        // Both strategies are created and the reference picks the one for the orientation. The
        // cast gives both branches the base type, without which the conditional expression would
        // not compile.
        CDescriptionButtonBarStrategy& strategy =
            Vertical(*bar) ? static_cast<CDescriptionButtonBarStrategy&>(y) : x;
        // The points are in screen coordinates, so the strategy gets the window they relate to
        // before it is asked.
        strategy.SetBar(bar->GetBar());
        const POINT at = Screen(*bar, c.at);
        EXPECT_EQ(strategy.GetInsertCell(at.x, at.y, bar->GetButtons(), bar->GetRect(), false), c.cell)
            << c.what;
    }
}

TEST_P(StrategyTest, InsertingMovesTheButtonsBehindAndLeavesTheFieldsOfTheHoles) {
    // Inserting at 3 moves the button there to 5.
    auto bar = MakeBar(GetParam(), {1, 3});
    const POINT leftHalf = Screen(*bar, {70, 25});
    // The dropped button says cell 1, but the place comes from the pointer: 70 is in the left half
    // of the button at 3, so the new one takes 3.
    bar->DropButton(leftHalf.x, leftHalf.y, *Button(1));
    EXPECT_EQ(FirstCells(*bar), (std::vector<DWORD>{1, 3, 5}));

    // A small button at 4 goes before the one at 3 and opens a column; cell 3 stays a free field.
    CDescriptionButtonBarX x;
    CDescriptionButtonBarY y;
    CDescriptionButtonBarStrategy& strategy =
        Vertical(*bar) ? static_cast<CDescriptionButtonBarStrategy&>(y) : x;
    ButtonList buttons;
    buttons.push_back(Button(1));
    buttons.push_back(Button(3));
    // The new button goes to position 1 of the list, between the two that are there. Cell 4 is in
    // the second row of the second column, so the button that headed this column moves on to 5.
    strategy.InsertIntoList(1, 4, false, buttons, Button(4));
    std::vector<DWORD> cells;
    for (const auto& button : buttons)
        cells.push_back(button->GetExtraIdAt(0));
    EXPECT_EQ(cells, (std::vector<DWORD>{1, 4, 5}));
    FieldList fields;
    strategy.BuildFields(buttons, fields);
    const RECT three = strategy.CellRect(3, 1);
    const auto field =
        std::find_if(fields.begin(), fields.end(), [&](const CFieldRect& f) { return f == three; });
    ASSERT_NE(field, fields.end());
    // The flag is set for a free field among the buttons and clear for the trailing field checked
    // below.
    EXPECT_TRUE(field->GetFlag());

    // A large button at 1 is followed by the trailing fields of column 2.
    ButtonList large;
    large.push_back(Button(1, true));
    strategy.BuildFields(large, fields);
    // Guards the index below, since size() - 2 would wrap around for a shorter list.
    ASSERT_GE(fields.size(), 2u);
    // The large button fills cells 1 to 4, so the next column offers 5 and 6.
    EXPECT_EQ(fields[fields.size() - 2], strategy.CellRect(5, 1));
    EXPECT_EQ(fields.back(), strategy.CellRect(6, 1));
    EXPECT_FALSE(fields.back().GetFlag());
}

TEST_P(StrategyTest, AOneRowBarNeverHitsTheFreeFieldsOfTheSecondRow) {
    // The cell below the only button is free.
    auto bar = MakeBar(GetParam(), {1});
    CDescriptionButtonBarX x;
    CDescriptionButtonBarY y;
    CDescriptionButtonBarStrategy& strategy =
        Vertical(*bar) ? static_cast<CDescriptionButtonBarStrategy&>(y) : x;
    strategy.SetBar(bar->GetBar());
    // Across 76 is in the second row: beyond the 54 of a one-row bar, within the 102 of a two-row
    // bar.
    const POINT below = Screen(*bar, {39, 76});
    for (const auto& [depth, hit] : {std::pair{54, false}, std::pair{102, true}}) {
        // Only the rectangle passed in changes between the two rounds; window, fields and point
        // stay the same, so the depth alone decides.
        const RECT client = Across(*bar, RECT{0, 0, 200, depth});
        EXPECT_EQ(strategy.IsOverHoleCentre(below.x, below.y, bar->GetFields(), client), hit) << depth;
    }
}

// Runs each StrategyTest for both orientations from the same along and across figures.
INSTANTIATE_TEST_SUITE_P(BothOrientations, StrategyTest,
                         ::testing::Values(CButtonBar::kHorizontal, CButtonBar::kVertical));

class BarDescriptorTest : public GridTest {};

TEST_F(BarDescriptorTest, ABarFitsItsWindowToItsButtons) {
    struct Case {
        const char* what;
        int orientation;
        std::vector<std::pair<DWORD, bool>> buttons;
        QSize size;
    };
    // An empty horizontal bar has a least width of 81, which a single column does not exceed. Two
    // columns end at 113, plus 2 of border. A button in the second row deepens the bar from 54 to
    // 102, while a large one needs 100.
    const Case cases[] = {
        {"empty horizontal", CButtonBar::kHorizontal, {}, {81, 54}},
        {"empty vertical", CButtonBar::kVertical, {}, {62, 84}},
        {"small in the first row", CButtonBar::kHorizontal, {{1, false}, {3, false}}, {113 + 2, 54}},
        {"small in the second row", CButtonBar::kHorizontal, {{2, false}}, {81, 102}},
        {"large", CButtonBar::kHorizontal, {{1, true}}, {115, 100}},
    };
    for (const Case& c : cases) {
        // The bar is created empty and filled afterwards, so the size checked is the one it takes
        // as buttons are added to a living window.
        auto bar = MakeBar(c.orientation);
        for (const auto& [cell, large] : c.buttons)
            bar->AddButtonCopy(*Button(cell, large));
        EXPECT_EQ(bar->GetBar()->size(), c.size) << c.what;
    }
}

TEST_F(BarDescriptorTest, RemovingTheOnlyButtonOfAColumnClosesIt) {
    auto bar = MakeBar(CButtonBar::kHorizontal, {1, 3, 5});
    // A null button is refused with false and changes nothing.
    EXPECT_FALSE(bar->RemoveButton(nullptr));
    // The button at 3 is alone in its column. With it gone the column closes, and the button at 5
    // moves to cell 3 and its place, 65 to 113.
    EXPECT_TRUE(bar->RemoveButton(bar->GetButtons()[1].get()));
    EXPECT_EQ(FirstCells(*bar), (std::vector<DWORD>{1, 3}));
    EXPECT_EQ(bar->GetButtons()[1]->GetRect(), (RECT{65, 2, 113, 50}));
}

TEST_F(BarDescriptorTest, ALargeButtonIsRefusedInTheSecondRowWithAMessageAndOverAHoleSilently) {
    // Takes note of the message boxes, so it has to exist before the first refused drop.
    platform::testing::MessageBoxRecorder boxes;
    auto twoRows = MakeBar(CButtonBar::kHorizontal, {1, 2});
    const POINT lower = Screen(*twoRows, {30, 80});
    twoRows->DropButton(lower.x, lower.y, *Button(1, true));
    EXPECT_EQ(FirstCells(*twoRows), (std::vector<DWORD>{1, 2}));
    // Stops here if no box was shown, as front() on an empty list is undefined.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown().front().text, L"Could not insert button !");
    EXPECT_EQ(boxes.Shown().front().style & MB_ICONWARNING, MB_ICONWARNING);

    // Cell 3 between the buttons at 1 and 5 is a hole.
    auto holed = MakeBar(CButtonBar::kHorizontal, {1, 5});
    // 89 is the middle of cell 3, between the buttons at 1 and 5.
    const POINT hole = Screen(*holed, {89, 25});
    holed->DropButton(hole.x, hole.y, *Button(1, true));
    EXPECT_EQ(FirstCells(*holed), (std::vector<DWORD>{1, 5}));
    // Still the one box from the second-row drop: the refusal over the hole added none.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // A small one fills the hole without moving the others.
    holed->DropButton(hole.x, hole.y, *Button(1));
    EXPECT_EQ(FirstCells(*holed), (std::vector<DWORD>{1, 3, 5}));
}

TEST_F(BarDescriptorTest, AnOnScreenBarStoresItsWindowsRectangleAndUnknownButtonsAreNotRead) {
    auto bar = MakeBar(CButtonBar::kHorizontal, {1});
    // This rectangle must not reach the archive; for a bar on the screen the window's own place is
    // written.
    bar->SetRect({1, 2, 3, 4});
    bar->AddButtonCopy(*PoolButton(35009, {3}));
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        bar->Serialize(archive);
        // Close writes out what the archive still buffers, so the stream's bytes are complete when
        // they are read below.
        archive.Close();
    }
    CDescriptorButtonBar read(0, L"");
    platform::MemoryArchiveStream input(stream.Bytes());
    CArchive archive(input, CArchive::load);
    read.Serialize(archive);
    // The loaded bar has no window, so its rectangle is simply the one that was stored.
    EXPECT_EQ(read.GetRect(), bar->GetScreenRect());
    // The button with id 35009 was written too, but the pool does not know it and it is dropped on
    // loading.
    EXPECT_EQ(CommandIds(read), std::vector<UINT>{35010});

    // A bar of buttons the pool does not know loads empty.
    CDescriptorButtonBar unknown(0, L"");
    unknown.AddButtonCopy(*PoolButton(35009, {1}));
    unknown.AddButtonCopy(*PoolButton(35011, {3}));
    platform::MemoryArchiveStream second;
    {
        CArchive store(second, CArchive::store);
        unknown.Serialize(store);
        store.Close();
    }
    CDescriptorButtonBar empty(0, L"");
    platform::MemoryArchiveStream secondInput(second.Bytes());
    CArchive load(secondInput, CArchive::load);
    empty.Serialize(load);
    EXPECT_TRUE(empty.GetButtons().empty());
}

// An image window with an annotation window over it, both windows of the workspace's window.
class CoveredLayoutTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        image = new QWidget(host.get());
        image->setGeometry(0, 0, 400, 400);
        // Created after the image window with the same parent, so it lies above it. Both belong to
        // the host, which deletes them.
        annotation = new QWidget(host.get());
        QPalette blue = annotation->palette();
        blue.setColor(QPalette::Window, Qt::blue);
        annotation->setPalette(blue);
        // A plain child widget does not fill its background by itself; with this it is solid blue,
        // and anything painted over it shows.
        annotation->setAutoFillBackground(true);
        annotation->setGeometry(0, 0, 400, 400);
        image->show();
        annotation->show();
    }

    // In one turn the annotation window goes aside and the layout moves the window; later the annotation
    // window comes over the moved window alone, and that paints again while the other window does. The
    // screen then shows the annotation window, not the moved window over it.
    void ExpectTheMovedWindowStaysUnderTheAnnotation(const std::function<void()>& layOut, QWidget& moved,
                                                     QWidget& other) {
        // Waits until the screen has caught up, so the test starts from a settled picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*annotation) == Painted(*annotation); }));
        annotation->hide();
        const QPoint before = moved.pos();
        // No events run between the hiding and the layout, so both changes reach the screen
        // together.
        layOut();
        // If the window did not move, the rest would prove nothing.
        ASSERT_NE(moved.pos(), before);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Shown(moved) == Painted(moved) && Shown(other) == Painted(other); }));

        // The moved window may be nested several levels deep, so its corner is mapped to the host,
        // the annotation window's parent, to cover it exactly.
        annotation->setGeometry(QRect(moved.mapTo(host.get(), QPoint(0, 0)), moved.size()));
        annotation->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*annotation) == Painted(*annotation); }));
        // update only schedules a painting while repaint does one at once, so the moved window is
        // already waiting when the other paints. The screen is read right after, before further
        // events could put it right.
        moved.update();
        other.repaint();
        const QImage shown = Shown(*annotation);
        EXPECT_TRUE(shown == Painted(*annotation))
            << QColor(shown.pixel(shown.width() / 2, shown.height() / 2)).name().toStdString();
    }

    QWidget* image = nullptr;
    QWidget* annotation = nullptr;
};

TEST_F(CoveredLayoutTest, AButtonMovedWhenTheOneBeforeItLeavesTheBarStaysUnderAWindowLaidOverIt) {
    CDescriptorButtonBar bar(7, L"Grid");
    for (DWORD cell : {1, 3, 5})
        bar.AddButtonCopy(*Button(cell));
    bar.SetRect({0, 0, 1, 1});
    bar.CreateBar(image, true, CButtonBar::kHorizontal, this);
    // The two windows are looked up before the call, hence before the first button goes, so they
    // are those of the buttons at 3 and 5. Looked up after the removal, the same indices would
    // mean other buttons or none.
    ExpectTheMovedWindowStaysUnderTheAnnotation(
        [&] { ASSERT_TRUE(bar.RemoveButton(bar.GetButtons().front().get())); },
        *bar.GetButtons()[1]->GetWindow(), *bar.GetButtons()[2]->GetWindow());
}

TEST_F(CoveredLayoutTest, ABarMovedWhenTheOneBeforeItLeavesTheStripStaysUnderAWindowLaidOverIt) {
    auto* strip = new QWidget(image);
    strip->setGeometry(0, 0, 400, 120);
    strip->show();
    CButtonBarStrip bars;
    // The host is set before bars are added, so that they can be created in the strip.
    bars.SetHost(strip, this);
    for (int id : {1, 2, 3}) {
        CDescriptorButtonBar bar(id, L"Grid");
        bar.AddButtonCopy(*Button(1));
        // The strip keeps a copy, so the local descriptor may end with each round of the loop.
        bars.AddBarCopy(bar);
    }
    // As with the buttons, the second and third bars are taken before the first leaves, and it is
    // the second one that must have moved and stay covered.
    ExpectTheMovedWindowStaysUnderTheAnnotation([&] { ASSERT_TRUE(bars.GiveUp(*bars.GetBars().front())); },
                                                *bars.GetBars()[1]->GetBar(), *bars.GetBars()[2]->GetBar());
}

class BarWindowTest : public GridTest {
protected:
    void Press(CButtonBar& window, QPoint at) { QTest::mousePress(&window, Qt::LeftButton, {}, at); }
    LRESULT DragOver(CButtonBar& window, QPoint client, WPARAM code = 36192) {
        // The message carries screen coordinates in one value, y in the high word and x in the low
        // one: x 100 and y 200 become 0x00C80064. Each is cut to 16 bits.
        const QPoint screen = window.mapToGlobal(client);
        return SendMessage(&window, CButtonBar::kDragOverMessage, code,
                           LPARAM((DWORD(WORD(screen.y())) << 16) | WORD(screen.x())));
    }
};

TEST_F(BarWindowTest, OnlyAPressInTheGripperAsksToDragTheBarAndAFloatingBarKeepsItsCursor) {
    auto docked = MakeBar(CButtonBar::kHorizontal);
    CButtonBar& window = *docked->GetBar();
    // x 40 is beyond the gripper and must report nothing, while x 5 is on it.
    Press(window, QPoint(40, 20));
    EXPECT_TRUE(grips.empty());
    Press(window, QPoint(5, 20));
    ASSERT_EQ(grips.size(), 1u);
    EXPECT_EQ(grips.front().first, 7);
    const QPoint screen = window.mapToGlobal(QPoint(5, 20));
    EXPECT_EQ(grips.front().second, (POINT{screen.x(), screen.y()}));
    QTest::mouseMove(&window, QPoint(5, 20));
    EXPECT_EQ(window.cursor().shape(), Qt::SizeAllCursor);

    auto floating = MakeBar(CButtonBar::kHorizontal, {}, false);
    CButtonBar& floatingWindow = *floating->GetBar();
    QTest::mouseMove(&floatingWindow, QPoint(5, 20));
    EXPECT_EQ(floatingWindow.cursor().shape(), Qt::ArrowCursor);
    Press(floatingWindow, QPoint(5, 20));
    // Docked or floating, a press in the gripper is reported; only the cursor differs.
    EXPECT_EQ(grips.size(), 2u);
}

TEST_F(BarWindowTest, TheMarkerFollowsTheDragOnlyInEditModeAndRepaintsOnlyWhenItMoves) {
    auto bar = MakeBar(CButtonBar::kHorizontal, {1});
    CButtonBar& window = *bar->GetBar();
    // Outside edit mode the message is answered with 0 and leaves no marker.
    EXPECT_EQ(DragOver(window, QPoint(20, 20)), 0);
    EXPECT_FALSE(window.IsMarkerShown());

    bar->SetEditMode(true);
    // Carries out the paints that edit mode itself asked for before the counter starts.
    QApplication::processEvents();
    PaintCounter paints(window);
    DragOver(window, QPoint(20, 20));
    QApplication::processEvents();
    EXPECT_TRUE(window.IsMarkerShown());
    // The pointer at 20 is in the left half of the first button, so the marker stands before it, 4
    // pixels wide.
    EXPECT_EQ(window.GetMarkerRect(), (RECT{12, 0, 16, 50}));
    const int first = paints.count;
    EXPECT_GE(first, 1);
    // Two pixels on, the pointer is still in the same half and the marker in the same place, so no
    // paint may follow.
    DragOver(window, QPoint(22, 24));
    QApplication::processEvents();
    EXPECT_EQ(paints.count, first);

    // A point left of the window takes the marker away.
    DragOver(window, QPoint(-5, 20));
    EXPECT_FALSE(window.IsMarkerShown());
}

TEST_F(BarWindowTest, ALargeButtonGetsNoMarkerOverAHoleOrInTheSecondRow) {
    // A button in the second row only: the cell above it is a hole.
    auto bar = MakeBar(CButtonBar::kHorizontal, {2});
    const CButtonBar& window = *bar->GetBar();
    // The button at 2 makes the bar two rows deep, so the hole above it is inside the window.
    ASSERT_EQ(window.height(), 102);
    const WPARAM small = 36192, large = CButtonBar::kLargeDrag;
    // A small button over the hole gets a mark in the middle of the free cell, 4 by 20. Over the
    // button below it gets one too, whereas a large button is shown none in either place, matching
    // the drops that are refused.
    EXPECT_EQ(window.MarkerRectAt({39, 25}, small), (RECT{36, 16, 40, 36}));
    EXPECT_TRUE(IsRectEmpty(window.MarkerRectAt({39, 25}, large)));
    EXPECT_FALSE(IsRectEmpty(window.MarkerRectAt({39, 76}, small)));
    EXPECT_TRUE(IsRectEmpty(window.MarkerRectAt({39, 76}, large)));
}

TEST_F(BarWindowTest, BesideASmallButtonTheMarkIsRedAndBesideALargeOneABlackIBeam) {
    for (const bool large : {false, true}) {
        auto bar = MakeBar(CButtonBar::kHorizontal);
        bar->AddButtonCopy(*Button(1, large));
        bar->SetEditMode(true);
        CButtonBar& window = *bar->GetBar();
        DragOver(window, QPoint(20, 20));
        // grab paints the window afresh, so no events need to run after the drag message.
        const QImage picture = window.grab().toImage();
        // The marker covers x 12 to 15 before the first button, so 13 is within it, whereas the 6
        // sampled below lies to its left.
        const QColor marker = picture.pixelColor(13, 30);
        EXPECT_EQ(marker, large ? QColor(Qt::black) : QColor(Qt::red)) << large;
        // The red mark's stubs reach out along the bar; the I-beam's bar is two pixels thick.
        EXPECT_EQ(picture.pixelColor(6, 30) == QColor(Qt::red), !large) << large;
    }
}

} // namespace
