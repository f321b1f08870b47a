#include "shell/app/UiDriver.h"

#include "controls/Button.h"
#include "foundation/gui/ControlId.h"
#include "platform/testing/QtTestApp.h"
#include "shell/app/tests/UiDriverClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using quorvel_testing::DriverAnswer;
using quorvel_testing::UiDriverClient;

// A main window whose File menu opens a modal dialog with a text box, holds a disabled entry and a
// sub-menu whose entry renames the window.
class UiDriverTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        m_window = std::make_unique<QMainWindow>();
        m_window->setWindowTitle("Main");
        QMenu* file = m_window->menuBar()->addMenu("&File");
        QAction* ask = file->addAction("&Ask...");
        ask->setShortcut(QKeySequence("Ctrl+K"));
        QObject::connect(ask, &QAction::triggered, [this] { Ask(); });
        file->addAction("Disabled")->setEnabled(false);
        QMenu* more = file->addMenu("More");
        QObject::connect(more->addAction("Deep"), &QAction::triggered,
                         [this] { m_window->setWindowTitle("Main: deep"); });
        // Two fields without a text of their own, told apart by their control ids.
        auto* fields = new QWidget(m_window.get());
        auto* layout = new QVBoxLayout(fields);
        for (const UINT id : {kFirstField, kSecondField}) {
            auto* field = new QLineEdit(fields);
            SetDlgCtrlID(*field, id);
            layout->addWidget(field);
        }
        m_window->setCentralWidget(fields);
        m_window->resize(300, 200);
        m_window->show();
    }
    void TearDown() override {
        m_window.reset();
        WidgetsTest::TearDown();
    }

    // Runs the script against the driver from a thread of its own while the GUI thread's loop runs.
    static void Drive(const std::function<void(UiDriverClient&)>& script) {
        UiDriverClient client;
        CUiDriver driver(dup(client.ProgramsEnd()));
        client.CloseProgramsEnd();
        std::atomic<bool> done = false;
        std::thread thread([&] {
            script(client);
            done = true;
        });
        while (!done)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        thread.join();
    }

    void Ask() {
        QDialog dialog(m_window.get());
        dialog.setWindowTitle("Ask");
        auto* box = new QLineEdit(&dialog);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(box);
        layout->addWidget(buttons);
        box->setFocus();
        m_answers.push_back(dialog.exec() == QDialog::Accepted ? box->text() : QString("(cancelled)"));
    }

    static constexpr UINT kFirstField = 11, kSecondField = 12;
    std::unique_ptr<QMainWindow> m_window;
    std::vector<QString> m_answers;
};

TEST_F(UiDriverTest, MenusAndAModalDialogAreOperatedAsAPersonOperatesThem) {
    Drive([](UiDriverClient& driver) {
        const DriverAnswer shown = driver.Wait("QMainWindow", "Main", 5s);
        EXPECT_EQ(shown.fields, (std::vector<std::string>{"QMainWindow", "Main"})) << shown;
        // A sub-menu opens from its entry; its entry's action runs.
        EXPECT_TRUE(driver.Menu("QMainWindow", "Main", "File/More/Deep"));
        EXPECT_TRUE(driver.Wait("QMainWindow", "Main: deep", 5s));

        // The answer comes while the dialog the entry opened waits for input.
        EXPECT_TRUE(driver.Menu("QMainWindow", "Main", "File/Ask..."));
        EXPECT_TRUE(driver.Wait("QDialog", "Ask", 5s));
        EXPECT_TRUE(driver.Type("typed, with ünïcode"));
        const DriverAnswer typed = driver.Text("QDialog", "Ask", "QLineEdit");
        EXPECT_EQ(typed.fields, (std::vector<std::string>{"typed, with ünïcode"})) << typed;
        EXPECT_TRUE(driver.Key({"Return"}));
        EXPECT_TRUE(driver.Gone("QDialog", "Ask", 5s));

        // A shortcut reaches the main window, a button click the dialog.
        EXPECT_TRUE(driver.Key({"Ctrl+K"}));
        EXPECT_TRUE(driver.Wait("QDialog", "Ask", 5s));
        EXPECT_TRUE(driver.Click("QDialog", "Ask", "QPushButton:Cancel"));
        EXPECT_TRUE(driver.Gone("QDialog", "Ask", 5s));
    });
    EXPECT_EQ(m_answers, (std::vector<QString>{"typed, with ünïcode", "(cancelled)"}));
}

