// The real program on the simulated instrument, on a display server of the test's own, at the sizes a
// person gives its main window: the image window, the docked panels and the workflow bar as the screen
// shows them. The program's automation only reads what came of it.

#include "automation/core/ScannerInterface.h"
#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QRect>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <tuple>
#include <utility>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

const char* const kInstrumentPanel = "Instrument Parameter Setting";

std::string SizeText(const QRect& rect) {
    return std::to_string(rect.width()) + " x " + std::to_string(rect.height());
}

std::string Text(const QRect& rect) {
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + SizeText(rect);
}

// The program on the screen a person commonly has, its main window at the size it takes at its first
// start (two thirds of the screen: 1120 x 700).
class QuorvelLayoutLaunchTest : public QuorvelOnScreenTest {
protected:
    void Start(const std::string& name, const std::string& screen = "1680x1050x24", int firstWidth = 1120) {
        m_display = std::make_unique<PrivateDisplay>(screen);
        m_program = StartWithAnExperimentOn(*m_display, name);
        ASSERT_TRUE(m_program);
        ASSERT_TRUE(MainWindowWidthIs(firstWidth));
    }
    bool MainWindowWidthIs(int width) {
        return Eventually([&] {
            const std::optional<WidgetPlace> bar = m_driver.Place(kMain, kTitle, "QMenuBar");
            return bar && bar->whole.width == width;
        });
    }
    bool WhollyInSight(const std::string& widget) {
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, widget);
        return place && place->WhollyInSight();
    }
    // Where the screen shows the window whose title holds the text; empty while it shows none.
    QRect OnScreen(const std::string& title) const {
        const std::vector<int> place = m_display->PlaceOfWindowTitled(title);
        return place.size() == 4 ? QRect(place[0], place[1], place[2], place[3]) : QRect();
    }
    // Where the screen shows the widget of the main window, as far as it is in sight.
    QRect OnScreenInMain(const std::string& widget) {
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, widget);
        const QRect main = OnScreen(kTitle);
        return place ? QRect(place->shown.x, place->shown.y, place->shown.width, place->shown.height)
                           .translated(main.topLeft())
                     : QRect();
    }
    // Where the screen shows the workflow bar's modes, left to right, as a person presses them: each a
    // quarter of the bar, whose arrows leave a margin of 5 px along its top and bottom edges.
    std::vector<QRect> ModesOnScreen() {
        const QRect arrows = OnScreenInMain("#WorkflowBar").adjusted(0, 5, 0, -5);
        std::vector<QRect> modes;
        for (int mode = 0; mode < 4 && !arrows.isEmpty(); ++mode)
            modes.push_back(QRect(arrows.left() + mode * arrows.width() / 4, arrows.top(), arrows.width() / 4,
                                  arrows.height()));
        return modes;
    }
    // The names of the command buttons that the main window shows in the widget.
    std::vector<std::string> ButtonsIn(const std::string& widget) {
        const QRect outer = Whole(widget);
        const DriverAnswer widgets = m_driver.Widgets(kMain, kTitle);
        std::vector<std::string> buttons;
        for (size_t field = 1; field + 1 < widgets.fields.size(); field += 3)
            if (const std::string name = "#" + widgets.fields[field];
                name.rfind("#command", 0) == 0 && outer.contains(Whole(name)))
                buttons.push_back(name);
        return buttons;
    }
    // Whether the place leaves every mode of the workflow bar in sight.
    ::testing::AssertionResult ClearOfTheModes(const QRect& placed) {
        const std::vector<QRect> modes = ModesOnScreen();
        if (modes.empty())
            return ::testing::AssertionFailure() << "no workflow bar in sight";
        std::string covered;
        for (size_t mode = 0; mode < modes.size(); ++mode)
            if (placed.intersects(modes[mode]))
                covered += " " + kWorkflowModes[mode] + " at " + Text(modes[mode]);
        if (!covered.empty())
            return ::testing::AssertionFailure() << Text(placed) << " over" << covered;
        return ::testing::AssertionSuccess();
    }
    // Whether the place leaves the overview's tree and the image window's picture and LUT strip, where the
    // screen shows them, in sight.
    ::testing::AssertionResult ClearOfTheTreeAndThePicture(const QRect& placed) {
        const QRect tree = OnScreenInMain("QTreeWidget");
        const QRect picture = OnScreenInMain("#ImageView") | OnScreenInMain("#LUTStrip");
        if (tree.isEmpty() || picture.isEmpty())
            return ::testing::AssertionFailure() << "no tree or picture in sight";
        if (placed.intersects(tree) || placed.intersects(picture))
            return ::testing::AssertionFailure() << Text(placed) << " over the tree at " << Text(tree)
                                                 << " or the picture at " << Text(picture);
        return ::testing::AssertionSuccess();
    }
    // Where the screen shows the panel's buttons, the panel standing at the place.
    std::vector<QRect> ButtonsOnScreen(const std::string& title, const QRect& panel,
                                       const std::vector<std::string>& buttons) {
        std::vector<QRect> places;
        for (const std::string& button : buttons) {
            const std::optional<WidgetPlace> place = m_driver.Place(kPanel, title, button);
            EXPECT_TRUE(place) << title << ": " << button;
            if (place)
                places.push_back(
                    QRect(place->whole.x, place->whole.y, place->whole.width, place->whole.height)
                        .translated(panel.topLeft()));
        }
        return places;
    }
    // Opens the instrument, series scan and time-series panels one after another from the Acquire menu
    // with the image window and the legend shown: each opens whole on the screen, inside the main window
    // where the room below its bars holds it, else clear of the overview's tree and the picture, and none
    // lies over a button of a panel opened before it; as many of the first as the main window has room
    // for beside the overview's tree and the picture lie over no other at all, nor over the workflow
    // bar's modes.
    void OpenTheScanPanelsOneAfterAnother(const std::string& name, size_t besideEachOther) {
        ScanSingle();
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
        ASSERT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, "#HardwareLegend").has_value(); }));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
        struct Panel {
            const char* entry;
            const char* title;
            std::vector<std::string> buttons;
        };
        const Panel panels[] = {
            {"Instrument panel",
             "Instrument Parameter Setting",
             {"#command35006", "#command35034", "#command35026", "#command35033", "#command35074",
              "#command35126", "#command35105", "#command35014", "#command35019", "#command35028",
              "#command35057", "#command35059", "#command35125", "#command35302", "#command35303"}},
            {"Series scan panel...", "Series Scan Overview", {"@35219"}},
            {"Time series...", "T Configuration", {"@35227", "@35224", "@35225"}},
        };
        const QRect screen(0, 0, 1680, 1050);
        struct Opened {
            std::string title;
            QRect frame;
            std::vector<QRect> buttons;
        };
        std::vector<Opened> opened;
        for (const Panel& panel : panels) {
            SCOPED_TRACE(panel.title);
            const QRect placed = OpenPanel(panel.entry, panel.title), main = OnScreen(kTitle);
            const bool roomBeside = opened.size() < besideEachOther;
            if (roomBeside) {
                EXPECT_TRUE(ClearOfTheModes(placed));
            }
            EXPECT_TRUE(screen.contains(placed)) << Text(placed);
            if (placed.height() <= main.bottom() + 1 - OnScreenInMain("QMdiArea").top())
                EXPECT_TRUE(main.contains(placed)) << Text(placed) << " in " << Text(main);
            else
                EXPECT_TRUE(ClearOfTheTreeAndThePicture(placed));
            for (const Opened& before : opened) {
                for (const QRect& button : before.buttons) {
                    EXPECT_FALSE(placed.intersects(button))
                        << Text(placed) << " over a button of " << before.title << " at " << Text(button);
                }
                if (roomBeside) {
                    EXPECT_FALSE(placed.intersects(before.frame))
                        << Text(placed) << " over " << before.title << " at " << Text(before.frame);
                }
            }
            opened.push_back({panel.title, placed, ButtonsOnScreen(panel.title, placed, panel.buttons)});
        }
        Picture(m_driver, kMain, kTitle, name + "-main");
    }
    // Where the main window shows the widget, in its coordinates; empty while it is not there.
    QRect Whole(const std::string& widget) { return WholePlace(m_driver, kMain, kTitle, widget); }
    // Presses the image window's button as a person does and waits for the histogram's table.
    void PressHist() {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35060"));
        ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) > 0; }, 30s))
            << m_driver.Text(kMain, kTitle, "#QuantificationTable");
        ASSERT_TRUE(Eventually([&] { return !Whole("#QuantificationWindow").isEmpty(); }));
    }
    // Opens the instrument panel by its shortcut and waits until the screen shows it.
    QRect OpenTheInstrumentPanel() {
        const char* instrument = "Instrument Parameter Setting";
        QRect placed;
        EXPECT_TRUE(m_driver.Key({"Ctrl+B"}));
        EXPECT_TRUE(m_driver.Wait(kPanel, instrument));
        EXPECT_TRUE(Eventually([&] { return !(placed = OnScreen(instrument)).isEmpty(); }));
        return placed;
    }
    // Opens the FRAP page from the Applications list.
    void OpenTheFrapPage() {
        ASSERT_NO_FATAL_FAILURE(OpenTheWizardPage(m_driver, "FRAP", "QLabel:Prebleach"));
    }
    // Shows the FRAP page, its image window moved beside the page and the workflow bar closed.
    void ShowTheFrapPage() {
        ASSERT_NO_FATAL_FAILURE(OpenTheFrapPage());
        ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
    }
    // The boxes in sight inside the widget that frame none of its texts, fields and buttons in sight: bars
    // a person sees as empty.
    std::vector<std::string> EmptyBoxesIn(const std::string& widget) {
        const QRect within = Whole(widget);
        const auto inSight = [&](const std::string& name) {
            const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, name);
            return place ? QRect(place->shown.x, place->shown.y, place->shown.width, place->shown.height)
                         : QRect();
        };
        std::vector<std::pair<std::string, QRect>> boxes;
        std::vector<QRect> controls;
        std::map<std::string, int> ordinals;
        const DriverAnswer widgets = m_driver.Widgets(kMain, kTitle);
        for (size_t field = 0; field + 2 < widgets.fields.size(); field += 3) {
            const std::string& kind = widgets.fields[field];
            const bool box = kind == "QGroupBox";
            if (!box && kind != "QLabel" && kind != "QCheckBox" && kind != "QLineEdit" &&
                kind != "QPushButton" && kind != "QRadioButton" && kind != "QComboBox")
                continue;
            const std::string name = kind + "[" + std::to_string(++ordinals[kind]) + "]";
            const QRect shown = inSight(name);
            if (shown.isEmpty() || !within.contains(shown))
                continue;
            if (box)
                boxes.push_back({name, shown});
            else
                controls.push_back(shown);
        }
        std::vector<std::string> empty;
        for (const auto& [name, box] : boxes)
            if (std::none_of(controls.begin(), controls.end(),
                             [&box](const QRect& control) { return box.contains(control.center()); }))
                empty.push_back(name + " at " + Describe(box));
        return empty;
    }
    // The room the menu leaves above the workflow bar's modes, as the main window shows them.
    int RoomAboveTheModes() { return Whole("#WorkflowBar").top() - Whole("#MirellMenu").top(); }
    // Shows the Applications page's list of applications, from the workflow bar and the overview's entry.
    void ShowTheApplicationsList() {
        ASSERT_NO_FATAL_FAILURE(quorvel_testing::ShowTheApplicationsList(m_driver));
    }
    // Whether the widget of the main window lies in front where its middle is in sight, so that a click
    // there reaches it.
    bool InReach(const std::string& widget) {
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, widget);
        return place && place->MiddleInSight() &&
               "#" + m_driver.Under(kMain, kTitle, widget).Field(1) == widget;
    }
    // Turns the wheel over the part of the image window's left strip in sight, as a person scrolls the
    // document area.
    bool WheelOverTheLeftStrip(int notches) {
        const std::optional<std::vector<double>> at =
            InSight(m_driver, kMain, kTitle, "#LeftButtons", {0.5, 0.5});
        return at && m_driver.Wheel(kMain, kTitle, "#LeftButtons", (*at)[0], (*at)[1], notches).ok;
    }
    // Scrolls the document area up to its top, then down notch by notch until the button is in reach.
    ::testing::AssertionResult BroughtIntoReach(const std::string& button) {
        if (!WheelOverTheLeftStrip(20))
            return ::testing::AssertionFailure() << "the left strip is out of sight";
        for (int notch = 0; notch < 20 && !InReach(button); ++notch)
            if (!WheelOverTheLeftStrip(-1))
                return ::testing::AssertionFailure() << "the left strip went out of sight";
        if (InReach(button))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << m_driver.Geometry(kMain, kTitle, button) << " under "
                                             << m_driver.Under(kMain, kTitle, button);
    }
    // Every button of the image window's strips can be brought into reach, and the cut-text check run in
    // the program finds none of their texts out of reach.
    void ExpectEveryStripButtonInReach(const std::string& picture) {
        const QRect left = Whole("#LeftButtons"), bottom = Whole("#BottomButtons");
        ASSERT_FALSE(left.isEmpty() || bottom.isEmpty());
        const DriverAnswer widgets = m_driver.Widgets(kMain, kTitle);
        ASSERT_TRUE(widgets) << widgets;
        std::vector<std::string> buttons, texts;
        for (size_t field = 1; field + 1 < widgets.fields.size(); field += 3) {
            const std::string name = "#" + widgets.fields[field];
            if (const QRect place = Whole(name);
                name.rfind("#command", 0) == 0 && (left.contains(place) || bottom.contains(place))) {
                buttons.push_back(name);
                texts.push_back(widgets.fields[field + 1] + " (");
            }
        }
        ASSERT_GE(buttons.size(), 30u) << widgets;
        const DriverAnswer cut = m_driver.Cut(kMain, kTitle);
        ASSERT_TRUE(cut) << cut;
        for (const std::string& text : cut.fields)
            EXPECT_TRUE(std::none_of(texts.begin(), texts.end(),
                                     [&](const std::string& button) { return text.rfind(button, 0) == 0; }))
                << "cut in the strips: " << text;
        for (const std::string& button : buttons)
            EXPECT_TRUE(BroughtIntoReach(button)) << button;
        Picture(m_driver, kMain, kTitle, picture);
    }
    // Where the screen shows the panel's widget; empty while it shows none.
    QRect OnScreenInPanel(const std::string& title, const std::string& widget) {
        const QRect part = WholePlace(m_driver, kPanel, title, widget);
        return part.isEmpty() ? part : part.translated(OnScreen(title).topLeft());
    }
    // Presses the instrument panel's button and waits until the screen shows the panel it opens.
    QRect OpenFromTheInstrumentPanel(const std::string& button, const std::string& title) {
        QRect placed;
        EXPECT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, button)) << button;
        EXPECT_TRUE(m_driver.Wait(kPanel, title)) << title;
        EXPECT_TRUE(Eventually([&] { return !(placed = OnScreen(title)).isEmpty(); })) << title;
        return placed;
    }
    // The instrument panel opened by Ctrl+B, its Phase opens the phase panel, then its Pinh. the pinhole
    // panel, which leaves the phase panel's Close in sight; the instrument panel closed and opened again
    // by Ctrl+B leaves both panels' Close in sight.
    void OpenThePhaseThenThePinholePanelThenTheInstrumentPanelAgain(const std::string& name) {
        ASSERT_FALSE(OpenTheInstrumentPanel().isEmpty());
        const QRect phase = OpenFromTheInstrumentPanel("@35059", "Phase");
        const QRect phaseClose = OnScreenInPanel("Phase", ":Close");
        ASSERT_FALSE(phaseClose.isEmpty());
        const QRect pinhole = OpenFromTheInstrumentPanel("@35014", "Pinhole");
        Picture(m_driver, kMain, kTitle, name + "-pinhole");
        EXPECT_FALSE(pinhole.intersects(phaseClose)) << Text(pinhole) << " over Close of the phase panel at "
                                                     << Text(phaseClose) << " in " << Text(phase);
        const QRect pinholeClose = OnScreenInPanel("Pinhole", ":Close");
        ASSERT_FALSE(pinholeClose.isEmpty());
        ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
        ASSERT_TRUE(m_driver.Gone(kPanel, kInstrumentPanel, 10s));
        const QRect placed = OpenTheInstrumentPanel();
        Picture(m_driver, kMain, kTitle, name + "-instrument-again");
        for (const auto& [panel, close] :
             {std::pair{"phase", phaseClose}, std::pair{"pinhole", pinholeClose}})
            EXPECT_FALSE(placed.intersects(close))
                << Text(placed) << " over Close of the " << panel << " panel at " << Text(close);
    }
    // Opens the panel from the Acquire menu and waits until the screen shows it.
    QRect OpenPanel(const std::string& entry, const std::string& title) {
        EXPECT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/" + entry)) << entry;
        EXPECT_TRUE(m_driver.Wait(kPanel, title)) << title;
        QRect panel;
        EXPECT_TRUE(Eventually([&] { return !(panel = OnScreen(title)).isEmpty(); })) << title;
        return panel;
    }
};

// At the main window's first size, beside the image window, the series panel and the time-series panel
// open inside the main window: their lower buttons lie within it, in sight, and a click reaches them. The
// instrument panel opens inside it too, off the hardware legend.
TEST_F(QuorvelLayoutLaunchTest, PanelsOpenInsideTheMainWindowAtItsFirstSize) {
    Start("panels-first-size");
    ScanSingle();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    struct Panel {
        const char* entry;
        const char* title;
        std::vector<const char*> buttons;
        const char* close;
    };
    for (const Panel& panel :
         {Panel{"Series scan panel...", "Series Scan Overview", {"@35219"}, "@35219"},
          Panel{"Time series...", "T Configuration", {"@35227", "@35224", "@35225"}, "@35225"}}) {
        SCOPED_TRACE(panel.title);
        const QRect main = OnScreen(kTitle), placed = OpenPanel(panel.entry, panel.title);
        Picture(m_driver, kMain, kTitle, std::string("panels-first-size-main-") + panel.title);
        Picture(m_driver, kPanel, panel.title, std::string("panels-first-size-") + panel.title);
        EXPECT_TRUE(main.contains(placed)) << Text(placed) << " in " << Text(main);
        for (const char* button : panel.buttons) {
            const std::optional<WidgetPlace> place = m_driver.Place(kPanel, panel.title, button);
            ASSERT_TRUE(place) << button;
            const QRect onScreen =
                QRect(place->whole.x, place->whole.y, place->whole.width, place->whole.height)
                    .translated(placed.topLeft());
            EXPECT_TRUE(main.contains(onScreen)) << button << " at " << Text(onScreen);
            EXPECT_TRUE(place->WhollyInSight()) << button;
        }
        ASSERT_TRUE(m_driver.Click(kPanel, panel.title, panel.close));
        EXPECT_TRUE(m_driver.Gone(kPanel, panel.title, 10s));
    }
    // With the legend shown, the instrument panel, nearly as high as the main window, finds no place in it
    // that leaves the overview's tree and the picture in sight: it opens whole on the screen beside the
    // main window, over the part of the legend that the person can read again when it closes.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    QRect table;
    ASSERT_TRUE(Eventually([&] { return !(table = OnScreenInMain("QTableWidget")).isEmpty(); }));
    const char* instrument = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    ASSERT_TRUE(m_driver.Wait(kPanel, instrument));
    QRect placed;
    ASSERT_TRUE(Eventually([&] { return !(placed = OnScreen(instrument)).isEmpty(); }));
    EXPECT_TRUE(QRect(0, 0, 1680, 1050).contains(placed)) << Text(placed);
    EXPECT_TRUE(ClearOfTheTreeAndThePicture(placed));
    EXPECT_LT(placed.intersected(table).width(), table.width() / 2)
        << Text(placed) << " over the legend at " << Text(table);
    ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
    EXPECT_TRUE(m_driver.Gone(kPanel, instrument, 10s));
    End();
}

// At the main window's first size File > Save As... and File > Open... open their dialogs centred on the
// main window, wholly inside it.
TEST_F(QuorvelLayoutLaunchTest, FileDialogsOpenCentredInsideTheMainWindowAtItsFirstSize) {
    Start("file-dialogs-first-size");
    ScanSingle();
    const QRect main = OnScreen(kTitle);
    for (const auto& [entry, title] :
         {std::pair{"File/Save As...", "Save As"}, std::pair{"File/Open...", "Open"}}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, entry));
        ASSERT_TRUE(m_driver.Wait("QFileDialog", title));
        QRect placed;
        ASSERT_TRUE(Eventually([&] { return !(placed = OnScreen(title)).isEmpty(); }));
        Picture(m_driver, "QFileDialog", title, std::string("file-dialogs-first-size-") + title);
        EXPECT_TRUE(main.contains(placed)) << Text(placed) << " in " << Text(main);
        EXPECT_LE((placed.center() - main.center()).manhattanLength(), 2)
            << Text(placed) << " centred on " << Text(main);
        ASSERT_TRUE(m_driver.Key({"Escape"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", title));
    }
    End();
}

// At the main window's first size the message box that Print on the main tool bar opens, and the colour
// and font dialogs that the scale bar's window opens, asked for without an owner, come up centred on the
// main window, wholly inside it, as the file dialogs do.
TEST_F(QuorvelLayoutLaunchTest, MessageBoxesAndTheColourAndFontDialogsOpenCentredInsideTheMainWindow) {
    constexpr const char* kScalebar = "Scalebar";
    struct Case {
        std::string opener; // the widget pressed, on the main window or in the scale bar's window
        const char* windowClass;
        const char* title;
        const char* close;
    };
    const Case cases[] = {
        {"#command35043", "QDialog", "Quorvel - Warning", "QPushButton:OK"},
        {"@1093", "QColorDialog", "Select Color", "QPushButton:Cancel"},
        {"@1094", "QFontDialog", "Select Font", "QPushButton:Cancel"},
    };
    Start("boxes-first-size");
    ScanSingle();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35131"));
    ASSERT_TRUE(m_driver.Wait("QWidget", kScalebar, 20s));
    const QRect main = OnScreen(kTitle);
    for (const Case& tried : cases) {
        SCOPED_TRACE(tried.title);
        const bool onMain = tried.opener.starts_with("#");
        ASSERT_TRUE(m_driver.Click(onMain ? kMain : "QWidget", onMain ? kTitle : kScalebar, tried.opener));
        ASSERT_TRUE(m_driver.Wait(tried.windowClass, tried.title, 20s)) << m_driver.Windows();
        QRect placed;
        ASSERT_TRUE(Eventually([&] { return !(placed = OnScreen(tried.title)).isEmpty(); }));
        EXPECT_TRUE(main.contains(placed)) << Text(placed) << " in " << Text(main);
        EXPECT_LE((placed.center() - main.center()).manhattanLength(), 2)
            << Text(placed) << " centred on " << Text(main);
        ASSERT_TRUE(m_driver.Click(tried.windowClass, tried.title, tried.close));
        ASSERT_TRUE(m_driver.Gone(tried.windowClass, tried.title));
    }
    ASSERT_TRUE(m_driver.Click("QWidget", kScalebar, "@2402"));
    ASSERT_TRUE(m_driver.Gone("QWidget", kScalebar, 20s));
    End();
}

// With the main window over the whole screen, the image window and the hardware legend in it, the panels
// open beside them, covering neither.
TEST_F(QuorvelLayoutLaunchTest, PanelsOpenBesideTheImageWindowAndTheLegendWhereThereIsRoom) {
    Start("panels-beside");
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ScanSingle();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, "#HardwareLegend").has_value(); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    for (const auto& [entry, title, close] :
         {std::tuple{"Series scan panel...", "Series Scan Overview", "@35219"},
          std::tuple{"Time series...", "T Configuration", "@35225"}}) {
        SCOPED_TRACE(title);
        const QRect image = OnScreenInMain("QMdiSubWindow"), legend = OnScreenInMain("#HardwareLegend");
        ASSERT_FALSE(image.isEmpty());
        ASSERT_FALSE(legend.isEmpty());
        const QRect placed = OpenPanel(entry, title);
        Picture(m_driver, kMain, kTitle, std::string("panels-beside-main-") + title);
        EXPECT_TRUE(OnScreen(kTitle).contains(placed)) << Text(placed);
        EXPECT_FALSE(placed.intersects(image)) << Text(placed) << " over the image window at " << Text(image);
        EXPECT_FALSE(placed.intersects(legend)) << Text(placed) << " over the legend at " << Text(legend);
        ASSERT_TRUE(m_driver.Click(kPanel, title, close));
        ASSERT_TRUE(m_driver.Gone(kPanel, title, 10s));
    }
    End();
}

// At the main window's first size the three panels cannot all lie side by side: each later one covers
// the earlier ones where it must, but none of their buttons.
TEST_F(QuorvelLayoutLaunchTest, ScanPanelsOpenedOneAfterAnotherLeaveEachOthersButtonsInSightAtTheFirstSize) {
    Start("scan-panels-first-size");
    OpenTheScanPanelsOneAfterAnother("scan-panels-first-size", 0);
    End();
}

// With the main window over the whole screen the instrument and series panels lie beside each other and
// beside the tree and the picture; the time-series panel finds no room left there and covers none of
// their buttons.
TEST_F(QuorvelLayoutLaunchTest, ScanPanelsOpenedOneAfterAnotherLieBesideEachOtherMaximised) {
    Start("scan-panels-maximised");
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    OpenTheScanPanelsOneAfterAnother("scan-panels-maximised", 2);
    End();
}