// Keeps where the mouse was pressed, dragged with the left button held, and released.
class MouseTrail : public QWidget {
public:
    explicit MouseTrail(QWidget* parent) : QWidget(parent) {
        setObjectName("trail");
        setMouseTracking(true);
    }
    // The moves with the left button held, and those with none.
    std::vector<QPoint> presses, moves, releases, hovers;

protected:
    void mousePressEvent(QMouseEvent* event) override { presses.push_back(event->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton)
            moves.push_back(event->position().toPoint());
        else if (event->buttons() == Qt::NoButton)
            hovers.push_back(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* event) override { releases.push_back(event->position().toPoint()); }
};

TEST_F(UiDriverTest, AClickLandsAtTheGivenPointAndADragMovesWithTheButtonHeld) {
    auto* trail = new MouseTrail(m_window.get());
    trail->setGeometry(10, 60, 201, 121);
    trail->show();
    const int right = trail->width() - 1, bottom = trail->height() - 1;
    Drive([](UiDriverClient& driver) {
        EXPECT_TRUE(driver.ClickAt("QMainWindow", "Main", "#trail", 0.25, 0.5));
        EXPECT_TRUE(driver.Drag("QMainWindow", "Main", "#trail", 0, 0, 1, 1));
        const DriverAnswer outside = driver.ClickAt("QMainWindow", "Main", "#trail", 1.5, 0);
        EXPECT_NE(outside.error.find("no point"), std::string::npos) << outside;
        const DriverAnswer incomplete = driver.Ask({"drag", "QMainWindow", "Main", "#trail", "0", "0"}, 10s);
        EXPECT_NE(incomplete.error.find("no points"), std::string::npos) << incomplete;
    });
    ASSERT_EQ(trail->presses.size(), 2u);
    EXPECT_EQ(trail->presses[0], QPoint(right / 4, bottom / 2));
    EXPECT_EQ(trail->presses[1], QPoint(0, 0));
    ASSERT_FALSE(trail->moves.empty());
    EXPECT_EQ(trail->moves.back(), QPoint(right, bottom));
    // The moves go from the start to the end, never back.
    EXPECT_TRUE(std::is_sorted(trail->moves.begin(), trail->moves.end(),
                               [](QPoint a, QPoint b) { return a.x() < b.x(); }));
    EXPECT_EQ(trail->releases.back(), QPoint(right, bottom));
}

TEST_F(UiDriverTest, AHoverRestsTheMouseAtTheGivenPointWithNoButtonHeld) {
    auto* trail = new MouseTrail(m_window.get());
    trail->setGeometry(10, 60, 201, 121);
    trail->show();
    Drive([](UiDriverClient& driver) {
        EXPECT_TRUE(driver.HoverAt("QMainWindow", "Main", "#trail", 0.25, 0.5));
        const DriverAnswer outside = driver.HoverAt("QMainWindow", "Main", "#trail", 0.5, 2);
        EXPECT_NE(outside.error.find("no point"), std::string::npos) << outside;
    });
    ASSERT_FALSE(trail->hovers.empty());
    const QPoint point((trail->width() - 1) / 4, (trail->height() - 1) / 2);
    EXPECT_EQ(trail->hovers.back(), point);
    EXPECT_EQ(trail->mapFromGlobal(QCursor::pos()), point);
    EXPECT_TRUE(trail->presses.empty());
}

// Paints itself in the colour it is given, when it is asked to paint.
class Swatch : public QWidget {
public:
    explicit Swatch(QWidget* parent) : QWidget(parent) { setObjectName("swatch"); }
    QColor colour = Qt::red;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
};

// The picture of what the screen shows keeps a widget's last paint where a screenshot paints it afresh:
// a widget that never repainted is seen as it was.
TEST_F(UiDriverTest, TheSeenPictureIsTheScreensAndTheScreenshotIsPaintedAfresh) {
    auto* swatch = new Swatch(m_window.get());
    swatch->setGeometry(10, 60, 40, 30);
    swatch->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    const QString folder = QString::fromStdString(Root().string());
    const auto shown = [](const QString& file) { return QImage(file).pixel(5, 5) & 0xffffff; };
    Drive([&](UiDriverClient& driver) {
        EXPECT_TRUE(driver.Seen("QMainWindow", "Main", "#swatch", (folder + "/before.png").toStdString()));
    });
    EXPECT_EQ(shown(folder + "/before.png"), 0xff0000u);
    swatch->colour = Qt::blue;
    Drive([&](UiDriverClient& driver) {
        EXPECT_TRUE(driver.Seen("QMainWindow", "Main", "#swatch", (folder + "/seen.png").toStdString()));
        EXPECT_TRUE(driver.Screenshot("QMainWindow", "Main", (folder + "/grabbed.png").toStdString()));
        EXPECT_FALSE(driver.Seen("QMainWindow", "Main", "#swatch", "relative.png"));
        EXPECT_FALSE(driver.Seen("QMainWindow", "Main", "#nothing", (folder + "/none.png").toStdString()));
    });
    const QImage seen(folder + "/seen.png");
    EXPECT_EQ(seen.size(), QSize(40, 30));
    EXPECT_EQ(shown(folder + "/seen.png"), 0xff0000u);
    EXPECT_EQ(QImage(folder + "/grabbed.png").pixel(15, 65) & 0xffffff, 0x0000ffu);
}

// A turn of the wheel over a scroll area's content scrolls the area: the content under the point passes
// the turn on to the area, as the window system's turn reaches it.
TEST_F(UiDriverTest, AWheelTurnedOverAScrollAreasContentScrollsIt) {
    auto* area = new QScrollArea(m_window.get());
    area->setObjectName("area");
    area->setGeometry(10, 60, 200, 100);
    auto* content = new QWidget;
    content->setObjectName("content");
    content->resize(180, 1000);
    area->setWidget(content);
    area->show();
    QScrollBar& bar = *area->verticalScrollBar();
    Drive([](UiDriverClient& driver) {
        EXPECT_TRUE(driver.Wheel("QMainWindow", "Main", "#content", 0.5, 0.05, -2));
        const DriverAnswer broken =
            driver.Ask({"wheel", "QMainWindow", "Main", "#area", "0.5", "0.5", "x"}, 10s);
        EXPECT_NE(broken.error.find("no notches"), std::string::npos) << broken;
    });
    EXPECT_GT(bar.value(), 0) << "turned towards the person, the area shows what lies further down";
    const int down = bar.value();
    Drive([](UiDriverClient& driver) {
        EXPECT_TRUE(driver.Wheel("QMainWindow", "Main", "#area", 0.5, 0.5, 1));
    });
    EXPECT_LT(bar.value(), down);
}

// Of two widgets of one name, the click goes to the one it reaches: the first lies under a cover, as an
// image window's buttons lie under the window in front of it.
TEST_F(UiDriverTest, AGreyedOwnerDrawnButtonIsAnsweredAsDisabled) {
    // A visible child push button.
    constexpr DWORD kChildButtonStyle = 0x5200000B;
    auto* button = new CLButton;
    ASSERT_TRUE(button->CreateAtPoint(kChildButtonStyle, 1, 10, 60, CLButton::TypePush, ImageNone,
                                      m_window.get(), 35123));
    button->setObjectName("greyed");
    button->SetEnabled(false);
    button->show();
    Drive([](UiDriverClient& driver) {
        EXPECT_EQ(driver.Enabled("QMainWindow", "Main", "#greyed").Field(0), "0");
    });
    button->SetEnabled(true);
    Drive([](UiDriverClient& driver) {
        EXPECT_EQ(driver.Enabled("QMainWindow", "Main", "#greyed").Field(0), "1");
    });
}

// A latch is read as a person sees it: a check box's tick, an owner-drawn toggle drawn down.
TEST_F(UiDriverTest, TheLatchOfACheckBoxAndOfAnOwnerDrawnToggleFollowsEachClick) {
    constexpr DWORD kChildButtonStyle = 0x5200000B;
    auto* toggle = new CLButton;
    ASSERT_TRUE(toggle->CreateAtPoint(kChildButtonStyle, 1, 10, 60, CLButton::TypeToggle, ImageNone,
                                      m_window.get(), 35036));
    toggle->setObjectName("toggle");
    toggle->SetAutoToggle(true);
    toggle->show();
    auto* box = new QCheckBox("Raw", m_window.get());
    box->setGeometry(80, 60, 80, 24);
    box->show();
    Drive([](UiDriverClient& driver) {
        ASSERT_TRUE(driver.Wait("QMainWindow", "Main", 5s));
        for (const std::string widget : {"#toggle", "QCheckBox:Raw"}) {
            SCOPED_TRACE(widget);
            EXPECT_EQ(driver.Checked("QMainWindow", "Main", widget).Field(0), "0");
            ASSERT_TRUE(driver.Click("QMainWindow", "Main", widget));
            EXPECT_EQ(driver.Checked("QMainWindow", "Main", widget).Field(0), "1");
            ASSERT_TRUE(driver.Click("QMainWindow", "Main", widget));
            EXPECT_EQ(driver.Checked("QMainWindow", "Main", widget).Field(0), "0");
        }
        const DriverAnswer field = driver.Checked("QMainWindow", "Main", "@11");
        EXPECT_FALSE(field.ok);
        EXPECT_NE(field.error.find("has no latch"), std::string::npos) << field;
    });
    // Covered, the toggle shows no latch a person could read.
    auto* cover = new QWidget(m_window.get());
    cover->setGeometry(toggle->geometry().adjusted(-5, -5, 5, 5));
    cover->setAutoFillBackground(true);
    cover->show();
    cover->raise();
    Drive([](UiDriverClient& driver) {
        const DriverAnswer covered = driver.Checked("QMainWindow", "Main", "#toggle");
        EXPECT_FALSE(covered.ok);
        EXPECT_NE(covered.error.find("out of reach"), std::string::npos) << covered;
    });
}

// Boxes alike in a row, and entries of one text in a list, are told apart by their place among them:
// "[n]" counts from 1 in the window's order of its widgets and a list's order of its entries; one beyond
// the last names nothing.
TEST_F(UiDriverTest, TheNthOfWidgetsOrEntriesAlikeIsClickedByItsPlace) {
    std::vector<QCheckBox*> boxes;
    for (int index = 0; index < 3; ++index) {
        boxes.push_back(new QCheckBox("Active", m_window.get()));
        boxes.back()->setGeometry(10 + 60 * index, 60, 55, 24);
        boxes.back()->show();
    }
    auto* list = new QListWidget(m_window.get());
    list->setGeometry(10, 100, 150, 90);
    list->addItems({"Image001", "other", "Image001"});
    list->show();
    Drive([](UiDriverClient& driver) {
        ASSERT_TRUE(driver.Wait("QMainWindow", "Main", 5s));
        EXPECT_TRUE(driver.Click("QMainWindow", "Main", "QCheckBox:Active[3]"));
        EXPECT_TRUE(driver.Click("QMainWindow", "Main", "QCheckBox[2]"));
        EXPECT_FALSE(driver.Click("QMainWindow", "Main", "QCheckBox:Active[4]"));
        EXPECT_TRUE(driver.Click("QMainWindow", "Main", "QListWidget:Image001[2]"));
        EXPECT_FALSE(driver.Click("QMainWindow", "Main", "QListWidget:Image001[3]"));
    });
    EXPECT_FALSE(boxes[0]->isChecked());
    EXPECT_TRUE(boxes[1]->isChecked());
    EXPECT_TRUE(boxes[2]->isChecked());
    EXPECT_EQ(list->currentRow(), 2);
}

TEST_F(UiDriverTest, AClickGoesToTheWidgetOfItsNameThatIsNotCovered) {
    auto* covered = new MouseTrail(m_window.get());
    covered->setGeometry(10, 60, 80, 80);
    auto* cover = new QWidget(m_window.get());
    cover->setGeometry(0, 50, 100, 100);
    auto* open = new MouseTrail(m_window.get());
    open->setGeometry(150, 60, 80, 80);
    for (QWidget* widget : {static_cast<QWidget*>(covered), cover, static_cast<QWidget*>(open)})
        widget->show();
    cover->raise();
    Drive([](UiDriverClient& driver) { EXPECT_TRUE(driver.Click("QMainWindow", "Main", "#trail")); });
    EXPECT_TRUE(covered->presses.empty());
    EXPECT_EQ(open->presses.size(), 1u);
}

// What a click at a point reaches: the widget that lies there, or the one over it.
TEST_F(UiDriverTest, UnderAPointLiesTheWidgetThatAClickThereReaches) {
    auto* covered = new QLabel("covered", m_window.get());
    covered->setGeometry(10, 60, 80, 80);
    auto* cover = new QWidget(m_window.get());
    cover->setObjectName("cover");
    cover->setGeometry(0, 50, 60, 100);
    for (QWidget* widget : {static_cast<QWidget*>(covered), cover})
        widget->show();
    cover->raise();
    Drive([](UiDriverClient& driver) {
        EXPECT_EQ(driver.Under("QMainWindow", "Main", "QLabel:covered").fields,
                  std::vector<std::string>({"QWidget", "cover", "", ""}));
        EXPECT_EQ(driver.Under("QMainWindow", "Main", "QLabel:covered", std::pair{0.9, 0.5}).fields,
                  std::vector<std::string>({"QLabel", "", "covered", ""}));
        EXPECT_FALSE(driver.Under("QMainWindow", "Main", "QLabel:covered", std::pair{1.5, 0.5}));
    });
}

// Of two document windows, the one activated last is in front; a widget outside any is in front too.
TEST_F(UiDriverTest, TheWindowInFrontIsTheDocumentWindowActivatedLast) {
    auto* area = new QMdiArea;
    m_window->setCentralWidget(area);
    for (const char* name : {"first", "second"}) {
        auto* content = new QLabel(name);
        content->setObjectName(name);
        area->addSubWindow(content)->show();
    }
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    area->setActiveSubWindow(windows.front());
    Drive([](UiDriverClient& driver) {
        EXPECT_EQ(driver.Front("QMainWindow", "Main", "#first").Field(0), "1");
        EXPECT_EQ(driver.Front("QMainWindow", "Main", "#second").Field(0), "0");
        EXPECT_EQ(driver.Front("QMainWindow", "Main", "QMenuBar").Field(0), "1");
    });
    area->setActiveSubWindow(windows.back());
    Drive([](UiDriverClient& driver) {
        EXPECT_EQ(driver.Front("QMainWindow", "Main", "#first").Field(0), "0");
        EXPECT_EQ(driver.Front("QMainWindow", "Main", "#second").Field(0), "1");
    });
}

// What a click reaches names the document window it lies in, so that one lying over another window's
// part is told from that window's own.
TEST_F(UiDriverTest, UnderAPointLiesTheDocumentWindowThatAClickThereReaches) {
    auto* area = new QMdiArea;
    m_window->setCentralWidget(area);
    auto* content = new QLabel("inside");
    content->setObjectName("inside");
    QMdiSubWindow* window = area->addSubWindow(content);
    window->setWindowTitle("Document");
    window->setGeometry(0, 0, 150, 100);
    window->show();
    Drive([](UiDriverClient& driver) {
        EXPECT_EQ(driver.Under("QMainWindow", "Main", "#inside").Field(3), "Document");
        EXPECT_EQ(driver.Under("QMainWindow", "Main", "QMenuBar").Field(3), "");
    });
}

TEST_F(UiDriverTest, ADragEndsInAnotherWindowAndFractionsOfAListItemLieInTheItem) {
    auto* trail = new MouseTrail(m_window.get());
    trail->setGeometry(10, 60, 201, 121);
    trail->show();
    QWidget other;
    other.setWindowTitle("Other");
    auto* goal = new QWidget(&other);
    goal->setObjectName("goal");
    goal->setGeometry(20, 30, 41, 21);
    auto* list = new QListWidget(&other);
    list->setGeometry(100, 10, 150, 120);
    list->addItems({"first", "second", "third"});
    other.setGeometry(m_window->geometry().translated(m_window->width() + 50, 0));
    other.show();
    Drive([](UiDriverClient& driver) {
        ASSERT_TRUE(driver.Wait("QWidget", "Other", 5s));
        EXPECT_TRUE(
            driver.DragTo("QMainWindow", "Main", "#trail", 0.5, 0.5, "QWidget", "Other", "#goal", 1, 1));
        const DriverAnswer nowhere =
            driver.DragTo("QMainWindow", "Main", "#trail", 0.5, 0.5, "QWidget", "Other", "#none", 1, 1);
        EXPECT_NE(nowhere.error.find("no '#none'"), std::string::npos) << nowhere;
        EXPECT_TRUE(driver.ClickAt("QWidget", "Other", "QListWidget:second", 0.1, 0.9));
    });
    // The release reaches the widget where the button went down, at the other window's point.
    ASSERT_FALSE(trail->releases.empty());
    EXPECT_EQ(trail->mapToGlobal(trail->releases.back()), goal->mapToGlobal(QPoint(40, 20)));
    // At the fractions of the viewport the click would miss every item.
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), "second");
}

// Moves itself with the mouse while the left button is held, as a window's title bar moves its window.
class DraggedByTheMouse : public QWidget {
public:
    explicit DraggedByTheMouse(QWidget* parent) : QWidget(parent) { setObjectName("dragged"); }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_grabbed = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton)
            move(pos() + event->position().toPoint() - m_grabbed);
    }

private:
    QPoint m_grabbed;
};

TEST_F(UiDriverTest, AWidgetThatMovesWithTheDragEndsWhereTheMouseIsReleased) {
    auto* dragged = new DraggedByTheMouse(m_window.get());
    dragged->setGeometry(10, 60, 40, 20);
    auto* goal = new QWidget(m_window.get());
    goal->setObjectName("goal");
    goal->setGeometry(150, 100, 101, 41);
    for (QWidget* widget : {static_cast<QWidget*>(goal), static_cast<QWidget*>(dragged)})
        widget->show();
    dragged->raise();
    Drive([](UiDriverClient& driver) {
        EXPECT_TRUE(
            driver.DragTo("QMainWindow", "Main", "#dragged", 0, 0, "QMainWindow", "Main", "#goal", 1, 1));
    });
    // The point grabbed lies under the release: the widget moving under the mouse did not carry it on.
    EXPECT_EQ(dragged->pos(), goal->geometry().bottomRight());
}