// With the main window moved so far right and down that the screen shows too little of it for the
// instrument panel, the panel opens whole on the screen beside it rather than over its overview and image
// window.
TEST_F(QuorvelLayoutLaunchTest, APanelTooLargeForTheMainWindowsPartOnTheScreenOpensWholeBesideIt) {
    Start("panel-beside-main");
    ScanSingle();
    ASSERT_EQ(m_display->MoveWindowsTitled(kTitle, 1000, 500), 1);
    QRect main;
    ASSERT_TRUE(Eventually([&] { return (main = OnScreen(kTitle)).topLeft() == QPoint(1000, 500); }));
    const QRect placed = OpenPanel("Instrument panel", "Instrument Parameter Setting");
    EXPECT_TRUE(QRect(0, 0, 1680, 1050).contains(placed)) << Text(placed);
    EXPECT_FALSE(placed.intersects(main)) << Text(placed) << " over the main window at " << Text(main);
    End();
}

// The image window shows its strips, its LUT strip and both channels at the main window's first size;
// narrowed to 800 px beside the hardware legend, the main window keeps the image window in sight whole,
// the legend giving way.
TEST_F(QuorvelLayoutLaunchTest, TheImageWindowFitsTheMainWindowAtItsFirstSizeAndWhenNarrowedBesideTheLegend) {
    Start("window-sizes");
    ScanSingle();
    EXPECT_TRUE(Eventually([&] { return WhollyInSight("QMdiSubWindow"); }, 30s));
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "window-sizes-first"));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] {
        const std::optional<WidgetPlace> edit = m_driver.Place(kMain, kTitle, "QPushButton:Edit");
        return edit && edit->MiddleInSight();
    }));
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 800, 700), 1);
    ASSERT_TRUE(MainWindowWidthIs(800));
    EXPECT_TRUE(Eventually(
        [&] {
            const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
            return area && area->whole.width >= 400 && WhollyInSight("QMdiSubWindow");
        },
        30s))
        << m_driver.Geometry(kMain, kTitle, "QMdiArea") << " "
        << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow");
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "window-sizes-narrow"));
    const std::optional<WidgetPlace> edit = m_driver.Place(kMain, kTitle, "QPushButton:Edit");
    EXPECT_TRUE(edit && edit->MiddleInSight()) << "the legend is out of sight";
    End();
}

// The first Single of a first start, pressed with the display's pointer, draws the scan in the image window
// where the start put it, beside the overview's tree: the window neither moves nor reaches under the tree.
TEST_F(QuorvelLayoutLaunchTest, TheFirstSingleOfAFirstStartLeavesTheImageWindowBesideTheTree) {
    Start("first-single");
    const QRect tree = Whole("QTreeWidget"), window = Whole("QMdiSubWindow");
    ASSERT_FALSE(tree.isEmpty());
    ASSERT_GT(window.left(), tree.right()) << Text(window) << " over the tree at " << Text(tree);
    const QRect single = OnScreenInMain("#command36400");
    ASSERT_FALSE(single.isEmpty());
    ASSERT_TRUE(m_display->ClickAt(single.center().x(), single.center().y()));
    ASSERT_TRUE(Eventually([&] { return ImageCount() >= 1 && ScannerState() == eScanIdle; }, 120s));
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "first-single"));
    EXPECT_EQ(Text(Whole("QMdiSubWindow")), Text(window));
    EXPECT_EQ(Text(Whole("QTreeWidget")), Text(tree));
    End();
}

// The image window gives way while the main window is small, and takes back the place and size it had
// once the main window is large again, through 640 x 480 and back; the annotation sheet, which reaches
// out of the document area, stays where it is.
TEST_F(QuorvelLayoutLaunchTest, DocumentWindowsShrunkWithTheMainWindowTakeBackTheirSizesWhenItGrows) {
    Start("window-regrow");
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 0, 0), 1);
    ASSERT_TRUE(MainWindowWidthIs(1680));
    ScanSingle();
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35066"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, "#AnnotationView").has_value(); }));
    // Either window may be in front, and the order of the driver's matches follows it.
    const auto places = [&] {
        std::vector<std::vector<int>> all;
        for (const char* window : {"QMdiSubWindow[1]", "QMdiSubWindow[2]"})
            if (const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, window))
                all.push_back({place->whole.x, place->whole.y, place->whole.width, place->whole.height});
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<std::vector<int>> given = places();
    ASSERT_EQ(given.size(), 2u);
    Picture(m_driver, kMain, kTitle, "window-regrow-large");

    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 640, 480), 1);
    ASSERT_TRUE(MainWindowWidthIs(640));
    EXPECT_TRUE(Eventually([&] {
        const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, "#ImageView");
        return view && view->whole.x + view->whole.width <= 640;
    })) << m_driver.Geometry(kMain, kTitle, "#ImageView");
    Picture(m_driver, kMain, kTitle, "window-regrow-small");

    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 0, 0), 1);
    ASSERT_TRUE(MainWindowWidthIs(1680));
    EXPECT_TRUE(Eventually([&] { return places() == given; }))
        << ::testing::PrintToString(places()) << " instead of " << ::testing::PrintToString(given);
    Picture(m_driver, kMain, kTitle, "window-regrow-again");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    End();
}

// A chart window opens below the main window's menu and tool bars, over the document area: the
// physiology application's chart, from its Chart View box.
TEST_F(QuorvelLayoutLaunchTest, AChartWindowOpensBelowTheMainWindowsBars) {
    Start("chart-place");
    ScanSingle();
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 3.5 / 4, 0.5));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, std::string(kTree) + ":Applications"));
    ASSERT_TRUE(m_driver.Key({"Right"}));
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Click(kMain, kTitle, std::string(kTree) + ":Physiology").ok; }));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QCheckBox:Chart View").ok; }, 20s));
    ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:Chart View"));
    const char* chart = "Intensity Time Graph";
    ASSERT_TRUE(m_driver.Wait("QWidget", chart));
    const std::vector<int> main = m_display->PlaceOfWindowTitled(kTitle);
    const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
    std::vector<int> place;
    ASSERT_TRUE(Eventually([&] { return (place = m_display->PlaceOfWindowTitled(chart)).size() == 4; }));
    ASSERT_EQ(main.size(), 4u);
    ASSERT_TRUE(area);
    EXPECT_GE(place[1], main[1] + area->whole.y) << "over the menu or tool bars";
    EXPECT_LE(place[1] + place[3], 1050) << "reaches below the screen";
    Picture(m_driver, kMain, kTitle, "chart-place");
    End();
}

// The image window's Hist opens the histogram window inside the document area, beside the image window
// or over it; the Window menu's Histogram brings it in front.
TEST_F(QuorvelLayoutLaunchTest, TheWindowMenuBringsTheHistogramWindowInFrontInsideTheDocumentArea) {
    Start("histogram-front");
    ScanSingle();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35060"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#QuantificationTable").ok; }, 30s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Histogram"));
    EXPECT_TRUE(
        Eventually([&] { return m_driver.Front(kMain, kTitle, "#QuantificationTable").Field(0) == "1"; }));
    for (const char* window : {"QMdiSubWindow[1]", "QMdiSubWindow[2]"}) {
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, window);
        EXPECT_TRUE(place && place->WhollyInSight())
            << window << " " << m_driver.Geometry(kMain, kTitle, window);
    }
    Picture(m_driver, kMain, kTitle, "histogram-front");
    End();
}

// The histogram that the image window's Hist opened in front is in front again when the person comes
// back to View from the Quantify page's own histogram: its charts are in sight, not behind the image
// window.
TEST_F(QuorvelLayoutLaunchTest, TheImageWindowsHistogramIsInFrontAgainWhenViewComesBackFromQuantify) {
    Start("histogram-back-on-view");
    ScanSingle();
    ASSERT_NO_FATAL_FAILURE(PressHist());
    const auto chartsInReach = [&] {
        return InReach("#QuantificationGraph1") && InReach("#QuantificationGraph2");
    };
    ASSERT_TRUE(Eventually(chartsInReach)) << m_driver.Under(kMain, kTitle, "#QuantificationGraph1");
    ASSERT_NO_FATAL_FAILURE(OpenTheQuantifyTool(m_driver, "Histogram"));
    ASSERT_TRUE(ChooseMode(m_driver, 0));
    EXPECT_TRUE(Eventually(chartsInReach, 20s)) << m_driver.Under(kMain, kTitle, "#QuantificationGraph1");
    Picture(m_driver, kMain, kTitle, "histogram-back-on-view");
    End();
}

// Whichever mode a person chooses, the workflow bar stays where it was, so that the next click at a mode
// he saw there reaches it: at the first start and at a later one that lays the window over the whole
// screen from the profile the first wrote, whose status bar reads "Ready" from the start.
TEST_F(QuorvelLayoutLaunchTest, TheWorkflowBarKeepsItsPlaceOnEveryPage) {
    const auto expectTheSamePlaceOnEveryPage = [](UiDriverClient& driver, const std::string& start) {
        const std::optional<WidgetPlace> first = driver.Place(kMain, kTitle, "#WorkflowBar");
        ASSERT_TRUE(first);
        for (const int mode : {1, 2, 3, 0, 3, 1, 0}) {
            SCOPED_TRACE(kWorkflowModes[size_t(mode)]);
            ASSERT_TRUE(ChooseMode(driver, mode));
            const std::optional<WidgetPlace> place = driver.Place(kMain, kTitle, "#WorkflowBar");
            ASSERT_TRUE(place);
            EXPECT_EQ(
                std::vector<int>({place->whole.x, place->whole.y, place->whole.width, place->whole.height}),
                std::vector<int>({first->whole.x, first->whole.y, first->whole.width, first->whole.height}));
            EXPECT_TRUE(place->WhollyInSight());
            Picture(driver, kMain, kTitle, "workflow-bar-" + start + "-" + kWorkflowModes[size_t(mode)]);
        }
    };
    Start("workflow-bar");
    ASSERT_NO_FATAL_FAILURE(expectTheSamePlaceOnEveryPage(m_driver, "first"));
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    Exit(m_driver, *m_program);

    UiDriverClient second;
    m_program = StartAgain("workflow-bar-second", second);
    ASSERT_TRUE(Eventually([&] {
        return m_display->PlaceOfWindowTitled(kTitle) == std::vector<int>{0, 0, 1680, 1050};
    })) << ::testing::PrintToString(m_display->PlaceOfWindowTitled(kTitle));
    const std::vector<std::string> status = second.Text(kMain, kTitle, "QStatusBar").fields;
    EXPECT_NE(std::find(status.begin(), status.end(), "Ready"), status.end())
        << ::testing::PrintToString(status);
    ASSERT_NO_FATAL_FAILURE(expectTheSamePlaceOnEveryPage(second, "second"));
    End();
}

// The Process page's tiles run below the document area: the mouse wheel scrolls the page to the last
// ones, over a tile as over the room beside them.
TEST_F(QuorvelLayoutLaunchTest, TheWheelScrollsTheProcessPageOverATileAndBesideTheTiles) {
    Start("process-page-wheel");
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 1.5 / 4, 0.5));
    const std::string last = ":Visualisation";
    ASSERT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, last).has_value(); }, 10s));
    const std::string first = ":Arithmetics";
    ASSERT_FALSE(m_driver.Place(kMain, kTitle, last)->MiddleInSight());
    // Over a tile.
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, first, 0.5, 0.5, -5));
    EXPECT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, last)->MiddleInSight(); }, 5s));
    EXPECT_FALSE(m_driver.Place(kMain, kTitle, first)->MiddleInSight());
    // Back up over the room right of the last tile, the short last row.
    const std::optional<WidgetPlace> tile = m_driver.Place(kMain, kTitle, last);
    const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, "#ApplicationWindow");
    ASSERT_TRUE(tile && page);
    const auto fraction = [](int at, const WidgetPlace::Box& box) { return double(at - box.x) / box.width; };
    const double right = fraction(tile->whole.x + tile->whole.width * 2, page->whole);
    const double middle = double(tile->whole.y + tile->whole.height / 2 - page->whole.y) / page->whole.height;
    ASSERT_EQ(m_driver.Under(kMain, kTitle, "#ApplicationWindow", std::pair{right, middle}).Field(2), "");
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "#ApplicationWindow", right, middle, 5));
    EXPECT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, first)->MiddleInSight(); }, 5s));
    Picture(m_driver, kMain, kTitle, "process-page-wheel");
    End();
}