// A widget that reaches out of the widget it lies in is in sight only inside it, as an image window that
// stands out of the document area.
TEST_F(UiDriverTest, AWidgetsPlaceGivesThePartOfItInSight) {
    auto* area = new QWidget(m_window.get());
    area->setGeometry(10, 60, 200, 100);
    auto* across = new MouseTrail(area);
    across->setGeometry(-50, 20, 100, 30);
    auto* beyond = new QWidget(area);
    beyond->setObjectName("beyond");
    beyond->setGeometry(250, 20, 40, 30);
    for (QWidget* widget : {area, static_cast<QWidget*>(across), beyond})
        widget->show();
    Drive([](UiDriverClient& driver) {
        const std::optional<quorvel_testing::WidgetPlace> place =
            driver.Place("QMainWindow", "Main", "#trail");
        ASSERT_TRUE(place);
        EXPECT_EQ(std::vector<int>({place->whole.x, place->whole.y, place->whole.width, place->whole.height}),
                  std::vector<int>({-40, 80, 100, 30}));
        EXPECT_EQ(std::vector<int>({place->shown.x, place->shown.y, place->shown.width, place->shown.height}),
                  std::vector<int>({10, 80, 50, 30}));
        EXPECT_FALSE(place->WhollyInSight());
        // Its middle, at x = -40 + 49, lies just left of the part in sight.
        EXPECT_FALSE(place->MiddleInSight());
        const std::optional<quorvel_testing::WidgetPlace> out =
            driver.Place("QMainWindow", "Main", "#beyond");
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->shown.Empty());
        EXPECT_FALSE(out->MiddleInSight());
        const std::optional<quorvel_testing::WidgetPlace> menu =
            driver.Place("QMainWindow", "Main", "QMenuBar");
        EXPECT_TRUE(menu->WhollyInSight());
        EXPECT_TRUE(menu->MiddleInSight());
    });
}