// The help opens over the document area, below the main window's menu and tool bars, and Escape in it
// closes it.
TEST_F(QuorvelLayoutLaunchTest, TheHelpOpensOverTheDocumentAreaAndEscapeClosesIt) {
    Start("help-place");
    const std::vector<int> main = m_display->PlaceOfWindowTitled(kTitle);
    ASSERT_EQ(main.size(), 4u);
    const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
    ASSERT_TRUE(area);
    const char* help = "Quorvel Help";
    ASSERT_TRUE(m_driver.Key({"Alt+F10"}));
    ASSERT_TRUE(m_driver.Wait("QWidget", help));
    const std::vector<int> place = m_display->PlaceOfWindowTitled(help);
    ASSERT_EQ(place.size(), 4u);
    EXPECT_GE(place[1], main[1] + area->whole.y) << "over the menu or tool bars";
    EXPECT_LE(place[1] + place[3], 1050) << "reaches below the screen";
    Picture(m_driver, "QWidget", help, "help-place");
    // Without a window manager to give it the focus, a person clicks into it first.
    ASSERT_TRUE(m_driver.Click("QWidget", help, "QTextBrowser"));
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    EXPECT_TRUE(m_driver.Gone("QWidget", help, 10s));
    End();
}

// Help > Tutorials opens the shipped tutorial in the help window, not a message that it is missing.
TEST_F(QuorvelLayoutLaunchTest, HelpTutorialsShowsTheShippedTutorialInTheHelpWindow) {
    Start("help-tutorial");
    const char* help = "Quorvel Help";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Help/Tutorials"));
    ASSERT_TRUE(m_driver.Wait("QWidget", help, 20s)) << m_driver.Windows();
    const DriverAnswer page = m_driver.Text("QWidget", help, "QTextBrowser");
    EXPECT_NE(page.Field(0).find("Tutorial: from a first scan to a measurement"), std::string::npos) << page;
    EXPECT_NE(page.Field(0).find("Take an image."), std::string::npos) << page;
    Picture(m_driver, "QWidget", help, "help-tutorial");
    End();
}

// At the main window's first size on a screen of 1280 x 1024 the overview, the image window and the legend
// fill its width: the instrument panel, opened from the Acquire menu, lies whole on the screen clear of
// the overview's tree and of the image window's picture and LUT strip, so that the person still sees and
// reaches them.
TEST_F(QuorvelLayoutLaunchTest, TheInstrumentPanelOpensClearOfTheTreeAndThePictureAtTheFirstSize) {
    Start("instrument-first-size", "1280x1024x24", 853);
    ScanSingle();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, "#HardwareLegend").has_value(); }));
    const QRect placed = OpenPanel("Instrument panel", "Instrument Parameter Setting");
    Picture(m_driver, kMain, kTitle, "instrument-first-size-main");
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(placed)) << Text(placed);
    EXPECT_TRUE(ClearOfTheTreeAndThePicture(placed));
    End();
}

// With the main window over a screen of 1680 x 1050 there is room below its bars for the instrument panel,
// but none beside the overview's tree and the picture: it lies just above the workflow bar's modes,
// leaving the tree whole in sight and over part of the legend rather than the picture.
TEST_F(QuorvelLayoutLaunchTest, TheInstrumentPanelOpensAboveTheWorkflowBarMaximised) {
    Start("instrument-maximised");
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ScanSingle();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, "#HardwareLegend").has_value(); }));
    const std::vector<QRect> modes = ModesOnScreen();
    const QRect tree = OnScreenInMain("QTreeWidget");
    ASSERT_FALSE(modes.empty());
    ASSERT_FALSE(tree.isEmpty());
    const QRect placed = OpenPanel("Instrument panel", "Instrument Parameter Setting");
    EXPECT_TRUE(OnScreen(kTitle).contains(placed)) << Text(placed);
    EXPECT_EQ(placed.bottom() + 1, modes.front().top()) << Text(placed) << " above " << Text(modes.front());
    EXPECT_FALSE(placed.intersects(tree)) << Text(placed) << " over the tree at " << Text(tree);
    const QRect picture = OnScreenInMain("#ImageView"), hidden = placed & picture;
    EXPECT_LE(qint64(hidden.width()) * hidden.height(), qint64(picture.width()) * picture.height() / 20)
        << Text(placed) << " over the picture at " << Text(picture);
    End();
}

// In a short main window of 800 x 700, its document area as high as the trial's 800 x 600 one left beside
// the workflow bar, the image window fills the area and leaves no room above its lower strips for the
// histogram: the image window's Hist opens it as high as the area, with room for both of its charts and
// for the table's statistics, rather than a sliver clear of the strips.
TEST_F(QuorvelLayoutLaunchTest, TheHistogramWindowOpensWithRoomForItsChartsAndTableInAShortMainWindow) {
    Start("histogram-short");
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 800, 700), 1);
    ASSERT_TRUE(MainWindowWidthIs(800));
    ScanSingle();
    ASSERT_NO_FATAL_FAILURE(PressHist());
    Picture(m_driver, kMain, kTitle, "histogram-short");
    for (const char* pane : {"#QuantificationGraph1", "#QuantificationGraph2", "#QuantificationTable"})
        EXPECT_GE(Whole(pane).height(), 85) << pane << " " << Text(Whole(pane));
    End();
}

// The size a person gives the histogram window comes back when he opens it again after the profile.
TEST_F(QuorvelLayoutLaunchTest, TheHistogramWindowKeepsTheSizeItWasGivenAfterTheProfile) {
    Start("histogram-size");
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ScanSingle();
    ASSERT_NO_FATAL_FAILURE(PressHist());
    const QRect first = Whole("#QuantificationWindow");
    // The window's lower right corner, dragged out to the document area's.
    ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, "#QuantificationWindow", 1.0 - 2.0 / first.width(),
                                1.0 - 2.0 / first.height(), kMain, kTitle, "QMdiArea", 0.99, 0.99));
    QRect given;
    ASSERT_TRUE(Eventually([&] {
        given = Whole("#QuantificationWindow");
        return given.width() > first.width() + 100 && given.height() > first.height() + 50;
    })) << Text(first)
        << " became " << Text(given);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35032"));
    ASSERT_TRUE(Eventually(
        [&] {
            return m_driver.Checked(kMain, kTitle, "#command35032").Field(0) == "1" &&
                   m_driver.Text(kMain, kTitle, "#QuantificationTable").ok;
        },
        30s));
    ASSERT_NO_FATAL_FAILURE(PressHist());
    Picture(m_driver, kMain, kTitle, "histogram-size");
    EXPECT_EQ(Whole("#QuantificationWindow").size(), given.size())
        << Text(Whole("#QuantificationWindow")) << " instead of " << Text(given);
    End();
}

// Sized to the whole screen, without the window manager's maximised state, and the histogram open beside
// the image window, the main window leaves no place on the screen clear of the tree and the picture: the
// panel leaves the tree whole in sight and hides hardly any of the picture.
TEST_F(QuorvelLayoutLaunchTest, TheInstrumentPanelHidesTheLeastOfTheTreeAndThePictureThatTheScreenAllows) {
    Start("instrument-screen-sized");
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 1680, 1050), 1);
    ASSERT_TRUE(MainWindowWidthIs(1680));
    ScanSingle();
    ASSERT_NO_FATAL_FAILURE(PressHist());
    const QRect placed = OpenTheInstrumentPanel();
    Picture(m_driver, kMain, kTitle, "instrument-screen-sized");
    const QRect tree = OnScreenInMain("QTreeWidget"), picture = OnScreenInMain("#ImageView");
    ASSERT_FALSE(tree.isEmpty());
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_TRUE(QRect(0, 0, 1680, 1050).contains(placed)) << Text(placed);
    EXPECT_FALSE(placed.intersects(tree)) << Text(placed) << " over the tree at " << Text(tree);
    const QRect hidden = placed & picture;
    EXPECT_LE(qint64(hidden.width()) * hidden.height(), qint64(picture.width()) * picture.height() / 20)
        << Text(placed) << " over the picture at " << Text(picture);
    End();
}

// The instrument panel, opened and closed at the main window's first size, where it must lie over the
// image window's left and lower strips, opens again after the main window was sized to the whole screen
// at a place of that size: it leaves the image window's Rect in sight, by which the person marks the field
// that its Z.In zooms into, the tree and the workflow bar too, and hides hardly any of the picture. Only a
// panel the person moved opens again where he left it.
TEST_F(QuorvelLayoutLaunchTest, TheInstrumentPanelNeverMovedOpensAgainAtAPlaceOfTheMainWindowsNewSize) {
    Start("instrument-placed-again");
    ScanSingle();
    const char* instrument = "Instrument Parameter Setting";
    const QRect first = OpenTheInstrumentPanel();
    ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, instrument, 10s));
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 1680, 1050), 1);
    ASSERT_TRUE(MainWindowWidthIs(1680));
    const QRect placed = OpenTheInstrumentPanel(), rect = OnScreenInMain("#command35062");
    Picture(m_driver, kMain, kTitle, "instrument-placed-again");
    ASSERT_FALSE(rect.isEmpty());
    EXPECT_FALSE(placed.intersects(rect))
        << Text(placed) << " over Rect at " << Text(rect) << ", first at " << Text(first);
    EXPECT_FALSE(placed.intersects(OnScreenInMain("QTreeWidget")))
        << Text(placed) << " over the tree at " << Text(OnScreenInMain("QTreeWidget"));
    EXPECT_TRUE(ClearOfTheModes(placed));
    const QRect picture = OnScreenInMain("#ImageView"), hidden = placed & picture;
    EXPECT_LE(qint64(hidden.width()) * hidden.height(), qint64(picture.width()) * picture.height() / 20)
        << Text(placed) << " over the picture at " << Text(picture);
    ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, instrument, 10s));
    End();
}

// In a main window as short as 640 x 480 the image window keeps the size its strips need and the document
// area scrolls: every button of both strips can be brought into sight and a click reaches it, in the
// window a scan makes there and in the one that gave way as the main window shrank. The lowest button of
// the left strip takes the click: channel 2 goes off and on.
TEST_F(QuorvelLayoutLaunchTest, EveryStripButtonOfTheImageWindowCanBeBroughtIntoSightInAShortMainWindow) {
    constexpr const char* kSecondChannel = "#command35045";
    Start("short-window");
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 640, 480), 1);
    ASSERT_TRUE(MainWindowWidthIs(640));
    ScanSingle();
    ExpectEveryStripButtonInReach("short-window-scanned");
    ASSERT_TRUE(BroughtIntoReach(kSecondChannel));
    ASSERT_EQ(m_driver.Checked(kMain, kTitle, kSecondChannel).Field(0), "1")
        << m_driver.Checked(kMain, kTitle, kSecondChannel);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSecondChannel));
    EXPECT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, kSecondChannel).Field(0) == "0"; }));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSecondChannel));
    EXPECT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, kSecondChannel).Field(0) == "1"; }));

    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 1120, 700), 1);
    ASSERT_TRUE(MainWindowWidthIs(1120));
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 640, 480), 1);
    ASSERT_TRUE(MainWindowWidthIs(640));
    ExpectEveryStripButtonInReach("short-window-shrunk");
    End();
}

// A person who scrolled the document area of a main window as short as 640 x 480 to the image window's
// lower buttons, then made the main window large again, sees the image window back at the place and size
// it had, whole in the area, and no scroll bar.
TEST_F(QuorvelLayoutLaunchTest,
       AScrolledShortMainWindowGrownAgainGivesTheImageWindowBackItsPlaceWithoutScrollBars) {
    Start("scrolled-regrow");
    ScanSingle();
    const QRect given = Whole("QMdiSubWindow");
    ASSERT_FALSE(given.isEmpty());
    ASSERT_TRUE(DocumentAreaScrollBars(m_driver).empty());
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 640, 480), 1);
    ASSERT_TRUE(MainWindowWidthIs(640));
    ASSERT_TRUE(Eventually([&] { return !DocumentAreaScrollBars(m_driver).empty(); }));
    const QRect fitted = Whole("QMdiSubWindow");
    ASSERT_TRUE(WheelOverTheLeftStrip(-3));
    ASSERT_TRUE(Eventually([&] { return Whole("QMdiSubWindow").top() < fitted.top(); }))
        << Text(Whole("QMdiSubWindow"));
    Picture(m_driver, kMain, kTitle, "scrolled-regrow-small");

    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 1680, 1050), 1);
    ASSERT_TRUE(MainWindowWidthIs(1680));
    EXPECT_TRUE(Eventually([&] {
        return Whole("QMdiSubWindow") == given && DocumentAreaScrollBars(m_driver).empty();
    })) << Text(Whole("QMdiSubWindow"))
        << " instead of " << Text(given) << ", scroll bars " << DocumentAreaScrollBars(m_driver).size();
    EXPECT_TRUE(WhollyInSight("QMdiSubWindow"));
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "scrolled-regrow-large"));
    End();
}