TEST_F(UiDriverTest, AFieldWithoutATextOfItsOwnIsNamedByItsControlId) {
    Drive([](UiDriverClient& driver) {
        ASSERT_TRUE(driver.Wait("QMainWindow", "Main", 5s));
        ASSERT_TRUE(driver.Click("QMainWindow", "Main", "@12"));
        ASSERT_TRUE(driver.Type("second"));
        EXPECT_EQ(driver.Text("QMainWindow", "Main", "@12").fields, std::vector<std::string>{"second"});
        EXPECT_EQ(driver.Text("QMainWindow", "Main", "@11").fields, std::vector<std::string>{""});
        EXPECT_FALSE(driver.Click("QMainWindow", "Main", "@13"));
        EXPECT_FALSE(driver.Click("QMainWindow", "Main", "@none"));
    });
}

TEST_F(UiDriverTest, WhatCannotBeDoneIsAnsweredWithWhyAndLeavesNoMenuOpen) {
    Drive([](UiDriverClient& driver) {
        const struct {
            std::vector<std::string> command;
            std::string why;
        } cases[] = {
            {{"wait", "QDialog", "Nowhere", "100"}, "no window 'QDialog' titled 'Nowhere' within 100 ms"},
            {{"gone", "QMainWindow", "Main", "100"}, "still shown after 100 ms"},
            {{"wait", "QDialog", "", "soon"}, "no time limit"},
            {{"menu", "QMainWindow", "Main", "File/Disabled"}, "the entry 'Disabled' is disabled"},
            {{"menu", "QMainWindow", "Main", "File/Missing"}, "no entry 'Missing' in the menu"},
            {{"click", "QMainWindow", "Main", "QPushButton:Nothing"}, "no 'QPushButton:Nothing'"},
            {{"click", "QMainWindow", "Main", "QMenuBar:File", "middle"}, "no button 'middle'"},
            {{"key", "NoSuchKey"}, "no key 'NoSuchKey'"},
            {{"screenshot", "QMainWindow", "Main", "relative.png"}, "not absolute"},
            {{"geometry", "QMainWindow", "Main", "#none"}, "no '#none'"},
            {{"text", "QLabel", ""}, "no visible window 'QLabel'"},
            {{"dance"}, "no command 'dance'"},
        };
        for (const auto& c : cases) {
            const DriverAnswer answer = driver.Ask(c.command, 10s);
            EXPECT_FALSE(answer.ok) << c.command.front();
            EXPECT_NE(answer.error.find(c.why), std::string::npos) << answer;
        }
        const DriverAnswer windows = driver.Windows();
        EXPECT_EQ(windows.fields, (std::vector<std::string>{"QMainWindow", "Main", "1"})) << windows;
    });
}