// In a main window as short as 640 x 480 the menu's dock keeps no empty room above the workflow bar's
// modes, on the first page and after the person chose others: the document area takes it. At the first
// size again the menu has the room of its first page back, and on the Applications list the room that
// the list leaves it there.
TEST_F(QuorvelLayoutLaunchTest, TheMenuKeepsNoEmptyRoomAboveTheWorkflowBarInAShortMainWindow) {
    Start("menu-short");
    ScanSingle();
    const QRect first = Whole("#MirellMenu");
    ASSERT_FALSE(first.isEmpty());
    const auto resize = [&](int width, int height) {
        ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, width, height), 1);
        ASSERT_TRUE(MainWindowWidthIs(width));
    };
    const auto expectNoRoomAboveTheModes = [&](const std::string& picture) {
        QRect dock, modes;
        EXPECT_TRUE(Eventually([&] {
            dock = Whole("#MirellMenu");
            modes = Whole("#WorkflowBar");
            return !dock.isEmpty() && !modes.isEmpty() && modes.top() - dock.top() <= 10;
        })) << "the modes at "
            << Text(modes) << " in the dock at " << Text(dock);
        EXPECT_TRUE(WhollyInSight("#WorkflowBar"));
        Picture(m_driver, kMain, kTitle, picture);
    };
    const auto expectTheMenuBack = [&](const QRect& place) {
        EXPECT_TRUE(Eventually([&] { return Whole("#MirellMenu") == place; }))
            << Text(Whole("#MirellMenu")) << " instead of " << Text(place);
    };
    ASSERT_NO_FATAL_FAILURE(resize(640, 480));
    expectNoRoomAboveTheModes("menu-short");
    ASSERT_NO_FATAL_FAILURE(resize(1120, 700));
    expectTheMenuBack(first);

    ASSERT_NO_FATAL_FAILURE(ShowTheApplicationsList());
    ASSERT_TRUE(Eventually([&] { return WhollyInSight("QWidget:Spectrometer"); }));
    const QRect besideTheList = Whole("#MirellMenu");
    ASSERT_NO_FATAL_FAILURE(resize(640, 480));
    for (const int mode : {0, 3}) {
        SCOPED_TRACE(kWorkflowModes[size_t(mode)]);
        ASSERT_TRUE(ChooseMode(m_driver, mode));
        expectNoRoomAboveTheModes("menu-short-" + kWorkflowModes[size_t(mode)]);
    }
    ASSERT_NO_FATAL_FAILURE(resize(1120, 700));
    expectTheMenuBack(besideTheList);
    End();
}

// On the applications' page the overview's tree and the application tree below it share its height, and
// the split between them stays where it is when the person changes the main window's height by a pixel
// and back: where the layout put it, and where the person then dragged the sizer between the trees.
TEST_F(QuorvelLayoutLaunchTest, TheOverviewsSplitStaysWhereItIsWhenTheMainWindowsHeightChangesAndComesBack) {
    Start("overview-split");
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 1680, 1050), 1);
    ASSERT_TRUE(MainWindowWidthIs(1680));
    ScanSingle();
    ASSERT_TRUE(ChooseMode(m_driver, 3));
    ASSERT_TRUE(Eventually([&] { return !m_driver.Place(kMain, kTitle, "#ViewerOptions"); }));
    const auto expectTheTreeKeptAcrossAPixelAndBack = [&](const std::string& picture) {
        const QRect tree = Whole("#ExperimentTree");
        ASSERT_FALSE(tree.isEmpty());
        Picture(m_driver, kMain, kTitle, picture);
        for (const int height : {1049, 1050}) {
            ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 1680, height), 1);
            ASSERT_TRUE(Eventually([&] { return OnScreen(kTitle).height() == height; }));
        }
        EXPECT_TRUE(Eventually([&] { return Whole("#ExperimentTree") == tree; }))
            << Text(Whole("#ExperimentTree")) << " instead of " << Text(tree);
    };
    ASSERT_NO_FATAL_FAILURE(expectTheTreeKeptAcrossAPixelAndBack("overview-split"));

    // The sizer, between the trees, dragged up to the tree's middle.
    const QRect laidOut = Whole("#ExperimentTree"), sizer = Whole("@2");
    ASSERT_EQ(sizer.top(), laidOut.bottom() + 1) << Text(sizer) << " below the tree at " << Text(laidOut);
    ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, "@2", 0.5, 0.5, kMain, kTitle, "#ExperimentTree", 0.5, 0.5));
    ASSERT_TRUE(Eventually([&] { return Whole("#ExperimentTree").height() < laidOut.height() * 3 / 4; }))
        << Text(Whole("#ExperimentTree"));
    EXPECT_EQ(Whole("@2").top(), Whole("#ExperimentTree").bottom() + 1);
    ASSERT_NO_FATAL_FAILURE(expectTheTreeKeptAcrossAPixelAndBack("overview-split-dragged"));
    End();
}

// The instrument panel that a person opens on the Quantify or the Applications page, which keep the
// panels of the View page out of sight, stays in sight while he works in it: its Z.In latches (and, the
// panel's Close having let it go, latches again on the next page), and the panel is still there until its
// own Close closes it.
TEST_F(QuorvelLayoutLaunchTest, TheInstrumentPanelOpenedOnAPageWithoutPanelsStaysInSightWhenItsZInIsPressed) {
    Start("panel-on-page");
    ScanSingle();
    const char* instrument = "Instrument Parameter Setting";
    const char* zoomIn = "#command35074";
    for (const auto& [mode, latched] : {std::pair{2, "1"}, std::pair{3, "1"}}) {
        SCOPED_TRACE(kWorkflowModes[size_t(mode)]);
        ASSERT_TRUE(ChooseMode(m_driver, mode));
        ASSERT_FALSE(OpenTheInstrumentPanel().isEmpty());
        ASSERT_TRUE(m_driver.Click(kPanel, instrument, zoomIn)) << m_driver.Windows();
        EXPECT_TRUE(Eventually([&] {
            return m_driver.Checked(kPanel, instrument, zoomIn).Field(0) == latched;
        })) << m_driver.Checked(kPanel, instrument, zoomIn)
            << " " << m_driver.Windows();
        EXPECT_FALSE(OnScreen(instrument).isEmpty()) << m_driver.Windows();
        Picture(m_driver, kPanel, instrument, "panel-on-page-" + kWorkflowModes[size_t(mode)]);
        ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
        ASSERT_TRUE(m_driver.Gone(kPanel, instrument, 10s));
    }
    End();
}

// The instrument panel left open on View goes out of sight on the Quantify and the Applications page,
// which keep the panels closed. There Ctrl+B, or Acquire > Instrument panel, brings it back in sight,
// the entry ticked while it is; it stays while the person opens and closes the zoom panel from it, and a
// second press closes it, so that View shows none afterwards.
TEST_F(QuorvelLayoutLaunchTest, TheInstrumentPanelLeftOpenOnViewComesBackOnAPageWithoutPanels) {
    Start("panel-back-on-page");
    ScanSingle();
    const char* instrument = "Instrument Parameter Setting";
    const std::string entry = "Instrument panel";
    const auto shortcut = [&] { return m_driver.Key({"Ctrl+B"}).ok; };
    const auto menu = [&] { return m_driver.Menu(kMain, kTitle, "Acquire/" + entry).ok; };
    const auto ticked = [&] { return MenuEntryTicked(m_driver, "Acquire", entry); };
    const struct {
        int page;
        const char* way;
        std::function<bool()> press;
    } cases[] = {
        {2, "Ctrl+B", shortcut},
        {2, "Acquire menu", menu},
        {3, "Ctrl+B", shortcut},
        {3, "Acquire menu", menu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kWorkflowModes[size_t(c.page)] + ", " + c.way);
        ASSERT_TRUE(ChooseMode(m_driver, 0));
        ASSERT_FALSE(OpenTheInstrumentPanel().isEmpty());
        ASSERT_TRUE(ChooseMode(m_driver, c.page));
        ASSERT_TRUE(Eventually([&] { return OnScreen(instrument).isEmpty(); })) << m_driver.Windows();
        EXPECT_EQ(ticked(), "0");
        ASSERT_TRUE(c.press());
        EXPECT_TRUE(Eventually([&] { return !OnScreen(instrument).isEmpty(); })) << m_driver.Windows();
        EXPECT_EQ(ticked(), "1");
        // Its Zoom opens the zoom panel, which the workspace arranges anew, and closes it again.
        ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35033")) << m_driver.Windows();
        ASSERT_TRUE(m_driver.Wait(kPanel, "Zoom"));
        EXPECT_FALSE(OnScreen(instrument).isEmpty()) << m_driver.Windows();
        Picture(m_driver, kPanel, instrument, "panel-back-" + kWorkflowModes[size_t(c.page)]);
        ASSERT_TRUE(m_driver.Click(kPanel, "Zoom", "@35213")) << m_driver.Windows();
        ASSERT_TRUE(m_driver.Gone(kPanel, "Zoom"));
        EXPECT_FALSE(OnScreen(instrument).isEmpty()) << m_driver.Windows();
        ASSERT_TRUE(c.press());
        EXPECT_TRUE(m_driver.Gone(kPanel, instrument, 10s));
        EXPECT_EQ(ticked(), "0");
        ASSERT_TRUE(ChooseMode(m_driver, 0));
        EXPECT_TRUE(OnScreen(instrument).isEmpty()) << m_driver.Windows();
    }
    End();
}

// The phase, pinhole and sequential scan panels, which their commands keep, left open on View go out of
// sight with the instrument panel on the Quantify and the Applications page, which keep the panels
// closed, and come back with it on View.
TEST_F(QuorvelLayoutLaunchTest, TheKeptPanelsLeftOpenOnViewGoOutOfSightOnAPageWithoutPanels) {
    Start("kept-panels-on-page");
    const char* kept[] = {"Phase", "Pinhole", "Sequential Scan"};
    ASSERT_FALSE(OpenTheInstrumentPanel().isEmpty());
    ASSERT_FALSE(OpenFromTheInstrumentPanel("@35059", "Phase").isEmpty());
    ASSERT_FALSE(OpenFromTheInstrumentPanel("@35014", "Pinhole").isEmpty());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Sequential scan..."));
    ASSERT_TRUE(Eventually([&] { return !OnScreen("Sequential Scan").isEmpty(); })) << m_driver.Windows();
    const auto inSight = [&] {
        std::string shown;
        for (const char* title : {kInstrumentPanel, kept[0], kept[1], kept[2]})
            shown += OnScreen(title).isEmpty() ? '0' : '1';
        return shown;
    };
    for (const auto& [mode, shown] :
         {std::pair{2, "0000"}, std::pair{0, "1111"}, std::pair{3, "0000"}, std::pair{0, "1111"}}) {
        SCOPED_TRACE(kWorkflowModes[size_t(mode)]);
        ASSERT_TRUE(ChooseMode(m_driver, mode));
        EXPECT_TRUE(Eventually([&] { return inSight() == shown; }))
            << inSight() << " instead of " << shown << " " << m_driver.Windows();
    }
    End();
}

// The acquisition panels left open on View, the series scan, time series, stage, scan field rotation and
// instrument panels from the Acquire menu, step aside while the FRAP page shows, opened from the workflow
// bar's Applications and the list's FRAP; on View each comes back where it stood. Applications then shows
// the FRAP page again, and the panels step aside once more.
TEST_F(QuorvelLayoutLaunchTest, TheAcquisitionPanelsStepAsideOnTheFrapPageAndComeBackOnView) {
    Start("panels-beside-frap");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    struct Panel {
        const char* entry;
        const char* title;
        // The instrument panel's caption names the setting in force once the wizard has loaded one.
        const char* laterTitle = nullptr;
    };
    const Panel panels[] = {{"Series scan panel...", "Series Scan Overview"},
                            {"Time series...", "T Configuration"},
                            {"XY Stage...", "Stage Control"},
                            {"Scan Field Rotation...", "Scan Field Rotation"},
                            {"Instrument panel", kInstrumentPanel, "Beam Path Setting:"}};
    const auto onScreen = [&](const Panel& panel) {
        const QRect shown = OnScreen(panel.title);
        return shown.isEmpty() && panel.laterTitle != nullptr ? OnScreen(panel.laterTitle) : shown;
    };
    std::map<std::string, QRect> placed;
    for (const auto& panel : panels) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, std::string("Acquire/") + panel.entry)) << panel.entry;
        ASSERT_TRUE(Eventually([&] { return !(placed[panel.title] = onScreen(panel)).isEmpty(); }))
            << panel.title << " " << m_driver.Windows();
    }
    const auto inSight = [&] {
        std::string shown;
        for (const auto& panel : panels)
            shown += onScreen(panel).isEmpty() ? '0' : '1';
        return shown;
    };
    const auto displaced = [&] {
        std::string moved;
        for (const auto& panel : panels)
            if (const QRect now = onScreen(panel); now != placed[panel.title])
                moved += std::string(panel.title) + " at " + std::to_string(now.x()) + "," +
                         std::to_string(now.y()) + " " + std::to_string(now.width()) + "x" +
                         std::to_string(now.height()) + "; ";
        return moved;
    };
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "Applications showing the FRAP page again" : "the FRAP entry of the list");
        if (again) {
            ASSERT_TRUE(ChooseMode(m_driver, 3));
            ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Prebleach").ok; }, 20s));
        } else {
            ASSERT_NO_FATAL_FAILURE(OpenTheFrapPage());
        }
        EXPECT_TRUE(Eventually([&] { return inSight() == "00000"; }))
            << inSight() << " " << m_driver.Windows();
        Picture(m_driver, kMain, kTitle, std::string("panels-beside-frap-") + (again ? "again" : "first"));
        ASSERT_TRUE(ChooseMode(m_driver, 0));
        EXPECT_TRUE(Eventually([&] { return displaced().empty(); })) << displaced() << m_driver.Windows();
    }
    End();
}

// The time series and instrument panels left open on View, opened again from the Acquire menu on the FRAP
// page, where they had stepped aside: the page's Next closes and hides them as it does the panels it
// uses, and on View they come back as the panels left open there do, the person having had them open last.
TEST_F(QuorvelLayoutLaunchTest, ThePanelsOpenedAgainOnTheFrapPageComeBackOnViewAfterItsNextPutThemAway) {
    Start("panels-again-on-frap");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    const std::pair<const char*, const char*> panels[] = {{"Time series...", "T Configuration"},
                                                          {"Instrument panel", " Setting"}};
    const auto inSight = [&] {
        std::string shown;
        for (const auto& [entry, title] : panels)
            shown += OnScreen(title).isEmpty() ? '0' : '1';
        return shown;
    };
    const auto openAll = [&] {
        for (const auto& [entry, title] : panels)
            ASSERT_TRUE(m_driver.Menu(kMain, kTitle, std::string("Acquire/") + entry)) << entry;
        EXPECT_TRUE(Eventually([&] { return inSight() == "11"; })) << inSight() << " " << m_driver.Windows();
    };
    ASSERT_NO_FATAL_FAILURE(openAll());
    ASSERT_NO_FATAL_FAILURE(OpenTheFrapPage());
    EXPECT_TRUE(Eventually([&] { return inSight() == "00"; })) << inSight() << " " << m_driver.Windows();
    ASSERT_NO_FATAL_FAILURE(openAll());
    const char* next = "#command31002";
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "QLabel:Prebleach", 0.5, 0.5, -5));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, next));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, next).Field(0) == "Run"; }, 20s));
    EXPECT_TRUE(Eventually([&] { return inSight() == "00"; })) << inSight() << " " << m_driver.Windows();
    ASSERT_TRUE(ChooseMode(m_driver, 0));
    EXPECT_TRUE(Eventually([&] { return inSight() == "11"; })) << inSight() << " " << m_driver.Windows();
    Picture(m_driver, kMain, kTitle, "panels-again-on-frap-view");
    End();
}

// On the Applications page, whose list of applications takes the image windows' place, the Window menu's
// image window comes in sight in front of the list, picture and all.
TEST_F(QuorvelLayoutLaunchTest, TheWindowMenuShowsAnImageWindowInFrontOfTheApplicationsList) {
    Start("window-over-list");
    ScanSingle();
    ASSERT_NO_FATAL_FAILURE(ShowTheApplicationsList());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    EXPECT_TRUE(Eventually([&] { return WhollyInSight("QMdiSubWindow") && InReach("#ImageView"); }))
        << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow") << " "
        << m_driver.Under(kMain, kTitle, "#ImageView");
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "window-over-list"));
    End();
}

// At the main window's first size no place for the instrument panel clears the image window, the tree
// and the bars: the panel leaves the image window's row of Rect, Ellip and Poly in sight, by which the
// person marks the field that its Z.In zooms into, and a click on Rect reaches it.
TEST_F(QuorvelLayoutLaunchTest, TheInstrumentPanelLeavesTheImageWindowsRectInSightAtTheFirstSize) {
    Start("instrument-rect");
    ScanSingle();
    const QRect placed = OpenTheInstrumentPanel();
    Picture(m_driver, kMain, kTitle, "instrument-rect");
    for (const char* button : {"#command35062", "#command35063", "#command35064"}) {
        const QRect shown = OnScreenInMain(button);
        ASSERT_FALSE(shown.isEmpty()) << button;
        EXPECT_FALSE(placed.intersects(shown)) << Text(placed) << " over " << button << " at " << Text(shown);
    }
    End();
}

// At the main window's first size, in the middle of the screen where a window manager puts it, the
// pinhole panel opened after the phase panel, and the instrument panel opened again, leave the Close of
// the panels open before them in sight.
TEST_F(QuorvelLayoutLaunchTest,
       ASecondPanelFromTheInstrumentPanelLeavesTheFirstOnesCloseInSightAtTheFirstSize) {
    Start("second-panel");
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 280, 175, 1120, 700), 1);
    ScanSingle();
    OpenThePhaseThenThePinholePanelThenTheInstrumentPanelAgain("second-panel");
    End();
}

// The same with the main window over the whole screen.
TEST_F(QuorvelLayoutLaunchTest, ASecondPanelFromTheInstrumentPanelLeavesTheFirstOnesCloseInSightMaximised) {
    Start("second-panel-maximised");
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ScanSingle();
    OpenThePhaseThenThePinholePanelThenTheInstrumentPanelAgain("second-panel-maximised");
    End();
}

// At the main window's first size no place on the screen for the instrument panel clears both the
// workflow bar and the overview's tree and picture: Ctrl+B opens it over none of the bar's modes, which
// the person presses to go on, Applications too, but over the empty part of the menu bar and of the bar
// below it, whose buttons stay in reach as well. Such a place runs down over the picture of the scan's two
// channels: at the screen's right edge it hides the least of the picture and its LUT strips.
TEST_F(QuorvelLayoutLaunchTest, TheInstrumentPanelLeavesEveryModeOfTheWorkflowBarInReachAtTheFirstSize) {
    Start("instrument-modes");
    ScanSingle();
    const QRect placed = OpenTheInstrumentPanel();
    Picture(m_driver, kMain, kTitle, "instrument-modes");
    EXPECT_TRUE(ClearOfTheModes(placed));
    const std::vector<std::string> buttons = ButtonsIn("#BrowserBar");
    EXPECT_FALSE(buttons.empty());
    for (const std::string& button : buttons)
        EXPECT_FALSE(placed.intersects(OnScreenInMain(button)))
            << Text(placed) << " over " << button << " at " << Text(OnScreenInMain(button));
    const QRect picture = OnScreenInMain("#ImageView") | OnScreenInMain("#LUTStrip");
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_EQ(placed.right(), 1679) << Text(placed) << " over the picture at " << Text(picture);
    End();
}

// The image window the Window menu brought in front of the Applications list stays in front only until
// the person presses on the list where he sees it: then the list covers the window again, so that a
// press where the picture was reaches the list, and its entries are in reach.
TEST_F(QuorvelLayoutLaunchTest, APressOnTheApplicationsListBringsItInFrontOfTheImageWindowAgain) {
    Start("list-over-window");
    ScanSingle();
    ASSERT_NO_FATAL_FAILURE(ShowTheApplicationsList());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    ASSERT_TRUE(Eventually([&] { return WhollyInSight("QMdiSubWindow") && InReach("#ImageView"); }))
        << m_driver.Under(kMain, kTitle, "#ImageView");
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#ApplicationWindow"));
    EXPECT_TRUE(Eventually([&] {
        const DriverAnswer reached = m_driver.Under(kMain, kTitle, "#ImageView");
        return reached.Field(3).empty() && !reached.Field(0).empty();
    })) << "the picture still reached: "
        << m_driver.Under(kMain, kTitle, "#ImageView");
    const char* entry = "QWidget:FRAP on a Line";
    EXPECT_EQ(m_driver.Under(kMain, kTitle, entry).Field(2), "FRAP on a Line")
        << m_driver.Under(kMain, kTitle, entry);
    Picture(m_driver, kMain, kTitle, "list-over-window");
    End();
}

// At the main window's first size the instrument panel is too high for the room below the main window's
// bars. Opened by its shortcut on the Quantify page, and on the FRAP page, the workflow bar closed, by its
// shortcut and by the page's IPS, it lies whole on the screen, clear of the menu bar and of the bar above
// the page with its Back, Up, Reset and Help, so that the person still reaches them.
TEST_F(QuorvelLayoutLaunchTest,
       TheInstrumentPanelTooHighForTheRoomBelowTheBarsLeavesTheMenuAndTheTopBarInSight) {
    Start("panel-clear-of-bars");
    ScanSingle();
    const char* instrument = "Instrument Parameter Setting";
    const auto shortcut = [&] { return m_driver.Key({"Ctrl+B"}).ok; };
    const auto pagesIps = [&] { return m_driver.Click(kMain, kTitle, "#command35007").ok; };
    const auto frapPage = [&] { ASSERT_NO_FATAL_FAILURE(ShowTheFrapPage()); };
    const struct {
        const char* name;
        std::function<void()> showPage;
        std::function<bool()> open;
    } cases[] = {
        {"Quantify, Ctrl+B", [&] { ASSERT_TRUE(ChooseMode(m_driver, 2)); }, shortcut},
        {"FRAP, Ctrl+B", frapPage, shortcut},
        {"FRAP, IPS", [] {}, pagesIps},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.showPage());
        const QRect menu = OnScreenInMain("QMenuBar"), bar = OnScreenInMain("#BrowserBar");
        ASSERT_FALSE(menu.isEmpty() || bar.isEmpty());
        ASSERT_TRUE(c.open());
        QRect placed;
        ASSERT_TRUE(Eventually([&] { return !(placed = OnScreen(instrument)).isEmpty(); }));
        EXPECT_TRUE(QRect(0, 0, 1680, 1050).contains(placed)) << Text(placed);
        EXPECT_FALSE(placed.intersects(menu)) << Text(placed) << " over the menu bar at " << Text(menu);
        EXPECT_FALSE(placed.intersects(bar)) << Text(placed) << " over the bar at " << Text(bar);
        ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
        ASSERT_TRUE(m_driver.Gone(kPanel, instrument, 10s));
    }
    End();
}

// With the main window over the whole screen the instrument panel leaves the shown page's own parts in
// sight where the room allows: opened by its shortcut on the Quantify page it lies over none of the
// page's tiles, on a Process tool's page over none of the tool's fields and its Preview and Apply, on a
// Quantify tool's page over none of its report and tab buttons, its tool panel's fields, its viewer's
// column of buttons and a table's filled cells, and opened by the FRAP page's IPS over none of the page's
// column with its fields and its Back and Next.
TEST_F(QuorvelLayoutLaunchTest, TheInstrumentPanelLeavesThePagesOwnPartsInSightMaximised) {
    Start("panel-page-parts");
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ScanSingle();
    const char* instrument = "Instrument Parameter Setting";
    const auto expectClear = [&](const QRect& placed,
                                 const std::vector<std::pair<std::string, QRect>>& parts) {
        for (const auto& [part, shown] : parts) {
            EXPECT_FALSE(shown.isEmpty()) << part;
            EXPECT_FALSE(placed.intersects(shown))
                << Text(placed) << " over " << part << " at " << Text(shown);
        }
    };
    const auto shown = [&](const std::vector<std::string>& parts) {
        std::vector<std::pair<std::string, QRect>> places;
        for (const std::string& part : parts)
            places.emplace_back(part, OnScreenInMain(part));
        return places;
    };
    ASSERT_TRUE(ChooseMode(m_driver, 2));
    std::vector<std::pair<std::string, QRect>> tiles =
        shown({"QWidget:Profile", "QWidget:Histogram", "QWidget:Stack Profile"});
    // The fourth tile writes its name in two lines: it lies one step of the row beyond the third.
    tiles.emplace_back("Material Analysis",
                       tiles[2].second.translated(tiles[2].second.x() - tiles[1].second.x(), 0));
    QRect placed = OpenTheInstrumentPanel();
    Picture(m_driver, kMain, kTitle, "panel-page-parts-quantify");
    expectClear(placed, tiles);
    ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, instrument, 10s));

    ASSERT_TRUE(ChooseMode(m_driver, 1));
    for (const char* entry : {"Process", "Filter", "Morphological Filters", "Erosion"}) {
        const std::string item = std::string(kTree) + ":" + entry;
        ASSERT_TRUE(Eventually([&] { return m_driver.Click(kMain, kTitle, item).ok; })) << entry;
        ASSERT_TRUE(m_driver.Key({"Right"}));
    }
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Apply").ok; }, 20s));
    placed = OpenTheInstrumentPanel();
    Picture(m_driver, kMain, kTitle, "panel-page-parts-tool");
    expectClear(placed, shown({"QGroupBox:Mask", "QGroupBox:X Mask Size", "QGroupBox:Y Mask Size",
                               "QGroupBox:Repetitions", "QPushButton:Preview", "QPushButton:Reset",
                               "QPushButton:Apply"}));
    ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, instrument, 10s));

    // The cells of the shown table, where the screen shows more than its white ground.
    const auto seenCells = [&] {
        const QImage table = SeenPicture(m_driver, "QTableWidget", "panel-page-parts-table");
        QRect cells;
        // Inside the table's frame.
        for (int y = 3; y < table.height() - 3; ++y)
            for (int x = 3; x < table.width() - 3; ++x)
                if (qGray(table.pixel(x, y)) < 250)
                    cells |= QRect(x, y, 1, 1);
        return cells.translated(OnScreenInMain("QTableWidget").topLeft());
    };
    // Each Quantify tool's report and tab buttons, the fields of the tab's tool panel and a table's cells.
    const struct {
        const char* name;
        const char* tool;
        const char* tab;
        std::vector<std::string> fields;
        bool table;
    } quantifyTools[] = {
        {"histogram-viewer",
         "Histogram",
         "Viewer",
         {":Display Pixel Values", ":Add view to report", "#ViewerControl"},
         false},
        {"histogram-statistics", "Histogram", "Statistics", {":Table Settings", ":Add view to report"}, true},
        {"profile-graphs", "Profile", "Graphs", {":Lock Range Marker", ":Add view to report"}, false},
        {"stack-profile-viewer", "Stack Profile", "Viewer", {":Add view to report", "#ViewerControl"}, false},
        {"material-viewer", "Material Analysis", "Viewer", {":Add view to report", "#ViewerControl"}, false},
    };
    for (const auto& c : quantifyTools) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenTheQuantifyTool(m_driver, c.tool));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, std::string(":") + c.tab));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, c.fields.front()).ok; }));
        std::vector<std::string> names{":Generate Report", ":Viewer", ":Graphs", ":Statistics"};
        names.insert(names.end(), c.fields.begin(), c.fields.end());
        std::vector<std::pair<std::string, QRect>> parts = shown(names);
        if (c.table)
            parts.emplace_back("the table's cells", seenCells());
        placed = OpenTheInstrumentPanel();
        Picture(m_driver, kMain, kTitle, std::string("panel-page-parts-") + c.name);
        expectClear(placed, parts);
        ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
        ASSERT_TRUE(m_driver.Gone(kPanel, instrument, 10s));
    }

    ASSERT_NO_FATAL_FAILURE(ShowTheFrapPage());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35007"));
    ASSERT_TRUE(m_driver.Wait(kPanel, instrument));
    ASSERT_TRUE(Eventually([&] { return !(placed = OnScreen(instrument)).isEmpty(); }));
    Picture(m_driver, kMain, kTitle, "panel-page-parts-frap");
    expectClear(placed, shown({"#WizardForms", "#WizardStepButtons"}));
    EXPECT_TRUE(InReach("#command31002"));
    ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, instrument, 10s));
    End();
}