// Every text a window shows comes apart: each tab and item on its own, and a box whose panel paints its
// caption beside it by that caption; a tab is clicked by its text, and then the page's texts are shown.
TEST_F(UiDriverTest, TheTextsOfAWindowListEachTabItemAndPaintedCaptionApart) {
    auto* pages = new QTabWidget(m_window.get());
    auto* first = new QListWidget;
    first->addItems({"Detectors", "Laser"});
    pages->addTab(first, "&Workspace");
    auto* second = new QWidget;
    auto* box = new QCheckBox(second);
    box->setAccessibleName("Raw");
    box->setGeometry(10, 10, 24, 24);
    pages->addTab(second, "Instr. Parameter Settings");
    m_window->setCentralWidget(pages);
    Drive([](UiDriverClient& driver) {
        ASSERT_TRUE(driver.Wait("QMainWindow", "Main", 5s));
        std::vector<std::string> before = driver.Texts("QMainWindow", "Main").fields;
        std::sort(before.begin(), before.end());
        EXPECT_EQ(before, (std::vector<std::string>{"Detectors", "Instr. Parameter Settings", "Laser", "Main",
                                                    "Workspace"}));
        ASSERT_TRUE(driver.Click("QMainWindow", "Main", "QTabBar:Instr. Parameter Settings"));
        const std::vector<std::string> after = driver.Texts("QMainWindow", "Main").fields;
        EXPECT_NE(std::find(after.begin(), after.end(), "Raw"), after.end())
            << ::testing::PrintToString(after);
        EXPECT_EQ(std::find(after.begin(), after.end(), "Laser"), after.end())
            << ::testing::PrintToString(after);
        EXPECT_FALSE(driver.Click("QMainWindow", "Main", "QTabBar:Scan Options"));
    });
}

} // namespace