// The FRAP page's first step at the main window's first size, on a scanner that offers no fast acquisition:
// the time settings show no empty bar where the fast-acquisition options would be, nor any other box that
// frames nothing.
TEST_F(QuorvelLayoutLaunchTest, TheFrapPagesFirstStepShowsNoEmptyBoxAtTheFirstSize) {
    Start("frap-no-empty-box");
    ASSERT_NO_FATAL_FAILURE(ShowTheFrapPage());
    ASSERT_TRUE(Eventually([&] { return WhollyInSight("QLabel:Frames"); }))
        << m_driver.Geometry(kMain, kTitle, "QLabel:Frames");
    EXPECT_FALSE(m_driver.Text(kMain, kTitle, "QCheckBox:FlyMode").ok) << "the simulated scanner offers it";
    const std::vector<std::string> empty = EmptyBoxesIn("#WizardForms");
    EXPECT_TRUE(empty.empty()) << ::testing::PrintToString(empty);
    Picture(m_driver, kMain, kTitle, "frap-no-empty-box");
    End();
}

// Over the whole screen the FRAP page shows its Back and Next whole above the workflow bar's modes: the
// room that the menu keeps above them on the Applications page gives way to the page, and comes back
// with the Applications list.
TEST_F(QuorvelLayoutLaunchTest, TheFrapPageShowsItsBackAndNextWholeAboveTheWorkflowBarMaximised) {
    Start("frap-step-buttons");
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ScanSingle();
    ASSERT_NO_FATAL_FAILURE(ShowTheApplicationsList());
    const int listsRoom = RoomAboveTheModes();
    ASSERT_NO_FATAL_FAILURE(OpenTheFrapPage());
    ASSERT_TRUE(MoveTheImageWindowRight(m_driver));
    for (const char* button : {"#command31001", "#command31002"}) {
        EXPECT_TRUE(Eventually([&] { return WhollyInSight(button); }))
            << button << " " << m_driver.Geometry(kMain, kTitle, button);
    }
    EXPECT_TRUE(InReach("#command31002")) << m_driver.Under(kMain, kTitle, "#command31002");
    EXPECT_TRUE(WhollyInSight("#WorkflowBar"));
    Picture(m_driver, kMain, kTitle, "frap-step-buttons");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, std::string(kTree) + ":Applications"));
    EXPECT_TRUE(Eventually([&] { return RoomAboveTheModes() == listsRoom; }))
        << RoomAboveTheModes() << " px above the modes, " << listsRoom << " before the FRAP page";
    End();
}

// At the main window's first size the Applications list shows its second row of tiles whole, without a
// turn of the wheel: the room that the menu keeps above the workflow bar's modes gives way to the list,
// the modes staying whole in sight.
TEST_F(QuorvelLayoutLaunchTest, TheApplicationsListShowsItsSecondRowOfTilesWholeAtTheFirstSize) {
    Start("list-rows");
    ASSERT_NO_FATAL_FAILURE(ShowTheApplicationsList());
    for (const char* tile : {"QWidget:FCS", "QWidget:Demonstration", "QWidget:Camera", "QWidget:Physiology",
                             "QWidget:Spectrometer"}) {
        EXPECT_TRUE(Eventually([&] { return WhollyInSight(tile); }))
            << tile << " " << m_driver.Geometry(kMain, kTitle, tile) << ", " << RoomAboveTheModes()
            << " px above the modes";
    }
    EXPECT_TRUE(WhollyInSight("#WorkflowBar"));
    Picture(m_driver, kMain, kTitle, "list-rows");
    End();
}

// The main window at its first size, or over the whole screen.
struct SMainWindowSize {
    const char* name;
    bool maximised;
};

void PrintTo(const SMainWindowSize& size, std::ostream* out) {
    *out << size.name;
}

// A new experiment made and scanned on the Physiology page as a person does there, then the FRAP page,
// then View.
class QuorvelPhysiologyThenViewLaunchTest : public QuorvelLayoutLaunchTest,
                                            public testing::WithParamInterface<SMainWindowSize> {
protected:
    static constexpr const char* kMadeOnThePage = "Experiment: Experiment2.xvk  (Image001)";

    void SetUp() override {
        QuorvelLayoutLaunchTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Start(std::string("physiology-then-view-") + GetParam().name));
        if (GetParam().maximised) {
            ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
        }
        ASSERT_NO_FATAL_FAILURE(OpenTheWizardPage(m_driver, "Physiology", "QCheckBox:Chart View"));
        ASSERT_NO_FATAL_FAILURE(ScanANewExperiment("Experiment2.xvk"));
        ASSERT_NO_FATAL_FAILURE(OpenTheFrapPage());
        ASSERT_TRUE(ChooseMode(m_driver, 0));
    }
    // The tool bar's New, then its Single, which scans into the new experiment's window.
    void ScanANewExperiment(const std::string& name) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35021"));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:" + name).ok; }));
        ASSERT_NO_FATAL_FAILURE(ScanSingle());
    }
    // The place of the image window of the title, brought in front from the Window menu.
    QRect PlaceOfTheWindow(const std::string& title) {
        if (!m_driver.Menu(kMain, kTitle, "Window/" + title))
            return {};
        for (const char* window : {"QMdiSubWindow[1]", "QMdiSubWindow[2]", "QMdiSubWindow[3]"})
            if (m_driver.Front(kMain, kTitle, window).Field(0) == "1")
                return Whole(window);
        return {};
    }
};

// Left for View, the image window made on the Physiology page, which the page narrowed beside its column,
// takes the size that a window made on View then has.
TEST_P(QuorvelPhysiologyThenViewLaunchTest, TheWindowMadeOnThePageTakesTheSizeOfOneMadeOnView) {
    const QRect made = PlaceOfTheWindow(kMadeOnThePage);
    Picture(m_driver, kMain, kTitle, std::string("physiology-then-view-window-") + GetParam().name);
    ASSERT_NO_FATAL_FAILURE(ScanANewExperiment("Experiment3.xvk"));
    const QRect madeOnView = PlaceOfTheWindow("Experiment: Experiment3.xvk  (Image001)");
    ASSERT_FALSE(made.isEmpty() || madeOnView.isEmpty());
    EXPECT_EQ(SizeText(made), SizeText(madeOnView)) << Text(made) << ", made on View " << Text(madeOnView);
    EndDecliningToSave(m_driver, *m_program);
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuorvelPhysiologyThenViewLaunchTest,
                         testing::Values(SMainWindowSize{"FirstSize", false},
                                         SMainWindowSize{"Maximised", true}),
                         [](const testing::TestParamInfo<SMainWindowSize>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// With the main window over the whole screen, the histogram beside the image window and the time-series
// panel below it, the series panel finds no place clear of the picture and of the windows and panels
// around: it lies over the histogram's charts rather than over its table, which the person reads while
// he sets the series, and leaves the picture in sight.
TEST_F(QuorvelLayoutLaunchTest, TheSeriesPanelLeavesTheHistogramsTableInSightMaximised) {
    Start("series-beside-histogram");
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ScanSingle();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    ASSERT_NO_FATAL_FAILURE(PressHist());
    const QRect table = OnScreenInMain("#QuantificationTable"), picture = OnScreenInMain("#ImageView");
    ASSERT_FALSE(table.isEmpty() || picture.isEmpty());
    ASSERT_FALSE(OpenPanel("Time series...", "T Configuration").isEmpty());
    const QRect placed = OpenPanel("Series scan panel...", "Series Scan Overview"), hidden = placed & table;
    Picture(m_driver, kMain, kTitle, "series-beside-histogram");
    EXPECT_LE(qint64(hidden.width()) * hidden.height(), qint64(table.width()) * table.height() / 20)
        << Text(placed) << " over the table at " << Text(table);
    EXPECT_FALSE(placed.intersects(picture)) << Text(placed) << " over the picture at " << Text(picture);
    End();
}

namespace {

// What the histogram window that the image window's Hist opened hides of what the person works with
// while it is open: the greater part of a pane of the picture, the strip's region buttons and Hist, or
// its own charts and table, cut or too low to read; empty when it leaves all of them whole. The picture
// of the panes is kept under the name. Among several image windows, the one whose widgets the suffix
// ("[2]") names.
std::string WhatTheHistogramWindowHides(UiDriverClient& driver, const std::string& picture,
                                        const std::string& imageWindow = "") {
    // A chart lower than that shows no numbers along its vertical axis.
    constexpr int kReadableChartHeight = 110;
    std::vector<QRect> panes;
    Eventually(
        [&] { return !(panes = PanesSeen(driver, picture + "-panes", "#ImageView" + imageWindow)).empty(); },
        20s);
    const QRect window = WholePlace(driver, kMain, kTitle, "#QuantificationWindow");
    std::ostringstream why;
    if (panes.empty() || window.isEmpty())
        return "no pane or no histogram window in sight";
    why << PanesMostlyHidden(panes, window);
    for (const std::string button : {"#command35062", "#command35063", "#command35064", "#command35095",
                                     "#command35065", "#command35060"})
        if (const QRect place = WholePlace(driver, kMain, kTitle, button + imageWindow);
            place.intersects(window))
            why << "the window at " << Describe(window) << " over " << button << " at " << Describe(place)
                << "; ";
    for (const char* chart : {"#QuantificationGraph1", "#QuantificationGraph2"})
        if (const QRect place = WholePlace(driver, kMain, kTitle, chart);
            place.height() < kReadableChartHeight)
            why << chart << " " << Describe(place) << " too low to read; ";
    const DriverAnswer cut = driver.Cut(kMain, kTitle, "#QuantificationWindow");
    if (!cut)
        why << cut.error << "; ";
    for (const std::string& text : cut.fields)
        why << "cut: " << text << "; ";
    return why.str();
}

} // namespace

// The hardware legend docked beside the document area from the View menu, then the image window's Hist
// pressed as a person does on a scan with both channels side by side, at the main window's first size
// and over the whole screen: the histogram window leaves the greater part of each pane, and the region
// buttons and Hist, in sight, at a size whose charts and table read whole.
class QuorvelHistogramBesideTheLegendLaunchTest : public QuorvelLayoutLaunchTest,
                                                  public testing::WithParamInterface<SMainWindowSize> {
protected:
    // A change of the legend the person makes while the histogram window is open, and whether the
    // document area is narrower after it than before the legend was shown.
    struct SLegendStep {
        const char* name;
        std::function<bool()> take;
        bool narrower;
    };

    // The histogram window opened, then each step taken: the document area narrows or widens, the image
    // window is fitted into it, and the histogram window, which the person has not moved, takes its
    // place anew each time. The scan has the format given, or the one the program starts with.
    void ExpectTheHistogramWindowToFollow(const std::string& picture, const std::vector<SLegendStep>& steps,
                                          const std::string& format = "") {
        Start(picture);
        if (GetParam().maximised) {
            ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
        }
        if (!format.empty()) {
            ASSERT_NO_FATAL_FAILURE(ChooseScanFormat(format));
        }
        ScanSingle();
        if (!format.empty()) {
            // The person widens the image window by its right edge up to the area's.
            const QRect image = Whole("QMdiSubWindow"), room = Whole("QMdiArea");
            ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 1.0 - 2.0 / image.width(), 0.5, kMain,
                                        kTitle, "QMdiArea", 1.0 - 34.0 / room.width(), 0.5));
            ASSERT_TRUE(Eventually([&] { return Whole("QMdiSubWindow").right() > room.right() - 50; }))
                << Text(Whole("QMdiSubWindow"));
        }
        ASSERT_NO_FATAL_FAILURE(PressHist());
        const QRect area = Whole("QMdiArea");
        for (const SLegendStep& step : steps) {
            SCOPED_TRACE(step.name);
            ASSERT_TRUE(step.take());
            ASSERT_TRUE(
                Eventually([&] { return (Whole("QMdiArea").width() < area.width()) == step.narrower; }));
            const std::string name = picture + "-" + step.name;
            Picture(m_driver, kMain, kTitle, name);
            std::string hidden;
            EXPECT_TRUE(Eventually([&] {
                return (hidden = WhatTheHistogramWindowHides(m_driver, name)).empty();
            })) << hidden;
        }
        End();
    }

    bool ShowOrHideTheLegend() { return bool(m_driver.Menu(kMain, kTitle, "View/Hardware Legend")); }

    // A double click of the display's pointer on the docked legend's caption, as the person floats it:
    // his button is still down for a while after the second press has floated the legend.
    bool FloatTheLegend() {
        const QRect docked = OnScreenInMain("#HardwareLegend");
        return !docked.isEmpty() &&
               m_display->ClickAt(docked.left() + docked.width() / 3, docked.top() + 5, 2);
    }
};

TEST_P(QuorvelHistogramBesideTheLegendLaunchTest,
       TheHistogramWindowLeavesThePanesAndTheRegionButtonsInSight) {
    const std::string picture = std::string("histogram-beside-the-legend-") + GetParam().name;
    Start(picture);
    if (GetParam().maximised) {
        ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    }
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, "#HardwareLegend").has_value(); }));
    ScanSingle();
    ASSERT_NO_FATAL_FAILURE(PressHist());
    Picture(m_driver, kMain, kTitle, picture);
    EXPECT_EQ(WhatTheHistogramWindowHides(m_driver, picture), "");
    End();
}

// The same with the legend docked and hidden again from the View menu while the histogram window is open.
TEST_P(QuorvelHistogramBesideTheLegendLaunchTest,
       TheHistogramWindowOpenBeforeTheLegendDocksLeavesThePanesAndTheRegionButtonsInSight) {
    ExpectTheHistogramWindowToFollow(std::string("histogram-before-the-legend-") + GetParam().name,
                                     {{"docked", [this] { return ShowOrHideTheLegend(); }, true},
                                      {"undocked", [this] { return ShowOrHideTheLegend(); }, false}});
}

// The same with the docked legend floated by a double click on its caption: the area widens again. On a
// large scan, whose picture takes a while to draw at its new size.
TEST_P(QuorvelHistogramBesideTheLegendLaunchTest,
       TheHistogramWindowLeavesThePanesAndTheRegionButtonsInSightAsTheLegendFloats) {
    ExpectTheHistogramWindowToFollow(std::string("histogram-as-the-legend-floats-") + GetParam().name,
                                     {{"docked", [this] { return ShowOrHideTheLegend(); }, true},
                                      {"floating", [this] { return FloatTheLegend(); }, false}},
                                     "2048 * 2048");
}

// A histogram window the person moved stays where he put it as the legend docks.
TEST_F(QuorvelLayoutLaunchTest, TheHistogramWindowMovedByThePersonStaysThereAsTheLegendDocks) {
    Start("histogram-moved-then-the-legend");
    ScanSingle();
    ASSERT_NO_FATAL_FAILURE(PressHist());
    const QRect area = Whole("QMdiArea"), placed = Whole("#QuantificationWindow");
    // By its title to the area's left edge, where it lies whole also in the narrower area.
    const DriverAnswer dragged = m_driver.DragTo(
        kMain, kTitle, "#QuantificationWindow", 0.5, 12.0 / placed.height(), kMain, kTitle, "QMdiArea",
        (placed.width() / 2.0 + 10) / area.width(), (placed.top() - area.top() + 12.0) / area.height());
    ASSERT_TRUE(dragged) << dragged;
    QRect moved;
    ASSERT_TRUE(Eventually([&] {
        return (moved = Whole("#QuantificationWindow")).left() < placed.left() - 100;
    })) << Text(placed)
        << " became " << Text(moved);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return Whole("QMdiArea").width() < area.width(); }));
    // The image window's fit into the narrower area comes after the area's change.
    ASSERT_TRUE(Eventually([&] { return Whole("QMdiSubWindow").right() <= Whole("QMdiArea").right(); }));
    Picture(m_driver, kMain, kTitle, "histogram-moved-then-the-legend");
    EXPECT_EQ(Text(Whole("#QuantificationWindow")), Text(moved));
    End();
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuorvelHistogramBesideTheLegendLaunchTest,
                         testing::Values(SMainWindowSize{"FirstSize", false},
                                         SMainWindowSize{"Maximised", true}),
                         [](const testing::TestParamInfo<SMainWindowSize>& info) {
                             return std::string(info.param.name);
                         });

// The program ended maximised with its image window open, the histogram window open and closed, and
// started again: the main window, back over the whole screen, set to its first size by the person, and
// the image window's Tiled, then Hist pressed, the histogram window opens at a size whose charts and table
// read whole, leaving the panes and the region buttons in sight as at the first start; so does the
// profile's window that Prof. opens then.
TEST_F(QuorvelLayoutLaunchTest, TheHistogramWindowOpensReadableAfterAStartThatCameBackMaximised) {
    Start("histogram-after-a-maximised-session");
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ScanSingle();
    ASSERT_NO_FATAL_FAILURE(PressHist());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35060"));
    ASSERT_TRUE(Eventually([&] { return Whole("#QuantificationWindow").isEmpty(); }));
    // File > Exit keeps the personal profile.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    while (m_driver.Wait("QDialog", "Quorvel - Question", 10s))
        ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Question", "QPushButton:No"));
    ASSERT_EQ(m_program->ExitCode(60s), 0);
    m_program.reset();

    UiDriverClient later;
    Program program("histogram-after-a-maximised-session-later", Root(), {},
                    {.currentFolder = Current(), .errors = {}, .recorded = false, .driver = &later});
    ASSERT_TRUE(PassLaterStart(later));
    ASSERT_TRUE(Eventually([&] { return WholePlace(later, kMain, kTitle, "QMenuBar").width() == 1680; }));
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 1120, 700), 1);
    ASSERT_TRUE(Eventually([&] { return WholePlace(later, kMain, kTitle, "QMenuBar").width() == 1120; }));
    ASSERT_TRUE(later.Click(kMain, kTitle, "#command36400"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() >= 1 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_TRUE(later.Click(kMain, kTitle, "#command35039"));
    ASSERT_TRUE(later.Click(kMain, kTitle, "#command35060"));
    ASSERT_TRUE(Eventually([&] { return PixelCount(later) > 0; }, 30s));
    ASSERT_TRUE(
        Eventually([&] { return !WholePlace(later, kMain, kTitle, "#QuantificationWindow").isEmpty(); }));
    Picture(later, kMain, kTitle, "histogram-after-a-maximised-session");
    EXPECT_EQ(WhatTheHistogramWindowHides(later, "histogram-after-a-maximised-session"), "");
    // The same of the profile's window, which Prof. opens in place of the histogram's.
    ASSERT_TRUE(later.Click(kMain, kTitle, "#command35060"));
    ASSERT_TRUE(
        Eventually([&] { return WholePlace(later, kMain, kTitle, "#QuantificationWindow").isEmpty(); }));
    ASSERT_TRUE(later.Click(kMain, kTitle, "#command35032"));
    ASSERT_TRUE(Eventually(
        [&] { return !WholePlace(later, kMain, kTitle, "#QuantificationGraph2").isEmpty(); }, 30s));
    Picture(later, kMain, kTitle, "profile-after-a-maximised-session");
    EXPECT_EQ(WhatTheHistogramWindowHides(later, "profile-after-a-maximised-session"), "");
    EndDecliningToSave(later, program);
}

// Over the whole screen, a second experiment's image window scanned in front of the first one's, as a
// window a tool makes opens: the front window's Hist opens the histogram window in the room the windows
// leave in the document area, clear of both windows' pictures and buttons, rather than over part of the
// front window's panes.
TEST_F(QuorvelLayoutLaunchTest, TheHistogramWindowTakesTheRoomBesideTwoImageWindowsMaximised) {
    Start("histogram-beside-two-windows");
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ScanSingle();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35021"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:Experiment2.xvk").ok; }));
    ScanSingle();
    ASSERT_NO_FATAL_FAILURE(PressHist());
    Picture(m_driver, kMain, kTitle, "histogram-beside-two-windows");
    EXPECT_EQ(WhatTheHistogramWindowHides(m_driver, "histogram-beside-two-windows"), "");
    const QRect window = Whole("#QuantificationWindow");
    for (const char* picture : {"#ImageView[1]", "#ImageView[2]"})
        EXPECT_FALSE(window.intersects(Whole(picture)))
            << Text(window) << " over " << picture << " at " << Text(Whole(picture));
    EndDecliningToSave(m_driver, *m_program);
}

// Over the whole screen, a second experiment's image window scanned in front of the first one's and its
// Hist or Prof. pressed, the person maximises that window from its title bar's button so that it fills
// the document area: the quantification window, which he has not moved, takes its place anew over the
// maximised window, leaving the strip's region buttons and the greater part of each pane in sight.
struct SQuantificationButton {
    const char* name;
    const char* button;
};

class QuorvelQuantificationOfAMaximisedWindowLaunchTest
    : public QuorvelLayoutLaunchTest,
      public testing::WithParamInterface<SQuantificationButton> {};

TEST_P(QuorvelQuantificationOfAMaximisedWindowLaunchTest,
       TheWindowLeavesThePanesAndTheRegionButtonsInSightAsTheImageWindowIsMaximised) {
    const std::string picture = std::string("quantification-of-a-maximised-window-") + GetParam().name;
    Start(picture);
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ScanSingle();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35021"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:Experiment2.xvk").ok; }));
    ScanSingle();
    // The second window, made at the main window's new size, shows the larger picture; the widgets of
    // both windows are told apart by their ordinals, which follow the windows' order.
    const auto larger = [&] {
        return Whole("#ImageView[1]").width() > Whole("#ImageView[2]").width() ? std::string("[1]")
                                                                               : std::string("[2]");
    };
    const std::string front = larger();
    const QRect view = Whole("#ImageView" + front);
    std::string second;
    for (const std::string window : {"QMdiSubWindow[1]", "QMdiSubWindow[2]"})
        if (Whole(window).contains(view))
            second = window;
    ASSERT_FALSE(second.empty()) << Text(view);
    const std::string button = GetParam().button + front;
    ASSERT_TRUE(Whole(second).contains(Whole(button)));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, button));
    ASSERT_TRUE(Eventually([&] { return !Whole("#QuantificationGraph2").isEmpty(); }, 30s));
    // The title bar's buttons stand at its right end: minimise, maximise, close.
    const QRect window = Whole(second);
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, second, 1.0 - 36.0 / window.width(), 12.0 / window.height()));
    ASSERT_TRUE(Eventually([&] { return Whole("#ImageView" + front).width() > view.width() + 200; }))
        << Text(Whole("#ImageView" + front));
    ASSERT_EQ(larger(), front);
    Picture(m_driver, kMain, kTitle, picture);
    std::string hidden;
    EXPECT_TRUE(Eventually([&] {
        return (hidden = WhatTheHistogramWindowHides(m_driver, picture, front)).empty();
    })) << hidden;
    EndDecliningToSave(m_driver, *m_program);
}

INSTANTIATE_TEST_SUITE_P(Quantifications, QuorvelQuantificationOfAMaximisedWindowLaunchTest,
                         testing::Values(SQuantificationButton{"Histogram", "#command35060"},
                                         SQuantificationButton{"Profile", "#command35032"}),
                         [](const testing::TestParamInfo<SQuantificationButton>& info) {
                             return std::string(info.param.name);
                         });
