// The real program on the simulated instrument, on a display server of the test's own: every panel, form,
// card and dock a person opens shows its texts whole, at the main window's first size and filling the
// screen. The program's test driver runs the cut-text check over each window as the screen shows it.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

// What a person does on the way to a window: chooses a menu entry of the main window, clicks a widget of
// a window (at its middle or at a point given as fractions of it, with a button, or twice), drags across a
// widget from one such point to another, opens or closes
// an entry of the overview's tree (a click on it, then + or - to open or close it, nothing more for a leaf:
// Right and Left scroll a tree sideways where its entry is open or closed already), types into a field of a
// panel, waits for a widget to show, rests the mouse on a widget until its window paints the text that
// begins so (a panel's help pane the widget's help), brings a widget of the viewer options into sight, or
// closes a window by its title bar.
struct Step {
    enum Kind { Menu, Click, Drag, Tree, Type, Await, Hover, Options, Close } kind;
    std::string windowClass, title, target;
    double x = 0.5, y = 0.5;
    std::string key = "Right";
    std::string typed{};
    std::string painted{};
    std::string button = "left";
    // Where a drag ends.
    double toX = 0.5, toY = 0.5;
};
Step MenuEntry(const std::string& path) {
    return {Step::Menu, kMain, kTitle, path};
}
Step ClickOn(const std::string& windowClass, const std::string& title, const std::string& widget) {
    return {Step::Click, windowClass, title, widget};
}
Step ClickAt(const std::string& windowClass, const std::string& title, const std::string& widget, double x,
             double y, const std::string& button = "left") {
    return {Step::Click, windowClass, title, widget, x, y, "", "", "", button};
}
Step DragAcross(const std::string& windowClass, const std::string& title, const std::string& widget,
                double x0, double y0, double x1, double y1) {
    return {Step::Drag, windowClass, title, widget, x0, y0, "", "", "", "left", x1, y1};
}
Step TreeStep(const std::string& entry, const std::string& key = "+") {
    return {Step::Tree, kMain, kTitle, entry, 0.5, 0.5, key};
}
Step TypeInto(const std::string& title, const std::string& field, const std::string& typed,
              const std::string& key = "Tab") {
    return {Step::Type, kPanel, title, field, 0.5, 0.5, key, typed};
}
Step Await(const std::string& widget) {
    return {Step::Await, kMain, kTitle, widget};
}

Step ScrollTheOptionsTo(const std::string& widget) {
    return {Step::Options, kMain, kTitle, widget};
}
Step CloseByTitleBar(const std::string& windowClass, const std::string& title) {
    return {Step::Close, windowClass, title, ""};
}
Step HoverOver(const std::string& windowClass, const std::string& title, const std::string& widget,
               const std::string& painted) {
    return {Step::Hover, windowClass, title, widget, 0.5, 0.5, "", "", painted};
}

// A window a person opens: the steps there, the window (its class and a part of its title) whose texts
// are checked, and the steps that close it again (none: its own Close, else its title bar's).
struct Opened {
    std::string name;
    std::vector<Step> open;
    std::string windowClass, title;
    std::vector<Step> close{};
};

// The main window's sizes a person commonly has: the one it takes at its first start on a display of
// 1680 x 1050 (1120 x 700), and the whole screen.
struct MainWindowSize {
    const char* name;
    int width, height;
};
constexpr MainWindowSize kSizes[] = {{"first", 1120, 700}, {"screen", 1680, 1050}};

// The histogram table's cells a person sees in its viewport that it shows only in part, and how many of its
// regions' areas it shows whole beside the names of the "Area" rows in sight: a channel whose values lie
// beyond the table's edge, reached only by its scroll bar, has its name column in sight but not its values.
struct TableInSight {
    std::vector<std::string> partly;
    long names = 0, areas = 0;
};

TableInSight HistogramTableInSight(UiDriverClient& driver) {
    TableInSight seen;
    std::set<std::string> asked;
    for (const std::string& text : driver.Text(kMain, kTitle, "#QuantificationTable").fields) {
        if (text.empty() || !asked.insert(text).second)
            continue;
        const std::optional<WidgetPlace> place = driver.Place(kMain, kTitle, "QTableWidget:" + text);
        if (!place || place->shown.width < place->whole.width)
            seen.partly.push_back(text);
    }
    const std::vector<std::string> cells = driver.Text(kMain, kTitle, "#QuantificationTable").fields;
    seen.names = std::count(cells.begin(), cells.end(), "Area");
    seen.areas = std::count_if(cells.begin(), cells.end(), [&](const std::string& cell) {
        return cell.size() > 3 && cell.compare(cell.size() - 3, 3, "m\u00b2") == 0 &&
               std::find(seen.partly.begin(), seen.partly.end(), cell) == seen.partly.end();
    });
    return seen;
}

// An image window's layout: its button and the panes it shows of a scan of two channels.
struct ImageLayout {
    const char* button;
    size_t panes;
};
constexpr ImageLayout kSingleLayout{"#command35038", 1};
constexpr ImageLayout kTiledLayout{"#command35039", 2};

class QuorvelCutTextsLaunchTest : public QuorvelOnScreenTest {
protected:
    void Start(const std::string& name) {
        m_display = std::make_unique<PrivateDisplay>("1680x1050x24");
        m_program = StartWithAnExperimentOn(*m_display, name);
        ASSERT_TRUE(m_program);
        ASSERT_TRUE(MainWindowIs(kSizes[0].width));
    }
    bool MainWindowIs(int width) {
        return Eventually([&] {
            const std::optional<WidgetPlace> bar = m_driver.Place(kMain, kTitle, "QMenuBar");
            return bar && bar->whole.width == width;
        });
    }
    void Resize(int width, int height) {
        ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, width, height), 1);
        ASSERT_TRUE(MainWindowIs(width));
    }
    // Opens a wizard's page from the Applications list; the image window, over the page's bar at first, is
    // moved aside once, and the workflow bar's menu that opening a page brings back is closed.
    void OpenTheWizardPageInSight(const char* entry, const char* ownWidget, bool& movedAside) {
        ASSERT_NO_FATAL_FAILURE(OpenTheWizardPage(m_driver, entry, ownWidget));
        if (!movedAside) {
            ASSERT_TRUE(movedAside = MoveTheImageWindowBesideTheApplication(m_driver));
        } else if (m_driver.Text(kMain, kTitle, "#WorkflowBar").ok) {
            ASSERT_TRUE(CloseTheWorkflowBar(m_driver));
        }
    }
    // A single scan and a rectangle drawn on it with the image window's Rect once Hist is on, after a click
    // beside the image.
    void ScanARectangleWithHistOn() {
        ASSERT_NO_FATAL_FAILURE(ScanSingle());
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35060"));
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#ImageView", 0.1, 0.5));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35062"));
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.32, 0.1, 0.45, 0.4));
    }
    void Do(const Step& step) {
        switch (step.kind) {
        case Step::Menu: {
            const DriverAnswer chosen = m_driver.Menu(kMain, kTitle, step.target);
            ASSERT_TRUE(chosen) << step.target << ": " << chosen;
            return;
        }
        case Step::Click:
            ASSERT_TRUE(Eventually(
                [&] {
                    return m_driver
                        .ClickAt(step.windowClass, step.title, step.target, step.x, step.y, step.button)
                        .ok;
                },
                30s))
                << step.title << " " << step.target << ": " << m_driver.Windows();
            return;
        case Step::Drag:
            ASSERT_TRUE(
                m_driver.Drag(step.windowClass, step.title, step.target, step.x, step.y, step.toX, step.toY))
                << step.target;
            return;
        case Step::Type:
            ASSERT_TRUE(m_driver.Click(step.windowClass, step.title, step.target)) << step.target;
            ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
            ASSERT_TRUE(m_driver.Type(step.typed));
            ASSERT_TRUE(m_driver.Key({step.key}));
            return;
        case Step::Await:
            ASSERT_TRUE(
                Eventually([&] { return m_driver.Text(step.windowClass, step.title, step.target).ok; }, 30s))
                << step.target;
            return;
        case Step::Hover:
            ASSERT_TRUE(m_driver.Hover(step.windowClass, step.title, step.target)) << step.target;
            ASSERT_TRUE(Eventually([&] { return Paints(step.windowClass, step.title, step.painted); }, 30s))
                << step.painted << " not among " << m_driver.Painted(step.windowClass, step.title);
            return;
        case Step::Options:
            ASSERT_TRUE(ScrollTheViewerOptionsTo(m_driver, step.target)) << step.target;
            return;
        case Step::Close:
            ASSERT_TRUE(m_driver.Close(step.windowClass, step.title)) << step.title;
            ASSERT_TRUE(m_driver.Gone(step.windowClass, step.title, 30s)) << m_driver.Windows();
            return;
        case Step::Tree: {
            const std::string item = "QTreeWidget:" + step.target;
            // An entry below the overview's lower edge is scrolled into sight first; one that runs on past
            // its right edge is clicked on the part in sight.
            std::optional<WidgetPlace> place;
            ASSERT_TRUE(Eventually([&] {
                place = m_driver.Place(kMain, kTitle, item);
                return (place && RowInSight(*place)) ||
                       !m_driver.Wheel(kMain, kTitle, "#ApplicationTree", 0.5, 0.5, -1);
            })) << step.target;
            ASSERT_TRUE(place && RowInSight(*place)) << step.target;
            const double shownMiddle = place->shown.x + place->shown.width / 2.0 - place->whole.x;
            ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, item, shownMiddle / place->whole.width, 0.5));
            if (!step.key.empty()) {
                ASSERT_TRUE(m_driver.Key({step.key}));
            }
            return;
        }
        }
    }
    // Whether a click on the tree's entry, halfway down it, reaches it somewhere along its width.
    static bool RowInSight(const WidgetPlace& place) {
        const int y = place.whole.y + (place.whole.height - 1) / 2;
        return place.shown.width > 0 && y >= place.shown.y && y < place.shown.y + place.shown.height;
    }
    // Whether the window paints a text that begins so: the texts its widgets paint come in fives, each
    // with its place.
    bool Paints(const std::string& windowClass, const std::string& title, const std::string& start) {
        const DriverAnswer painted = m_driver.Painted(windowClass, title);
        for (size_t field = 0; field < painted.fields.size(); field += 5)
            if (painted.fields[field].rfind(start, 0) == 0)
                return true;
        return false;
    }
    // The texts of the window a person cannot read whole, none expected; its picture is kept among the
    // artifacts.
    void ExpectWhole(const std::string& windowClass, const std::string& title, const std::string& picture) {
        const DriverAnswer cut = m_driver.Cut(windowClass, title);
        ASSERT_TRUE(cut) << title << ": " << cut;
        std::string listed;
        for (const std::string& text : cut.fields)
            listed += "\n  " + text;
        EXPECT_TRUE(cut.fields.empty()) << "texts cut in " << picture << ":" << listed;
        Picture(m_driver, windowClass, title, "cut-" + picture);
    }
    // Of the texts of the main window a person cannot read whole, those that begin with one of the starts,
    // a line each.
    std::string CutAmong(std::initializer_list<const char*> starts) {
        const DriverAnswer cut = m_driver.Cut(kMain, kTitle);
        if (!cut)
            return "\n  " + cut.error;
        std::string listed;
        for (const std::string& text : cut.fields)
            for (const char* start : starts)
                if (text.rfind(start, 0) == 0)
                    listed += "\n  " + text;
        return listed;
    }
    // A rectangle and an ellipse drawn on a single scan with the image window's buttons once Hist is on, in
    // the layout its button gives; the histogram window, measuring them, brought to the front by the Window
    // menu, its texts read whole; its picture kept under the name.
    void OpenTheHistogramOfTwoRegions(const ImageLayout& layout, const std::string& picture) {
        UiDriverClient& driver = m_driver;
        ASSERT_TRUE(driver.Click(kMain, kTitle, layout.button));
        std::vector<QRect> panes;
        ASSERT_TRUE(Eventually(
            [&] { return (panes = PanesSeen(driver, picture + "-panes")).size() == layout.panes; }, 20s))
            << panes.size() << " panes in the view instead of " << layout.panes;
        ASSERT_TRUE(driver.Click(kMain, kTitle, "#command35060"));
        ASSERT_TRUE(Eventually([&] { return PixelCount(driver) == 262144.0; }, 30s)) << PixelCount(driver);
        for (const auto& [shape, x0, y0, x1, y1] : {std::tuple{"#command35062", 0.32, 0.1, 0.45, 0.4},
                                                    std::tuple{"#command35063", 0.32, 0.5, 0.45, 0.9}}) {
            // A click beside the image first, so that the press on the picture draws rather than selects.
            ASSERT_TRUE(driver.ClickAt(kMain, kTitle, "#ImageView", 0.1, 0.5));
            ASSERT_TRUE(driver.Click(kMain, kTitle, shape)) << shape;
            ASSERT_TRUE(driver.Drag(kMain, kTitle, "#ImageView", x0, y0, x1, y1)) << shape;
        }
        // The histogram measures the regions together, in one column of values a channel.
        const auto measured = [&] {
            const std::vector<std::string> cells = driver.Text(kMain, kTitle, "#QuantificationTable").fields;
            return std::count(cells.begin(), cells.end(), "ROI 1 + ROI 2:") >= 1;
        };
        ASSERT_TRUE(Eventually(measured, 30s)) << driver.Texts(kMain, kTitle);
        ASSERT_TRUE(driver.Menu(kMain, kTitle, "Window/Histogram"));
        ExpectWholeOnceRepainted(kMain, kTitle, picture);
        // The regions are drawn, and measured anew, on the panes the window leaves mostly in sight.
        const QRect window = WholePlace(driver, kMain, kTitle, "#QuantificationWindow");
        ASSERT_FALSE(window.isEmpty()) << "no histogram window";
        EXPECT_EQ(PanesMostlyHidden(panes, window), "");
    }
    // The same, the window showing every value of its table whole and in sight, each region's area among
    // them.
    void ExpectTheHistogramTableOfTwoRegionsWholeAtItsOpeningSize(const ImageLayout& layout,
                                                                  const std::string& picture) {
        ASSERT_NO_FATAL_FAILURE(OpenTheHistogramOfTwoRegions(layout, picture));
        const TableInSight seen = HistogramTableInSight(m_driver);
        EXPECT_TRUE(seen.partly.empty())
            << "cells cut at the table's edge: " << ::testing::PrintToString(seen.partly);
        EXPECT_GE(seen.names, 1);
        EXPECT_EQ(seen.areas, seen.names) << m_driver.Text(kMain, kTitle, "#QuantificationTable");
    }
    // The same, once a window that paints its texts itself (a chart) has painted them anew after a change.
    void ExpectWholeOnceRepainted(const std::string& windowClass, const std::string& title,
                                  const std::string& picture) {
        Eventually([&] {
            const DriverAnswer cut = m_driver.Cut(windowClass, title);
            return cut && cut.fields.empty();
        });
        ExpectWhole(windowClass, title, picture);
    }
    // Takes the steps to the window, checks its texts and closes it again.
    void ExpectWholeIn(const Opened& window, const std::string& size) {
        SCOPED_TRACE(window.name);
        for (const Step& step : window.open)
            ASSERT_NO_FATAL_FAILURE(Do(step));
        ASSERT_TRUE(m_driver.Wait(window.windowClass, window.title, 30s)) << m_driver.Windows();
        // What the steps open is drawn once the program waits again.
        ASSERT_TRUE(m_driver.Windows());
        ExpectWhole(window.windowClass, window.title, size + "-" + window.name);
        if (!window.close.empty()) {
            for (const Step& step : window.close)
                ASSERT_NO_FATAL_FAILURE(Do(step));
            return;
        }
        if (window.windowClass == kMain)
            return;
        // A panel goes with its own Close, a dialog with its title bar's.
        if (!m_driver.Click(window.windowClass, window.title, ":Close")) {
            ASSERT_TRUE(m_driver.Close(window.windowClass, window.title));
        }
        ASSERT_TRUE(m_driver.Gone(window.windowClass, window.title, 30s)) << m_driver.Windows();
    }
    // Each window at each size, the main window first.
    void ExpectWholeInEach(const std::vector<Opened>& windows) {
        for (const MainWindowSize& size : kSizes) {
            SCOPED_TRACE(size.name);
            Resize(size.width, size.height);
            ExpectWhole(kMain, kTitle, std::string(size.name) + "-main");
            for (const Opened& window : windows)
                ExpectWholeIn(window, size.name);
        }
    }
    // The main window at each size on the wizard's step a person has come to, the image window dragged
    // wholly into the document area beside the step's page, as he brings it into sight.
    void ExpectTheStepWholeAtEachSize(const std::string& picture) {
        for (const MainWindowSize& size : kSizes) {
            SCOPED_TRACE(size.name);
            Resize(size.width, size.height);
            ASSERT_TRUE(DragTheImageWindowIntoSight(m_driver))
                << m_driver.Geometry(kMain, kTitle, "#ImageView");
            ExpectWhole(kMain, kTitle, std::string(size.name) + "-" + picture);
        }
    }
    // Rests the mouse on each entry of the tree that its edge cuts: its tip names it (an experiment's with
    // its folder), at least one entry is cut; the tips' pictures are kept under the name. The entry cut most.
    std::string ExpectCutEntriesNamedInTips(const std::string& tree, const std::string& name) {
        std::string most;
        int hidden = 0;
        size_t cut = 0;
        for (const std::string& entry : m_driver.Text(kMain, kTitle, tree).fields) {
            const std::string item = kTree + (":" + entry);
            const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, item);
            if (!place || place->shown.width >= place->whole.width)
                continue;
            ++cut;
            if (place->whole.width - place->shown.width > hidden) {
                hidden = place->whole.width - place->shown.width;
                most = entry;
            }
            EXPECT_TRUE(m_driver.Hover(kMain, kTitle, item)) << entry;
            const std::string said = TipShown(m_driver);
            if (!said.empty())
                Picture(m_driver, "QTipLabel", "", "tip-" + name + "-" + std::to_string(cut));
            EXPECT_NE(said.find(entry.substr(0, entry.rfind(" ("))), std::string::npos)
                << entry << " shows the tip '" << said << "'";
            // Away from the tree, so that the next entry's tip is a tip of its own.
            EXPECT_TRUE(m_driver.Hover(kMain, kTitle, "QMenuBar"));
            EXPECT_TRUE(Eventually([&] { return !m_driver.Text("QTipLabel", "").ok; }, 10s));
        }
        EXPECT_GT(cut, 0u) << "no entry is cut: " << m_driver.Text(kMain, kTitle, tree);
        return most;
    }
    // The scroll bar along the tree's lower edge, empty where there is none.
    std::string TreesSidewaysBar(const std::string& tree) {
        const QRect place = WholePlace(m_driver, kMain, kTitle, tree);
        const DriverAnswer widgets = m_driver.Widgets(kMain, kTitle);
        int ordinal = 0;
        for (size_t field = 0; field + 2 < widgets.fields.size(); field += 3) {
            if (widgets.fields[field] != "QScrollBar")
                continue;
            const std::string name = "QScrollBar[" + std::to_string(++ordinal) + "]";
            const QRect bar = WholePlace(m_driver, kMain, kTitle, name);
            if (place.contains(bar) && bar.width() > bar.height() && bar.bottom() >= place.bottom() - 2)
                return name;
        }
        return {};
    }
    // A stack of three sections from 2 um below the focus to 2 um above it, set in the series scan
    // panel, scanned into the image window.
    void ScanStack() {
        const char* series = "Series Scan Overview";
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
        ASSERT_TRUE(m_driver.Wait(kPanel, series));
        for (const auto& [field, value] : {std::pair{"@3463", "-2"}, {"@3464", "2"}}) {
            ASSERT_TRUE(m_driver.Click(kPanel, series, field));
            ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
            ASSERT_TRUE(m_driver.Type(value));
            ASSERT_TRUE(m_driver.Key({"Return"}));
        }
        const char* dialog = "Z-Configuration";
        ASSERT_TRUE(m_driver.Click(kPanel, series, "@3473"));
        ASSERT_TRUE(m_driver.Wait("QDialog", dialog));
        ASSERT_TRUE(m_driver.Click("QDialog", dialog, "@1290"));
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type("3"));
        ASSERT_TRUE(m_driver.Key({"Tab"}));
        ASSERT_TRUE(m_driver.Click("QDialog", dialog, "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Gone("QDialog", dialog));
        ASSERT_TRUE(m_driver.Click(kPanel, series, ":Close"));
        ASSERT_TRUE(m_driver.Gone(kPanel, series));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
        ASSERT_TRUE(Eventually([&] { return ImageCount() >= 1 && ScannerState() == eScanIdle; }, 120s));
    }
};

// The panels of the Acquire menu and their pages, the instrument panel's pinhole and signal panels, the
// stack's Sections dialog, the docked legend and the settings sheet's pages.
const std::vector<Opened> kPanelsAndDocks = {
    {"scan-format", {MenuEntry("Acquire/Scan format...")}, kPanel, "Scan Format"},
    {"scan-speed", {MenuEntry("Acquire/Scan speed...")}, kPanel, "Scan Speed"},
    {"series-panel", {MenuEntry("Acquire/Series scan panel...")}, kPanel, "Series Scan Overview"},
    {"sequential", {MenuEntry("Acquire/Sequential scan...")}, kPanel, "Sequential Scan"},
    {"instrument", {MenuEntry("Acquire/Instrument panel")}, kPanel, "Instrument Parameter Setting"},
    {"stage", {MenuEntry("Acquire/XY Stage...")}, kPanel, "Stage Control"},
    {"stage-mark-and-find",
     {MenuEntry("Acquire/XY Stage..."), ClickOn(kPanel, "Stage Control", "@110")},
     kPanel,
     "Stage Control"},
    {"stage-tile-scan",
     {MenuEntry("Acquire/XY Stage..."), ClickOn(kPanel, "Stage Control", "@109")},
     kPanel,
     "Stage Control"},
    {"rotation", {MenuEntry("Acquire/Scan Field Rotation...")}, kPanel, "Scan Field Rotation"},
    {"time-series",
     {MenuEntry("Acquire/Scan mode/xyt"), MenuEntry("Acquire/Time series...")},
     kPanel,
     "T Configuration"},
    // A Delta T shorter than a scan: the panel's note says which one is used.
    {"time-series-note",
     {MenuEntry("Acquire/Scan mode/xyt"), MenuEntry("Acquire/Time series..."),
      TypeInto("T Configuration", "@2000", "0"), TypeInto("T Configuration", "@2001", "0"),
      TypeInto("T Configuration", "@2002", "1"), TypeInto("T Configuration", "@2003", "0"),
      ClickOn(kPanel, "T Configuration", "@35224")},
     kPanel,
     "T Configuration"},
    {"settings", {MenuEntry("Tools/Settings...")}, "QDialog", "Settings"},
    {"settings-templates",
     {MenuEntry("Tools/Settings..."), ClickOn("QDialog", "Settings", "QTabBar:Viewer Templates")},
     "QDialog",
     "Settings"},
    {"settings-scan-options",
     {MenuEntry("Tools/Settings..."), ClickOn("QDialog", "Settings", "QTabBar:Scan Options")},
     "QDialog",
     "Settings"},
    {"settings-instrument-settings",
     {MenuEntry("Tools/Settings..."), ClickOn("QDialog", "Settings", "QTabBar:Instr. Parameter Settings")},
     "QDialog",
     "Settings"},
    // The stack's Sections dialog, once both its marks are set, in a mode with z.
    {"sections",
     {MenuEntry("Acquire/Scan mode/xyz"), MenuEntry("Acquire/Series scan panel..."),
      TypeInto("Series Scan Overview", "@3463", "-2", "Return"),
      TypeInto("Series Scan Overview", "@3464", "2", "Return"),
      ClickOn(kPanel, "Series Scan Overview", "@3473")},
     "QDialog",
     "Z-Configuration",
     {ClickOn("QDialog", "Z-Configuration", "QPushButton:Cancel"),
      ClickOn(kPanel, "Series Scan Overview", ":Close")}},
    {"pinhole",
     {MenuEntry("Acquire/Instrument panel"), ClickOn(kPanel, "Instrument Parameter Setting", "@35014")},
     kPanel,
     "Pinhole",
     {ClickOn(kPanel, "Pinhole", ":Close"), ClickOn(kPanel, "Instrument Parameter Setting", ":Close")}},
    {"signal",
     {MenuEntry("Acquire/Instrument panel"), ClickOn(kPanel, "Instrument Parameter Setting", "@35019")},
     kPanel,
     "Signal",
     {ClickOn(kPanel, "Signal", ":Close"), ClickOn(kPanel, "Instrument Parameter Setting", ":Close")}},
    {"legend", {MenuEntry("View/Hardware Legend")}, kMain, kTitle, {MenuEntry("View/Hardware Legend")}},
};

TEST_F(QuorvelCutTextsLaunchTest, ThePanelsAndDocksShowTheirTextsWholeAtBothSizes) {
    Start("cut-panels");
    ExpectWholeInEach(kPanelsAndDocks);
    EndDecliningToSave(m_driver, *m_program);
}

// The stack's Sections dialog as a person opens it from the series scan panel before he set its marks,
// at both sizes: its texts whole, the sectioned axis named in the extent's caption with its unit, not in a
// column of its own beyond the buttons, where a lone letter reads as the rest of a cut text.
TEST_F(QuorvelCutTextsLaunchTest, TheSectionsDialogNamesItsAxisInTheExtentsCaptionAtBothSizes) {
    Start("cut-sections");
    const char *series = "Series Scan Overview", *sections = "Z-Configuration";
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
        ASSERT_TRUE(m_driver.Wait(kPanel, series));
        ASSERT_TRUE(m_driver.Click(kPanel, series, "@3473"));
        ASSERT_TRUE(m_driver.Wait("QDialog", sections, 30s)) << m_driver.Windows();
        ExpectWhole("QDialog", sections, std::string(size.name) + "-sections-unmarked");
        const std::vector<std::string> texts = m_driver.Texts("QDialog", sections).fields;
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Image dim. z [\u00b5m]"), texts.end())
            << ::testing::PrintToString(texts);
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "z"), texts.end()) << ::testing::PrintToString(texts);
        ASSERT_TRUE(m_driver.Click("QDialog", sections, "QPushButton:Cancel"));
        ASSERT_TRUE(m_driver.Click(kPanel, series, ":Close"));
        ASSERT_TRUE(m_driver.Gone(kPanel, series, 30s));
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The objectives window paints its title and each empty slot's cap with the slot's number itself.
TEST_F(QuorvelCutTextsLaunchTest, TheObjectivesWindowShowsItsTitleAndItsCapsNumbersWholeAtBothSizes) {
    Start("cut-objectives");
    ExpectWholeInEach({{"objectives", {MenuEntry("Tools/Objective...")}, "QDialog", "Objective"}});
    EndDecliningToSave(m_driver, *m_program);
}

// The dialogs whose list boxes name their entries, opened as a person opens them with a scan in front: the
// image window's LUT dialog (its channels), the Customize sheet's categories, commands and bars, the list of
// viewer templates a new experiment starts from and the bleach dialog's points.
const std::vector<Opened> kListBoxes = {
    {"lut-select", {ClickOn(kMain, kTitle, "#command35042")}, "QDialog", "Select LUT's"},
    {"customize-commands", {MenuEntry("Tools/Customize...")}, "QDialog", "Customize"},
    // Every command named by its help, the longest entries a list shows.
    {"customize-all-commands",
     {MenuEntry("Tools/Customize..."), ClickOn("QDialog", "Customize", "QListWidget:All Commands")},
     "QDialog",
     "Customize"},
    {"customize-toolbars",
     {MenuEntry("Tools/Customize..."), ClickOn("QDialog", "Customize", "QTabBar:Toolbars")},
     "QDialog",
     "Customize"},
    {"viewer-templates", {MenuEntry("File/New (Template)...")}, "QDialog", "Choose Viewer Template"},
    // Its button put on the tool bar through Customize first.
    {"bleach-points", {ClickOn(kMain, kTitle, "#command35115")}, "QDialog", "Bleach"},
};

TEST_F(QuorvelCutTextsLaunchTest, TheDialogsListBoxesShowTheirEntriesWholeAtBothSizes) {
    Start("cut-list-boxes");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ASSERT_EQ(PutThroughCustomize(m_driver, "Define bleach points and bleach them", "#command36402"), "");
    ExpectWholeInEach(kListBoxes);
    EndDecliningToSave(m_driver, *m_program);
}

// The instrument panel is a window of its own over the main window: opening it leaves the main window's
// texts as they were, and the panel's own are whole within it.
TEST_F(QuorvelCutTextsLaunchTest, TheInstrumentPanelsTextsAreJudgedInItsOwnWindow) {
    Start("cut-panel-apart");
    const char* panel = "Instrument Parameter Setting";
    const DriverAnswer before = m_driver.Cut(kMain, kTitle);
    ASSERT_TRUE(before) << before;
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Instrument panel"));
    ASSERT_TRUE(m_driver.Wait(kPanel, panel));
    const DriverAnswer after = m_driver.Cut(kMain, kTitle);
    ASSERT_TRUE(after) << after;
    EXPECT_EQ(after.fields, before.fields);
    const DriverAnswer own = m_driver.Cut(kPanel, panel);
    ASSERT_TRUE(own) << own;
    EXPECT_TRUE(own.fields.empty()) << own;
    EndDecliningToSave(m_driver, *m_program);
}

// The file dialogs of the File menu at the main window's first size, opened in a folder that holds a
// file of some tens of KiB: the file's row shows its size, its type and its date whole in their columns,
// and the dialog, centred on the main window, stays within it. A scan gives Save As changed work to save.
TEST_F(QuorvelCutTextsLaunchTest, TheFileDialogsShowAFilesSizeTypeAndDateWholeAtTheFirstSize) {
    Start("cut-file-dialogs");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    const std::string file = "sample.xvk";
    std::ofstream(Root() / "home" / file) << std::string(34567, 'x');
    const QRect main = WholePlace(m_driver, kMain, kTitle, kMain);
    for (const auto& [entry, title] : {std::pair{"File/Open...", "Open"}, {"File/Save As...", "Save As"}}) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, entry));
        ASSERT_TRUE(m_driver.Wait("QFileDialog", title)) << m_driver.Windows();
        // The rows in sight, a field for each of a row's name, size, type and date.
        std::vector<std::string> cells;
        ASSERT_TRUE(Eventually([&] {
            cells = m_driver.Text("QFileDialog", title, "QTreeView").fields;
            return std::find(cells.begin(), cells.end(), file) != cells.end();
        })) << m_driver.Text("QFileDialog", title, "#lookInCombo")
            << ": " << ::testing::PrintToString(cells);
        const size_t row = std::find(cells.begin(), cells.end(), file) - cells.begin();
        ASSERT_LT(row + 3, cells.size()) << ::testing::PrintToString(cells);
        const DriverAnswer cut = m_driver.Cut("QFileDialog", title);
        ASSERT_TRUE(cut) << cut;
        for (const std::string& whole : {cells[row + 1], cells[row + 2], cells[row + 3]}) {
            SCOPED_TRACE(whole);
            for (const std::string& text : cut.fields)
                EXPECT_NE(text.rfind(whole, 0), 0u) << "cut: " << text;
            // In sight as it opens, not behind the list's edge to scroll to.
            const std::optional<WidgetPlace> place =
                m_driver.Place("QFileDialog", title, "QTreeView:" + whole);
            ASSERT_TRUE(place);
            EXPECT_TRUE(place->WhollyInSight())
                << place->shown.width << " of " << place->whole.width << " px in sight";
        }
        const QRect dialog = WholePlace(m_driver, "QFileDialog", title, "QFileDialog");
        EXPECT_LE(dialog.width(), main.width());
        EXPECT_LE(dialog.height(), main.height());
        Picture(m_driver, "QFileDialog", title, std::string("cut-first-file-dialog-") + title);
        ASSERT_TRUE(m_driver.Key({"Escape"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", title));
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The overview's column is narrower than its entries' labels: an entry that the tree's edge cuts names
// itself whole in the tip that the mouse resting on it shows, at each size.
TEST_F(QuorvelCutTextsLaunchTest, TheOverviewsEntriesThatItsEdgeCutsNameThemselvesWholeAtBothSizes) {
    Start("cut-overview-entries");
    for (LONG scans = 1; scans <= 3; ++scans) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        ASSERT_TRUE(Eventually([&] { return ImageCount() == scans && ScannerState() == eScanIdle; }, 120s));
    }
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        ASSERT_NO_FATAL_FAILURE(
            ExpectCutEntriesNamedInTips("#ExperimentTree", std::string("overview-") + size.name));
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The panels' help panes, each with the help of a control the mouse rests on: the longest of the panel's
// helps.
const std::vector<Opened> kPanelsHelp = {
    {"scan-format-help",
     {MenuEntry("Acquire/Scan format..."), HoverOver(kPanel, "Scan Format", "@1182", "Move the slider")},
     kPanel,
     "Scan Format"},
    {"zoom-help",
     {MenuEntry("Acquire/Instrument panel"), ClickOn(kPanel, "Instrument Parameter Setting", "@35033"),
      HoverOver(kPanel, "Zoom", "@1114", "Move the slider")},
     kPanel,
     "Zoom",
     {ClickOn(kPanel, "Zoom", ":Close"), ClickOn(kPanel, "Instrument Parameter Setting", ":Close")}},
    {"phase-help",
     {MenuEntry("Acquire/Instrument panel"), ClickOn(kPanel, "Instrument Parameter Setting", "@35059"),
      HoverOver(kPanel, "Phase", "@1112", "Move the slider")},
     kPanel,
     "Phase",
     {ClickOn(kPanel, "Phase", ":Close"), ClickOn(kPanel, "Instrument Parameter Setting", ":Close")}},
    {"pinhole-help",
     {MenuEntry("Acquire/Instrument panel"), ClickOn(kPanel, "Instrument Parameter Setting", "@35014"),
      HoverOver(kPanel, "Pinhole", "@35321", "Set the pinhole")},
     kPanel,
     "Pinhole",
     {ClickOn(kPanel, "Pinhole", ":Close"), ClickOn(kPanel, "Instrument Parameter Setting", ":Close")}},
};

TEST_F(QuorvelCutTextsLaunchTest, ThePanelsHelpPanesShowTheirHelpWholeAtBothSizes) {
    Start("cut-panels-help");
    ExpectWholeInEach(kPanelsHelp);
    EndDecliningToSave(m_driver, *m_program);
}

// The zoom panel, its factor typed beyond the largest the scanner takes: the field shows the largest, the
// widest value it can hold, whole.
const std::vector<Opened> kZoomAtItsLargest = {
    {"zoom-largest",
     {MenuEntry("Acquire/Instrument panel"), ClickOn(kPanel, "Instrument Parameter Setting", "@35033"),
      TypeInto("Zoom", "@1115", "1e3", "Return")},
     kPanel,
     "Zoom",
     {ClickOn(kPanel, "Zoom", ":Close"), ClickOn(kPanel, "Instrument Parameter Setting", ":Close")}},
};

TEST_F(QuorvelCutTextsLaunchTest, TheZoomPanelShowsItsLargestFactorWholeAtBothSizes) {
    Start("cut-zoom-largest");
    ExpectWholeInEach(kZoomAtItsLargest);
    EndDecliningToSave(m_driver, *m_program);
}

constexpr const char* kThreeDButton = "#command35058";
constexpr double kViewMode = 0.5 / 4, kProcessMode = 1.5 / 4;

// The image window on a stack: its 3-D view, the image's properties, the cards of the Process page's
// groups of tools and the tools' forms.
const std::vector<Opened> kImageWindowsViews = {
    {"threed", {ClickOn(kMain, kTitle, kThreeDButton)}, kMain, kTitle},
    // The viewer options' navigation page of the 3-D view.
    {"threed-navigation",
     {ClickOn(kMain, kTitle, "QListWidget:3D")},
     kMain,
     kTitle,
     {ClickOn(kMain, kTitle, kThreeDButton)}},
    {"image-properties", {MenuEntry("View/Image Properties")}, "QDialog", "Image Properties"},
    {"extended-focus-cards",
     {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5), TreeStep("Process"),
      TreeStep("Extended Focus")},
     kMain,
     kTitle},
    {"extended-focus-form", {TreeStep("Maximum Projection", "")}, kMain, kTitle},
    {"projection-cards",
     {TreeStep("Extended Focus", "-"), TreeStep("Visualisation"), TreeStep("Projections")},
     kMain,
     kTitle},
    {"projection-form",
     {TreeStep("Maximum Projection", "")},
     kMain,
     kTitle,
     {TreeStep("Visualisation", "-")}},
    {"enhance-cards", {TreeStep("Enhance")}, kMain, kTitle},
    {"contrast-form", {TreeStep("Contrast and Brightness", "")}, kMain, kTitle},
    {"gamma-form", {TreeStep("Gamma Correction", "")}, kMain, kTitle, {TreeStep("Enhance", "-")}},
    {"deconvolution-cards", {TreeStep("Deconvolution")}, kMain, kTitle},
    {"wiener-form", {TreeStep("Wiener Filter", "")}, kMain, kTitle},
    {"psf-form", {TreeStep("Generate PSF", "")}, kMain, kTitle, {TreeStep("Deconvolution", "-")}},
    {"morphology-cards", {TreeStep("Filter"), TreeStep("Morphological Filters")}, kMain, kTitle},
    {"erosion-form",
     {TreeStep("Erosion", "")},
     kMain,
     kTitle,
     {TreeStep("Filter", "-"), ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
};

TEST_F(QuorvelCutTextsLaunchTest, TheImageWindowsViewsAndToolsShowTheirTextsWholeAtBothSizes) {
    Start("cut-views");
    ASSERT_NO_FATAL_FAILURE(ScanStack());
    ExpectWholeInEach(kImageWindowsViews);
    EndDecliningToSave(m_driver, *m_program);
}

// The 3-D view of a stack in two panes, its image window made smaller step by step as a person drags its
// right edge in down to its least width, and then its corner up and in: the axes' names and the scales'
// values are among the texts the panes draw, and each stays whole inside its pane at every size, clear of
// its edge and of every other text, moved in from the edge, or left out where it would run into another
// text or the pane is too small for it.
TEST_F(QuorvelCutTextsLaunchTest, TheThreeDViewsAxisNamesStayWholeInsideTheirPanesInASmallImageWindow) {
    Start("cut-threed-small");
    ASSERT_NO_FATAL_FAILURE(ScanStack());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTiledLayout.button));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kThreeDButton));
    const std::initializer_list<const char*> names = {"x [", "y [", "z [", "I"};
    // What the panes draw: the axes' names and the scales' values.
    const std::initializer_list<const char*> threeDTexts = {"x [", "y [", "z [", "I", "0", "1", "2", "3",
                                                            "4",   "5",   "6",   "7", "8", "9", "-", "."};
    // The texts the panes drew, a line each with where they lie, those that touch a pane's edge, where a
    // person reads them as running into it, marked so.
    const auto paneTexts = [&] {
        std::vector<QRect> panes;
        for (const char* pane : {"#Ostrel PaneWnd[1]", "#Ostrel PaneWnd[2]"})
            if (const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, pane))
                panes.emplace_back(place->whole.x, place->whole.y, place->whole.width, place->whole.height);
        const std::vector<std::string> painted = m_driver.Painted(kMain, kTitle).fields;
        std::string listed, touching;
        for (size_t field = 0; field + 4 < painted.size(); field += 5) {
            const std::string& text = painted[field];
            const QRect place(std::stoi(painted[field + 1]), std::stoi(painted[field + 2]),
                              std::stoi(painted[field + 3]), std::stoi(painted[field + 4]));
            const auto pane = std::find_if(panes.begin(), panes.end(),
                                           [&](const QRect& pane) { return pane.intersects(place); });
            if (pane == panes.end())
                continue;
            const std::string line = "\n  " + text + " at " + std::to_string(place.x() - pane->x()) + "," +
                                     std::to_string(place.y() - pane->y()) + " " +
                                     std::to_string(place.width()) + " x " + std::to_string(place.height()) +
                                     " in " + std::to_string(pane->width()) + " x " +
                                     std::to_string(pane->height());
            listed += line;
            if (!pane->adjusted(1, 1, -1, -1).contains(place))
                touching += line;
        }
        return std::pair{listed, touching};
    };
    const auto anyName = [&] {
        const std::string listed = paneTexts().first;
        return std::any_of(names.begin(), names.end(), [&](const char* name) {
            return listed.find(std::string("  ") + name) != std::string::npos;
        });
    };
    ASSERT_TRUE(Eventually(anyName, 60s)) << "no axis name among " << m_driver.Painted(kMain, kTitle);
    ExpectWholeOnceRepainted(kMain, kTitle, "threed-tiled");
    const struct {
        const char* name;
        double x0, y0, x1, y1;
    } drags[] = {{"narrowed-80", 0.997, 0.5, 0.8, 0.5},
                 {"narrowed-60", 0.997, 0.5, 0.6, 0.5},
                 {"narrowed-45", 0.997, 0.5, 0.45, 0.5},
                 {"corner-in", 0.997, 0.997, 0.6, 0.75}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "QMdiSubWindow", drag.x0, drag.y0, drag.x1, drag.y1));
        ASSERT_TRUE(m_driver.Windows());
        const auto whole = [&] { return CutAmong(threeDTexts).empty() && paneTexts().second.empty(); };
        Eventually(whole, 10s);
        const auto [listed, touching] = paneTexts();
        EXPECT_NE(listed, "") << "the panes draw no text";
        EXPECT_EQ(CutAmong(threeDTexts), "") << "drawn:" << listed;
        EXPECT_EQ(touching, "") << "drawn:" << listed;
        Picture(m_driver, kMain, kTitle, std::string("cut-threed-") + drag.name);
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The Process page's tools that show the source beside its preview on a stack, each preview shown: the
// panes' titles above them and the scale beside the colour bars, whole, at each size.
const std::vector<Opened> kProcessPreviews = {
    {"threshold-preview",
     {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5), TreeStep("Process"),
      TreeStep("Segmentation"), TreeStep("Threshold", ""), Await("#1654")},
     kMain,
     kTitle,
     {TreeStep("Segmentation", "-")}},
    {"maximum-projection-preview",
     {TreeStep("Extended Focus"), TreeStep("Maximum Projection", ""),
      ClickOn(kMain, kTitle, "QPushButton:Preview"), Await("#1654")},
     kMain,
     kTitle,
     {TreeStep("Extended Focus", "-"), ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
};

TEST_F(QuorvelCutTextsLaunchTest, TheProcessPagesPreviewsShowTheirTitlesAndScaleWholeAtBothSizes) {
    Start("cut-process-previews");
    ASSERT_NO_FATAL_FAILURE(ScanStack());
    ExpectWholeInEach(kProcessPreviews);
    EndDecliningToSave(m_driver, *m_program);
}

// A card page or a tool's form on the Process page, reached by the steps in the operations' tree.
Opened OnTheProcessPage(const std::string& name, std::vector<Step> open, std::vector<Step> close = {}) {
    return {name, std::move(open), kMain, kTitle, std::move(close)};
}
// A tool's form, chosen by its entry in the open group.
Opened ProcessForm(const std::string& name, const std::string& entry, std::vector<Step> close = {}) {
    return OnTheProcessPage(name, {TreeStep(entry, "")}, std::move(close));
}

// The Process page's own cards, the arithmetics' two groups, conversion, editing and the baseline
// correction on a single scan: each card page and form.
const std::vector<Opened> kProcessCardsAndEditingForms = {
    OnTheProcessPage("process-cards",
                     {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5), TreeStep("Process")}),
    OnTheProcessPage("arithmetics-cards", {TreeStep("Arithmetics")}),
    OnTheProcessPage("image-with-image-cards", {TreeStep("Image with Image")}),
    ProcessForm("logical-image-image", "Logical Image Operations"),
    ProcessForm("image-image-physical", "Arithmetics in Physical Values"),
    ProcessForm("image-image-grey", "Arithmetics in Grey Values", {TreeStep("Image with Image", "-")}),
    OnTheProcessPage("image-with-constant-cards", {TreeStep("Image with Constant")}),
    ProcessForm("logical-image-constant", "Logical Operations with a Constant"),
    ProcessForm("image-constant-physical", "Constant Arithmetics in Physical Values"),
    ProcessForm("image-constant-grey", "Constant Arithmetics in Grey Values",
                {TreeStep("Image with Constant", "-"), TreeStep("Arithmetics", "-")}),
    OnTheProcessPage("conversion-cards", {TreeStep("Conversion")}),
    ProcessForm("bit-conversion", "Bit Conversion", {TreeStep("Conversion", "-")}),
    OnTheProcessPage("edit-cards", {TreeStep("Edit")}),
    ProcessForm("merge", "Merge"),
    // The merge's page of each dimension, back on its General page after.
    OnTheProcessPage("merge-x", {ClickOn(kMain, kTitle, "QTabBar:x")}),
    OnTheProcessPage("merge-y", {ClickOn(kMain, kTitle, "QTabBar:y")}),
    OnTheProcessPage("merge-ch", {ClickOn(kMain, kTitle, "QTabBar:ch")}),
    OnTheProcessPage("merge-t", {ClickOn(kMain, kTitle, "QTabBar:t")},
                     {ClickOn(kMain, kTitle, "QTabBar:General")}),
    ProcessForm("merge-several", "Merge Several"),
    ProcessForm("separate", "Separate", {TreeStep("Edit", "-")}),
    OnTheProcessPage("baseline-correction", {TreeStep("Enhance"), TreeStep("Baseline Correction", "")},
                     {TreeStep("Enhance", "-"), ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}),
};

TEST_F(QuorvelCutTextsLaunchTest, TheProcessPagesCardsAndEditingFormsShowTheirTextsWholeAtBothSizes) {
    Start("cut-process-editing");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ExpectWholeInEach(kProcessCardsAndEditingForms);
    EndDecliningToSave(m_driver, *m_program);
}

// The extended focus's other projections, segmentation's local threshold and seeding, deconvolution's
// other tools and the unmixings on a single scan.
const std::vector<Opened> kProcessAnalysingForms = {
    OnTheProcessPage("average-projection",
                     {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5), TreeStep("Process"),
                      TreeStep("Extended Focus"), TreeStep("Average Projection", "")}),
    ProcessForm("transparent-projection", "Transparent Projection"),
    ProcessForm("rotating-average", "Rotating Average Projection"),
    ProcessForm("rotating-maximum", "Rotating Maximum Projection"),
    ProcessForm("rotating-transparent", "Rotating Transparent Projection", {TreeStep("Extended Focus", "-")}),
    OnTheProcessPage("local-threshold", {TreeStep("Segmentation"), TreeStep("Local Threshold", "")}),
    ProcessForm("seeding-by-threshold", "Seeding by Threshold"),
    // The result's page beside the seed's position, back on the position after.
    OnTheProcessPage("seeding-result", {ClickOn(kMain, kTitle, "QTabBar:Result")},
                     {ClickOn(kMain, kTitle, "QTabBar:Position")}),
    ProcessForm("seeding-black-and-white", "Seeding Black and White"),
    ProcessForm("seeding", "Seeding", {TreeStep("Segmentation", "-")}),
    OnTheProcessPage("pseudo-inverse-2",
                     {TreeStep("Deconvolution"), TreeStep("Pseudo-Inverse Filter 2", "")}),
    ProcessForm("psf-analysis", "PSF Analysis"),
    ProcessForm("four-pi-filter", "4Pi Deconvolution Filter", {TreeStep("Deconvolution", "-")}),
    OnTheProcessPage("spectral-unmixing", {TreeStep("Multicolour"), TreeStep("Spectral Unmixing", "")}),
    // The result's page beside the preview, back on the preview after.
    OnTheProcessPage("spectral-unmixing-result", {ClickOn(kMain, kTitle, "QTabBar:Result")},
                     {ClickOn(kMain, kTitle, "QTabBar:Preview")}),
    ProcessForm("point-unmixing", "Point Unmixing"),
    OnTheProcessPage("point-unmixing-result", {ClickOn(kMain, kTitle, "QTabBar:Result")},
                     {ClickOn(kMain, kTitle, "QTabBar:Preview"), TreeStep("Multicolour", "-"),
                      ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}),
};

TEST_F(QuorvelCutTextsLaunchTest, TheProcessPagesProjectionSegmentationAndUnmixingFormsShowTheirTextsWhole) {
    Start("cut-process-analysing");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ExpectWholeInEach(kProcessAnalysingForms);
    EndDecliningToSave(m_driver, *m_program);
}

// The materials' tools, the linear filters with their galleries, the morphological filters other than
// erosion and the wavelets with theirs on a single scan.
const std::vector<Opened> kProcessFilteringForms = {
    OnTheProcessPage("materials-cards", {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5),
                                         TreeStep("Process"), TreeStep("Materials")}),
    ProcessForm("linear-levelling", "Linear Levelling"),
    ProcessForm("bilinear-levelling", "Bilinear Levelling"),
    ProcessForm("quadratic-levelling", "Quadratic Levelling"),
    ProcessForm("cubic-levelling", "Cubic Levelling"),
    ProcessForm("roughness", "Roughness"),
    ProcessForm("waviness", "Waviness"),
    OnTheProcessPage("topography-cards", {TreeStep("Topography")}),
    ProcessForm("topography-maximum", "Topography by Maximum"),
    ProcessForm("topography-centre", "Topography by Centre of Mass",
                {TreeStep("Topography", "-"), TreeStep("Materials", "-")}),
    OnTheProcessPage("linear-cards", {TreeStep("Filter"), TreeStep("Linear Filters")}),
    OnTheProcessPage("blur", {TreeStep("Blur")}),
    ProcessForm("blur-gallery", "Blur Variants", {TreeStep("Blur", "-")}),
    OnTheProcessPage("sharpen", {TreeStep("Sharpen")}),
    ProcessForm("sharpen-gallery", "Sharpen Variants", {TreeStep("Sharpen", "-")}),
    OnTheProcessPage("high-pass", {TreeStep("High Pass")}),
    ProcessForm("high-pass-gallery", "High Pass Variants",
                {TreeStep("High Pass", "-"), TreeStep("Linear Filters", "-")}),
    OnTheProcessPage("median", {TreeStep("Morphological Filters"), TreeStep("Median", "")}),
    ProcessForm("dilation", "Dilation"),
    ProcessForm("opening", "Opening"),
    ProcessForm("closing", "Closing"),
    ProcessForm("top-hat", "Top Hat"),
    ProcessForm("bottom-hat", "Bottom Hat", {TreeStep("Filter", "-")}),
    OnTheProcessPage("wavelet-cards", {TreeStep("Wavelet Filters")}),
    ProcessForm("wavelet-denoising", "Wavelet Denoising"),
    OnTheProcessPage("haar", {TreeStep("Haar Wavelet")}),
    ProcessForm("haar-gallery", "Haar Wavelet Variants", {TreeStep("Haar Wavelet", "-")}),
    OnTheProcessPage("daubechies", {TreeStep("Daubechies Wavelet")}),
    ProcessForm("daubechies-gallery", "Daubechies Wavelet Variants", {TreeStep("Daubechies Wavelet", "-")}),
    OnTheProcessPage("pseudocoiflet", {TreeStep("Pseudocoiflet Wavelet")}),
    ProcessForm("pseudocoiflet-gallery", "Pseudocoiflet Wavelet Variants",
                {TreeStep("Pseudocoiflet Wavelet", "-"), TreeStep("Wavelet Filters", "-"),
                 ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}),
};

TEST_F(QuorvelCutTextsLaunchTest, TheProcessPagesMaterialsAndFilterFormsShowTheirTextsWholeAtBothSizes) {
    Start("cut-process-filtering");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ExpectWholeInEach(kProcessFilteringForms);
    EndDecliningToSave(m_driver, *m_program);
}

// The visualisation's groups on a single scan: the projections' own forms beyond the plain ones with their
// galleries, and the movies and stereo pairs with their cards.
const std::vector<Opened> kProcessVisualisationForms = {
    OnTheProcessPage("projections-transparent",
                     {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5), TreeStep("Process"),
                      TreeStep("Visualisation"), TreeStep("Projections"),
                      TreeStep("Transparent Projection")}),
    ProcessForm("transparency-gallery", "Transparency Variants", {TreeStep("Transparent Projection", "-")}),
    OnTheProcessPage("projections-light", {TreeStep("Simulated Light Projection")}),
    ProcessForm("material-gallery", "Material Variants", {TreeStep("Simulated Light Projection", "-")}),
    OnTheProcessPage("projections-shadow", {TreeStep("Simulated Light with Shadow Projection")}),
    ProcessForm("shadow-gallery", "Shadow Variants",
                {TreeStep("Simulated Light with Shadow Projection", "-")}),
    ProcessForm("projections-depth", "Colour-Coded Depth Projection", {TreeStep("Projections", "-")}),
    OnTheProcessPage("movies-cards", {TreeStep("Movies")}),
    ProcessForm("average-movie", "Average Movie"),
    ProcessForm("maximum-movie", "Maximum Movie"),
    ProcessForm("transparent-movie", "Transparent Movie"),
    // The projections' other pages, back on the Rotation page after.
    OnTheProcessPage("transparent-movie-animation", {ClickOn(kMain, kTitle, "QTabBar:Animation")}),
    OnTheProcessPage("transparent-movie-factor", {ClickOn(kMain, kTitle, "QTabBar:Factor")}),
    OnTheProcessPage("transparent-movie-options", {ClickOn(kMain, kTitle, "QTabBar:Options")},
                     {ClickOn(kMain, kTitle, "QTabBar:Rotation")}),
    ProcessForm("light-movie", "Simulated Light Movie"),
    OnTheProcessPage("light-movie-light", {ClickOn(kMain, kTitle, "QTabBar:Light")},
                     {ClickOn(kMain, kTitle, "QTabBar:Rotation")}),
    ProcessForm("shadow-movie", "Simulated Light with Shadow Movie"),
    ProcessForm("depth-movie", "Colour-Coded Depth Movie", {TreeStep("Movies", "-")}),
    OnTheProcessPage("stereo-cards", {TreeStep("Stereo")}),
    ProcessForm("average-stereo", "Average Stereo"),
    ProcessForm("maximum-stereo", "Maximum Stereo"),
    ProcessForm("transparent-stereo", "Transparent Stereo"),
    ProcessForm("light-stereo", "Simulated Light Stereo", {TreeStep("Stereo", "-")}),
    OnTheProcessPage("stereo-movies-cards", {TreeStep("Stereo Movies")}),
    ProcessForm("average-stereo-movie", "Average Stereo Movie"),
    ProcessForm("maximum-stereo-movie", "Maximum Stereo Movie"),
    ProcessForm("transparent-stereo-movie", "Transparent Stereo Movie"),
    ProcessForm("light-stereo-movie", "Simulated Light Stereo Movie",
                {TreeStep("Stereo Movies", "-"), TreeStep("Visualisation", "-"),
                 ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}),
};

TEST_F(QuorvelCutTextsLaunchTest, TheProcessPagesVisualisationFormsShowTheirTextsWholeAtBothSizes) {
    Start("cut-process-visualisation");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ExpectWholeInEach(kProcessVisualisationForms);
    EndDecliningToSave(m_driver, *m_program);
}

// Extended Focus > Maximum Projection previewed on a stack of two channels, the mouse resting on the Result
// picture: the readout below it shows the position, in its unit, and each channel's value whole, at each
// size.
TEST_F(QuorvelCutTextsLaunchTest, TheResultsReadoutShowsThePositionAndTheValuesWholeAtBothSizes) {
    Start("cut-result-readout");
    ASSERT_NO_FATAL_FAILURE(ScanStack());
    for (const Step& step : {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5), TreeStep("Process"),
                             TreeStep("Extended Focus"), TreeStep("Maximum Projection", ""),
                             ClickOn(kMain, kTitle, "QPushButton:Preview"), Await("#1654")})
        ASSERT_NO_FATAL_FAILURE(Do(step));
    // The readout's texts once it shows a position in micrometres: the mouse is on the picture.
    const auto readout = [&] {
        std::vector<std::string> texts;
        const DriverAnswer painted = m_driver.Painted(kMain, kTitle);
        for (size_t field = 0; field < painted.fields.size(); field += 5)
            for (const char* start : {"X=", "Y=", "ch1:", "ch2:"})
                if (painted.fields[field].rfind(start, 0) == 0)
                    texts.push_back(painted.fields[field]);
        const bool positioned = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.rfind("X=", 0) == 0 && text.find("\u00b5m") != std::string::npos;
        });
        return positioned ? texts : std::vector<std::string>{};
    };
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        // The middle of the pane lies on the picture.
        ASSERT_TRUE(m_driver.Hover(kMain, kTitle, "QWidget:Result"));
        std::vector<std::string> shown;
        ASSERT_TRUE(Eventually([&] { return (shown = readout()).size() == 4; }, 30s))
            << ::testing::PrintToString(shown) << " among " << m_driver.Painted(kMain, kTitle);
        const std::string listed = CutAmong({"X=", "Y=", "ch1:", "ch2:"});
        EXPECT_TRUE(listed.empty()) << "the readout cut:" << listed;
        Picture(m_driver, kMain, kTitle, std::string("cut-result-readout-") + size.name);
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The projections of a stack of two channels at the main window's first size, each previewed: the Result
// frame, with its title, lies whole in sight, or the wheel over it scrolls the page until it does.
TEST_F(QuorvelCutTextsLaunchTest, TheProjectionsResultFrameScrollsIntoSightWholeAtTheFirstSize) {
    Start("cut-projection-result");
    ASSERT_NO_FATAL_FAILURE(ScanStack());
    const char* frame = "QWidget:Result";
    const auto frameInSight = [&] {
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, frame);
        return place && place->WhollyInSight();
    };
    const std::pair<const char*, std::vector<Step>> projections[] = {
        {"extended-focus", {TreeStep("Extended Focus"), TreeStep("Maximum Projection", "")}},
        {"visualisation",
         {TreeStep("Extended Focus", "-"), TreeStep("Visualisation"), TreeStep("Projections"),
          TreeStep("Maximum Projection", "")}},
    };
    ASSERT_TRUE(ChooseMode(m_driver, 1));
    ASSERT_NO_FATAL_FAILURE(Do(TreeStep("Process")));
    for (const auto& [name, steps] : projections) {
        SCOPED_TRACE(name);
        for (const Step& step : steps)
            ASSERT_NO_FATAL_FAILURE(Do(step));
        for (const Step& step : {ClickOn(kMain, kTitle, "QPushButton:Preview"), Await("#1654")})
            ASSERT_NO_FATAL_FAILURE(Do(step));
        for (int turn = 0; turn < 20 && !frameInSight(); ++turn)
            ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, frame, 0.5, 0.5, -1));
        EXPECT_TRUE(frameInSight()) << m_driver.Geometry(kMain, kTitle, frame);
        const std::string listed = CutAmong({"Result"});
        EXPECT_TRUE(listed.empty()) << "the frame's title cut:" << listed;
        Picture(m_driver, kMain, kTitle, std::string("cut-first-projection-result-") + name);
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The Process page's tools on a single scan, each with the mouse resting on one of its settings: the
// header beside the tool's name says what the setting does, whole, for the settings with the longest
// help.
const std::vector<Opened> kToolSettingsHelp = {
    {"crosstalk-weak",
     {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5), TreeStep("Process"), TreeStep("Multicolour"),
      TreeStep("Crosstalk", ""),
      HoverOver(kMain, kTitle, "QRadioButton:Weak", "Traces the dyes' spectra from weak signals")},
     kMain,
     kTitle,
     {TreeStep("Multicolour", "-")}},
    {"gamma-channels",
     {TreeStep("Enhance"), TreeStep("Gamma Correction", ""),
      HoverOver(kMain, kTitle, ":Channel", "The gamma of each channel of the source image")},
     kMain,
     kTitle},
    {"phase-displacement",
     {TreeStep("Phase Correction", ""),
      HoverOver(kMain, kTitle, ":Pixel Displacement", "The pixels by which alternate lines are shifted")},
     kMain,
     kTitle,
     {TreeStep("Enhance", "-")}},
    {"pseudo-inverse-regularisation",
     {TreeStep("Deconvolution"), TreeStep("Pseudo-Inverse Filter 1", ""),
      HoverOver(kMain, kTitle, ":Regularisation", "Frequencies at which the PSF is weaker")},
     kMain,
     kTitle},
    {"wiener-psf-data",
     {TreeStep("Wiener Filter", ""),
      HoverOver(kMain, kTitle, ":PSF Data", "The image of the point-spread function to deconvolve with")},
     kMain,
     kTitle,
     {TreeStep("Deconvolution", "-")}},
    {"threshold-suggest",
     {TreeStep("Segmentation"), TreeStep("Threshold", ""),
      HoverOver(kMain, kTitle, "QPushButton:Suggest", "Sets every channel's lower limit to the threshold")},
     kMain,
     kTitle},
    // The help of the threshold's tabs and of the other settings on them.
    {"threshold-all-channels",
     {HoverOver(kMain, kTitle, "QCheckBox:All Channels",
                "A limit set on one channel is set on every channel.")},
     kMain,
     kTitle},
    {"threshold-advanced-tab",
     {HoverOver(kMain, kTitle, "QTabBar:Advanced",
                "The method by which Suggest finds each channel's threshold")},
     kMain,
     kTitle},
    // The Advanced page's methods, with the Lower Limit page's settings hidden behind them.
    {"threshold-entropy",
     {ClickOn(kMain, kTitle, "QTabBar:Advanced"),
      HoverOver(kMain, kTitle, "QRadioButton:Entropy maximisation",
                "Takes the threshold at which the entropies of the values")},
     kMain,
     kTitle},
    {"threshold-variance",
     {HoverOver(kMain, kTitle, "QRadioButton:Within-Group Variance minimisation",
                "Takes the threshold at which the values below it and those")},
     kMain,
     kTitle,
     {TreeStep("Segmentation", "-"), ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
};

TEST_F(QuorvelCutTextsLaunchTest, TheToolsHeaderSaysWhatTheSettingUnderTheMouseDoesWholeAtBothSizes) {
    Start("cut-tool-settings-help");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ExpectWholeInEach(kToolSettingsHelp);
    EndDecliningToSave(m_driver, *m_program);
}

// The crosstalk tool's header, the mouse resting on a setting with help and then where there is none, on a
// label without help and on the plain form between two settings: the header goes back to the source
// image rather than keep the help of the setting the mouse left.
TEST_F(QuorvelCutTextsLaunchTest, TheToolsHeaderLetsGoOfASettingsHelpWhereTheMouseRestsOnNone) {
    Start("tool-header-without-help");
    ScanSingle();
    for (const Step& step : {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5), TreeStep("Process"),
                             TreeStep("Multicolour"), TreeStep("Crosstalk", "")})
        ASSERT_NO_FATAL_FAILURE(Do(step));
    const char* help = "Traces the dyes' spectra from weak signals";
    const char* group = "QGroupBox:Tracing Method";
    const std::optional<WidgetPlace> box = m_driver.Place(kMain, kTitle, group),
                                     strong = m_driver.Place(kMain, kTitle, "QRadioButton:Strong"),
                                     weak = m_driver.Place(kMain, kTitle, "QRadioButton:Weak");
    ASSERT_TRUE(box && strong && weak);
    // Halfway from Strong's right edge to Weak's left one, at their middle.
    const double gapX = (strong->whole.x + strong->whole.width + weak->whole.x) / 2.0,
                 gapY = strong->whole.y + strong->whole.height / 2.0;
    const std::pair<const char*, std::function<DriverAnswer()>> rests[] = {
        {"the dyes' label", [&] { return m_driver.Hover(kMain, kTitle, "QLabel:Flourescent Dyes"); }},
        {"between Strong and Weak",
         [&] {
             return m_driver.HoverAt(kMain, kTitle, group, (gapX - box->whole.x) / box->whole.width,
                                     (gapY - box->whole.y) / box->whole.height);
         }},
    };
    for (const auto& [rest, hover] : rests) {
        SCOPED_TRACE(rest);
        ASSERT_NO_FATAL_FAILURE(Do(HoverOver(kMain, kTitle, "QRadioButton:Weak", help)));
        ASSERT_TRUE(hover());
        EXPECT_TRUE(Eventually(
            [&] { return Paints(kMain, kTitle, "Source Image:") && !Paints(kMain, kTitle, help); }, 10s))
            << m_driver.Painted(kMain, kTitle);
    }
    Picture(m_driver, kMain, kTitle, "tool-header-without-help");
    EndDecliningToSave(m_driver, *m_program);
}

// The maximum projection's settings on a stack, each with the mouse resting on it: the header says what
// the setting does.
const std::vector<Opened> kProjectionSettingsHelp = {
    {"projection-rescale",
     {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5), TreeStep("Process"),
      TreeStep("Extended Focus"), TreeStep("Maximum Projection", ""),
      HoverOver(kMain, kTitle, "QCheckBox:Rescale", "Stretches the projection to the largest value.")},
     kMain,
     kTitle},
    {"projection-threshold",
     {HoverOver(kMain, kTitle, "QSlider", "Values below it are left out of the projection.")},
     kMain,
     kTitle},
    {"projection-eye-angle",
     {HoverOver(kMain, kTitle, ":Eye Angle:", "The angle between the two views of the stereo pair")},
     kMain,
     kTitle},
    {"projection-detection-channel",
     {HoverOver(kMain, kTitle, ":Detection Channel:", "The channel of the stereo pair.")},
     kMain,
     kTitle,
     {TreeStep("Extended Focus", "-"), ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
};

TEST_F(QuorvelCutTextsLaunchTest, TheProjectionsHeaderSaysWhatTheSettingUnderTheMouseDoesAtBothSizes) {
    Start("cut-projection-settings-help");
    ASSERT_NO_FATAL_FAILURE(ScanStack());
    ExpectWholeInEach(kProjectionSettingsHelp);
    EndDecliningToSave(m_driver, *m_program);
}

// The viewer options' sets as their icons stand in the experiment overview, each with the tabs of its
// pages; Display, offered on every image, first.
struct OptionSet {
    std::string name;
    std::vector<std::string> tabs;
};
constexpr const char* kOptionsTabs = "@12320";
constexpr const char* kOptionsIcons = "@9552";
const std::vector<OptionSet> kViewerOptionSets = {
    {"Display", {"Settings", "Movie"}},
    {"3D", {"Navigation", "Display"}},
    {"Charts", {"Charts & Scales"}},
    {"Projections", {"Projections", "SFP"}},
    {"Overlay", {"Overlay"}},
    {"Surface View", {"Visualization"}},
    {"Surface Calculation", {"Topography"}},
    {"Multicolor", {"Input", "Color", "View", "Mask"}},
};

// Every page of the viewer options in the overview below the experiment tree, opened as a person opens
// it: the set by its icon, the page by its tab, each brought into sight by the wheel over the options, at
// both sizes, with the sets a stack offers and, after a single scan, with Show all. The click brings the
// page's beginning into sight and keeps the sets' icons and Show all in sight above it where they leave
// it room: always with the sets a stack offers, and with every set on the whole screen. There the options
// take the room the tree leaves them, so that the sheet a stack offers lies in sight whole, without a
// scroll. No text of a page is cut, nor hidden sideways. Whatever the sets offered, the tree keeps its
// place and height: the options scroll up and down inside their own room.
TEST_F(QuorvelCutTextsLaunchTest,
       TheOverviewsViewerOptionsShowEveryPageWholeAtBothSizesBesideATreeThatStays) {
    Start("cut-viewer-options");
    const auto treePlace = [&] {
        EXPECT_TRUE(m_driver.Windows());
        const std::optional<WidgetPlace> tree = m_driver.Place(kMain, kTitle, "#ExperimentTree");
        return tree ? std::vector<int>{tree->whole.x, tree->whole.y, tree->whole.width, tree->whole.height}
                    : std::vector<int>{};
    };
    const std::vector<int> tree = treePlace();
    ASSERT_FALSE(tree.empty());
    ASSERT_NO_FATAL_FAILURE(ScanStack());
    EXPECT_EQ(treePlace(), tree) << "after a stack";
    const auto scrollTo = [&](const std::string& widget) {
        return ScrollTheViewerOptionsTo(m_driver, widget);
    };
    const std::string showAll = "QCheckBox:Show all";
    const auto whollyInSight = [&](const std::string& widget) {
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, widget);
        return place && place->WhollyInSight();
    };
    // The page a click opened begins in sight: its tab's bar and its first line.
    const auto pageInSight = [&] {
        const std::optional<WidgetPlace> pages = m_driver.Place(kMain, kTitle, kOptionsTabs);
        return pages && !pages->shown.Empty() && pages->shown.y == pages->whole.y &&
               pages->shown.height >= std::min(pages->whole.height, 48);
    };
    const auto describe = [&] {
        const std::optional<WidgetPlace> pages = m_driver.Place(kMain, kTitle, kOptionsTabs);
        const std::optional<WidgetPlace> options = m_driver.Place(kMain, kTitle, "#ViewerOptions");
        const std::optional<WidgetPlace> icons = m_driver.Place(kMain, kTitle, kOptionsIcons);
        if (!pages || !options || !icons)
            return std::string("no pages, icons or options");
        return "icons at y " + std::to_string(icons->whole.y) + ", " + std::to_string(icons->shown.height) +
               " of " + std::to_string(icons->whole.height) + " px in sight; pages at y " +
               std::to_string(pages->whole.y) + ", " + std::to_string(pages->whole.height) + " px high, " +
               std::to_string(pages->shown.height) + " px in sight from y " + std::to_string(pages->shown.y) +
               "; the options show y " + std::to_string(options->shown.y) + " to " +
               std::to_string(options->shown.y + options->shown.height);
    };
    // The Movie page's scale: its ends on one line right above the rate slider, each over the end of the
    // slider it names. What is amiss, nothing where all is well.
    const auto scaleFaults = [&] {
        const std::optional<WidgetPlace> slower = m_driver.Place(kMain, kTitle, "QLabel:slower");
        const std::optional<WidgetPlace> faster = m_driver.Place(kMain, kTitle, "QLabel:faster");
        const std::optional<WidgetPlace> slider = m_driver.Place(kMain, kTitle, "@1305");
        if (!slower || !faster || !slider)
            return std::string("no scale or slider");
        const WidgetPlace::Box &low = slower->whole, &high = faster->whole, &bar = slider->whole;
        std::string faults;
        if (low.y != high.y)
            faults +=
                "slower at y " + std::to_string(low.y) + ", faster at y " + std::to_string(high.y) + "; ";
        const int gap = bar.y - (low.y + low.height);
        if (gap < 0 || gap > 8)
            faults += std::to_string(gap) + " px from slower to the slider; ";
        if (low.x != bar.x)
            faults += "slower begins at x " + std::to_string(low.x) + ", the slider at " +
                      std::to_string(bar.x) + "; ";
        if (high.x + high.width != bar.x + bar.width)
            faults += "faster ends at x " + std::to_string(high.x + high.width) + ", the slider at " +
                      std::to_string(bar.x + bar.width) + "; ";
        return faults;
    };
    enum class Icons { InSight, AsRoomAllows };
    const auto openEach = [&](const OptionSet& options, const std::string& size, Icons icons) {
        SCOPED_TRACE(options.name);
        const std::string icon = "QListWidget:" + options.name;
        ASSERT_TRUE(scrollTo(icon)) << m_driver.Texts(kMain, kTitle);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, icon));
        for (const std::string& tab : options.tabs) {
            ASSERT_TRUE(scrollTo("QTabBar:" + tab)) << tab;
            ASSERT_NO_FATAL_FAILURE(Do(ClickOn(kMain, kTitle, "QTabBar:" + tab)));
            ASSERT_TRUE(m_driver.Windows());
            ASSERT_TRUE(Eventually(pageInSight)) << tab << ": " << describe();
            if (icons == Icons::InSight) {
                EXPECT_TRUE(whollyInSight(kOptionsIcons) && whollyInSight(showAll))
                    << tab << ": the icons and Show all out of sight; " << describe();
            }
            if (tab == "Movie") {
                EXPECT_EQ(scaleFaults(), "");
                // A click beside the slider's thumb pages the rate by a tenth of its range of 0.1 to 25.
                const auto rate = [&] { return std::stod(m_driver.Text(kMain, kTitle, "@1306").Field(0)); };
                const double before = rate();
                ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "@1305", 0.98, 0.3));
                EXPECT_TRUE(Eventually([&] { return rate() >= std::min(25.0, before + 2.4); }, 5s))
                    << before << " became " << rate();
            }
            std::string picture = size + "-options-" + options.name + "-" + tab;
            std::replace(picture.begin(), picture.end(), ' ', '-');
            ExpectWhole(kMain, kTitle, picture);
        }
    };
    // The sets the image offers, their icons shown without Show all; the tree's place at each size, the
    // overview scrolled to its top by the new size.
    std::vector<std::vector<int>> trees;
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        trees.push_back(treePlace());
        if (size.width == kSizes[1].width) {
            EXPECT_TRUE(whollyInSight(kOptionsTabs) && whollyInSight(kOptionsIcons)) << describe();
        }
        for (const OptionSet& options : kViewerOptionSets)
            if (m_driver.Place(kMain, kTitle, "QListWidget:" + options.name)) {
                ASSERT_NO_FATAL_FAILURE(
                    openEach(options, std::string(size.name) + "-offered", Icons::InSight));
            }
        if (size.width == kSizes[1].width) {
            EXPECT_TRUE(whollyInSight(kOptionsTabs)) << "the sheet scrolled needlessly; " << describe();
        }
    }
    Resize(kSizes[0].width, kSizes[0].height);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() >= 2 && ScannerState() == eScanIdle; }, 120s));
    EXPECT_EQ(treePlace(), tree) << "after a single scan";
    ASSERT_TRUE(scrollTo(showAll));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, showAll));
    for (size_t each = 0; each < std::size(kSizes); ++each) {
        const MainWindowSize& size = kSizes[each];
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        // Only a new size scrolls the overview to its top; the first one was taken already. The page last
        // opened at the first size left no room for the icons above it; on the whole screen they come back.
        if (each > 0) {
            EXPECT_EQ(treePlace(), trees[each]) << "with every set offered";
            EXPECT_TRUE(whollyInSight(kOptionsIcons) && whollyInSight(showAll))
                << "the icons and Show all out of sight after the window grew; " << describe();
        }
        for (const OptionSet& options : kViewerOptionSets)
            ASSERT_NO_FATAL_FAILURE(
                openEach(options, size.name, each > 0 ? Icons::InSight : Icons::AsRoomAllows));
    }
    Resize(kSizes[0].width, kSizes[0].height);
    EXPECT_EQ(treePlace(), trees[0]) << "with every set offered";
    ASSERT_TRUE(scrollTo(showAll));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, showAll));
    ASSERT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, showAll).Field(0) == "0"; }))
        << m_driver.Checked(kMain, kTitle, showAll) << "; " << describe();
    EndDecliningToSave(m_driver, *m_program);
}

constexpr double kApplicationsMode = 3.5 / 4;

// The Applications mode of the workflow bar, the application's entry in its list and a widget of the page
// that shows it opened.
std::vector<Step> OpenApplication(const std::string& entry, const std::string& shown) {
    return {ClickAt(kMain, kTitle, "#WorkflowBar", kApplicationsMode, 0.5), TreeStep("Applications"),
            ClickOn(kMain, kTitle, "QTreeWidget:" + entry), Await(shown)};
}

// The applications' pages: the first steps of the acceptor-bleaching, FRAP and FLIP wizards, the pages of
// FRAP on a line, sensitised emission and physiology, with their bars of buttons.
const std::vector<Opened> kApplicationPages = {
    {"fret-wizard",
     OpenApplication("FRET by Acceptor Bleaching", "QRadioButton:Acceptor"),
     kMain,
     kTitle,
     {ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
    {"frap-wizard",
     OpenApplication("FRAP", "QLabel:Prebleach"),
     kMain,
     kTitle,
     {ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
    {"flip-wizard",
     OpenApplication("FLIP", "QLabel:t / frame [s]"),
     kMain,
     kTitle,
     {ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
    {"frap-line-page",
     OpenApplication("FRAP on a Line", "#command35105"),
     kMain,
     kTitle,
     {ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
    {"fret-emission-page",
     OpenApplication("FRET by Sensitised Emission", "#command35004"),
     kMain,
     kTitle,
     {ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
    {"physiology-page",
     OpenApplication("Physiology", "QCheckBox:Chart View"),
     kMain,
     kTitle,
     {ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
};

using QuorvelViewerOptionsLaunchTest = QuorvelCutTextsLaunchTest;

// A press on one of the viewer options' icons, the mouse moved with the button held and let go, as a
// person's hand slips: let go on another icon, that icon is chosen, as a click on it chooses it; let go
// between the icons or beside them, the one pressed stays chosen, whatever icons the mouse passed over.
// The chosen icon is the one shown chosen, and the tabs show its set's pages.
TEST_F(QuorvelViewerOptionsLaunchTest, APressMovedOverTheViewerOptionsIconsLeavesTheIconLetGoOnChosen) {
    constexpr const char* kGap = "between 3D and Display";
    constexpr const char* kShowAll = "QCheckBox:Show all";
    struct SPressMoved {
        const char* pressed;
        const char* letGo;
        const char* chosen;
    };
    const SPressMoved kPresses[] = {{"3D", "Display", "Display"},
                                    {"Display", "Charts", "Charts"},
                                    {"Charts", kGap, "Charts"},
                                    {"Display", kShowAll, "Display"}};
    // The sets' first tabs.
    const std::map<std::string, std::string> firstTab = {
        {"3D", "Navigation"}, {"Display", "Settings"}, {"Charts", "Charts & Scales"}};
    Start("options-icon-moved");
    ASSERT_TRUE(ScrollTheViewerOptionsTo(m_driver, kShowAll));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kShowAll));
    const auto icon = [](const std::string& name) { return "QListWidget:" + name; };
    // The icons shown chosen, each brought into sight to be seen: a choice brings the tabs into sight.
    const auto chosen = [&] {
        std::vector<std::string> names;
        for (const OptionSet& set : kViewerOptionSets)
            if (ScrollTheViewerOptionsTo(m_driver, icon(set.name)) &&
                m_driver.Checked(kMain, kTitle, icon(set.name)).Field(0) == "1")
                names.push_back(set.name);
        return names;
    };
    // Where the mouse is let go: the middle of an icon or of Show all, or halfway between the facing edges
    // of 3D and Display, in the icons' list.
    struct SPoint {
        std::string widget;
        double x = 0.5, y = 0.5;
    };
    const auto letGo = [&](const SPressMoved& press) -> std::optional<SPoint> {
        const std::string name = press.letGo;
        if (name == kShowAll)
            return SPoint{name};
        if (name != kGap)
            return SPoint{icon(name)};
        const std::optional<WidgetPlace> left = m_driver.Place(kMain, kTitle, icon("3D"));
        const std::optional<WidgetPlace> right = m_driver.Place(kMain, kTitle, icon("Display"));
        const std::optional<WidgetPlace> list = m_driver.Place(kMain, kTitle, kOptionsIcons);
        if (!left || !right || !list || right->whole.x - (left->whole.x + left->whole.width) < 4)
            return std::nullopt;
        const double x = (left->whole.x + left->whole.width + right->whole.x) / 2.0;
        const double y = left->whole.y + left->whole.height / 2.0;
        return SPoint{kOptionsIcons, (x - list->whole.x) / (list->whole.width - 1),
                      (y - list->whole.y) / (list->whole.height - 1)};
    };
    for (const SPressMoved& press : kPresses) {
        SCOPED_TRACE(std::string(press.pressed) + " let go at " + press.letGo);
        for (const char* name : {"3D", "Charts"})
            ASSERT_TRUE(ScrollTheViewerOptionsTo(m_driver, icon(name)));
        const std::optional<SPoint> at = letGo(press);
        ASSERT_TRUE(at) << "no room between the icons";
        const DriverAnswer moved = m_driver.DragTo(kMain, kTitle, icon(press.pressed), 0.5, 0.5, kMain,
                                                   kTitle, at->widget, at->x, at->y);
        ASSERT_TRUE(moved) << moved;
        std::string picture = std::string("options-icon-moved-") + press.pressed + "-" + press.letGo;
        for (char& c : picture)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '-';
        Picture(m_driver, kMain, kTitle, picture);
        EXPECT_EQ(chosen(), std::vector<std::string>{press.chosen});
        EXPECT_TRUE(m_driver.Place(kMain, kTitle, "QTabBar:" + firstTab.at(press.chosen)))
            << m_driver.Texts(kMain, kTitle);
    }
    EndDecliningToSave(m_driver, *m_program);
}

TEST_F(QuorvelCutTextsLaunchTest, TheApplicationsPagesShowTheirTextsWholeAtBothSizes) {
    Start("cut-applications");
    ExpectWholeInEach(kApplicationPages);
    EndDecliningToSave(m_driver, *m_program);
}

// The tree of the Process and Applications pages, opened through the workflow bar at the main window's
// first size, names an entry that its edge cuts whole in the tip the mouse resting on it shows, and its
// scroll bar reaches the entry's end.
TEST_F(QuorvelCutTextsLaunchTest, TheApplicationTreesEntriesThatItsEdgeCutsNameThemselvesAtTheFirstSize) {
    Start("cut-application-tree");
    const std::vector<std::pair<std::string, std::vector<Step>>> pages = {
        {"process",
         {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5), TreeStep("Process"),
          TreeStep("Filter")}},
        {"applications",
         {ClickAt(kMain, kTitle, "#WorkflowBar", kApplicationsMode, 0.5), TreeStep("Applications")}},
    };
    for (const auto& [page, steps] : pages) {
        SCOPED_TRACE(page);
        for (const Step& step : steps)
            ASSERT_NO_FATAL_FAILURE(Do(step));
        const std::string widest =
            ExpectCutEntriesNamedInTips("#ApplicationTree", "application-tree-" + page);
        ASSERT_FALSE(widest.empty());
        // The handle dragged to the bar's right end shows the entry's end.
        const std::string bar = TreesSidewaysBar("#ApplicationTree");
        ASSERT_FALSE(bar.empty()) << "no scroll bar along the tree's lower edge";
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, bar, 0.2, 0.5, 1.0, 0.5));
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, kTree + (":" + widest));
        ASSERT_TRUE(place) << widest;
        EXPECT_EQ(place->shown.x + place->shown.width, place->whole.x + place->whole.width)
            << widest << ": " << place->shown.width << " of " << place->whole.width << " px in sight";
    }
    EndDecliningToSave(m_driver, *m_program);
}

// A button of a wizard's page, and the name the page's header gives it while the mouse rests on it.
struct PageButton {
    std::string widget, head;
};
// A wizard's page: its first as the overview opens it, with a widget that shows it open, or the step
// after it that Next opens, or a tool's page of the Quantify mode; and the page's buttons.
struct WizardPage {
    std::string wizard, ownWidget;
    std::vector<PageButton> buttons;
    bool nextStep = false;
    bool quantifyTool = false;
};

void PrintTo(const WizardPage& page, std::ostream* out) {
    *out << page.wizard << (page.nextStep ? " step 2" : "");
}
const std::vector<WizardPage> kWizardPages = {
    {"FRAP",
     "QLabel:Prebleach",
     {{"#command35001", "Single"},
      {"#command35003", "Conti"},
      {"#command35007", "IPS"},
      {"QPushButton:Offline Quant.", "Offline Quant."},
      {"QPushButton:Load Configuration", "Load Configuration"}}},
    {"FRAP",
     "QLabel:Prebleach",
     {{"#command35062", "Rect"},
      {"#command35063", "Ellip"},
      {"#command35064", "Poly"},
      {"#command35065", "Clear"},
      {"#command35095", "Sel."}},
     true},
    {"FRAP on a Line",
     "#command35105",
     {{"#command35001", "Single"},
      {"#command35003", "Conti"},
      {"#command35007", "IPS"},
      {"#command35105", "Rotation"}}},
    {"FLIP",
     "QLabel:t / frame [s]",
     {{"#command35001", "Single"}, {"#command35003", "Conti"}, {"#command35007", "IPS"}}},
    // Panning shows the page open: the pages before it have none.
    {"FRET by Sensitised Emission",
     "#command35004",
     {{"#command35004", "Panning"},
      {"#command35074", "Zoom In"},
      {"#command35108", "Line Avg"},
      {"#command35005", "Frame Avg"},
      {"#command35007", "IPS"},
      {"#command35001", "Single"},
      {"#command35003", "Conti"}}},
    {"FRET by Acceptor Bleaching",
     "QRadioButton:Acceptor",
     {{"#command35108", "Line Avg"},
      {"#command35005", "Frame Avg"},
      {"#command35007", "IPS"},
      {"#command35004", "Panning"},
      {"#command35074", "Zoom In"},
      {"#command35001", "Single"},
      {"#command35003", "Conti"}}},
    {"Histogram",
     "#QuantificationViewer",
     {{"#command30013", "Rect"},
      {"#command30014", "Ellip"},
      {"#command30015", "Poly"},
      {"#command30010", "Sel."},
      {"#command30011", "Rot"},
      {"#command30003", "Clear"},
      {"#command30004", "Cl.All"},
      {":Display Pixel Values", "Display Pixel Values"},
      {":Add view to report", "Add view to report"},
      {":Generate Report", "Generate Report"},
      {":Viewer", "Viewer"},
      {":Graphs", "Graphs"},
      {":Statistics", "Statistics"}},
     false,
     true},
    {"Profile",
     "#QuantificationViewer",
     {{"#command30012", "Line"}, {"#command30019", "P.Line"}},
     false,
     true},
    {"Material Analysis",
     "#QuantificationViewer",
     {{":Create Topo Image", "Create Topo Image"}},
     false,
     true},
};

// The texts painted in the header at the top of the application's page, left of the image window beside it,
// in the order painted: the page's own first. A Quantify tool's header is its title band, above the tabs.
std::vector<std::string> HeaderTexts(UiDriverClient& driver, const WizardPage& shown) {
    std::vector<std::string> texts;
    const QRect page =
        WholePlace(driver, kMain, kTitle, shown.quantifyTool ? "#QuantificationTool" : "#ApplicationWindow");
    const int height = shown.quantifyTool ? 55 : 105;
    // The image window lies behind a Quantify tool's page.
    const QRect image = shown.quantifyTool ? QRect() : WholePlace(driver, kMain, kTitle, "QMdiSubWindow");
    const int right = image.isEmpty() ? page.right() : std::min(page.right(), image.left() - 1);
    const QRect header(page.topLeft(), QPoint(right, page.top() + height - 1));
    const std::vector<std::string> painted = driver.Painted(kMain, kTitle).fields;
    for (size_t at = 0; at + 4 < painted.size(); at += 5)
        if (header.contains(QPoint(std::stoi(painted[at + 1]), std::stoi(painted[at + 2]))))
            texts.push_back(painted[at]);
    return texts;
}

class QuorvelWizardHeaderLaunchTest : public QuorvelCutTextsLaunchTest,
                                      public testing::WithParamInterface<WizardPage> {
protected:
    // Opens the page and rests the mouse on each of its buttons until the page's header names the button,
    // its picture kept under the name; the check then gets the header's texts and the index of the
    // button's name in them, what the button does following it.
    void RestOnEachPageButton(const std::string& picture,
                              const std::function<void(const std::vector<std::string>&, size_t)>& check) {
        const WizardPage& page = GetParam();
        const char* next = "#command31002";
        const auto stepOn = [&] { return m_driver.Text(kMain, kTitle, next).Field(0) == "Run"; };
        if (page.quantifyTool) {
            ASSERT_NO_FATAL_FAILURE(OpenTheQuantifyTool(m_driver, page.wizard));
            ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, page.ownWidget).ok; }));
        } else if (!page.nextStep || !stepOn()) {
            ASSERT_NO_FATAL_FAILURE(OpenTheWizardPage(m_driver, page.wizard, page.ownWidget));
        }
        // A Quantify tool's page takes the whole room beside the overview, the image window behind it.
        if (!page.quantifyTool && m_driver.Text(kMain, kTitle, "#WorkflowBar").ok) {
            ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
        }
        if (page.nextStep) {
            // Next lies below the page's room; the page is scrolled back to its header after it.
            if (!stepOn()) {
                ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, page.ownWidget, 0.5, 0.5, -5));
                ASSERT_TRUE(m_driver.Click(kMain, kTitle, next));
                ASSERT_TRUE(Eventually(stepOn, 20s));
            }
            ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, next, 0.5, 0.5, 5));
            // The image window's own region buttons out of the mouse's way.
            ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.05, 0.02, kMain, kTitle, "QMdiArea",
                                        0.95, 0.03));
        }
        for (const PageButton& button : page.buttons) {
            SCOPED_TRACE(button.widget);
            ASSERT_TRUE(m_driver.Hover(kMain, kTitle, button.widget));
            // After the page's own name, the header names the button and says what it does.
            std::vector<std::string> header;
            size_t at = 0;
            const auto names = [&] {
                header = HeaderTexts(m_driver, page);
                const auto found =
                    std::find(header.begin() + std::min<size_t>(1, header.size()), header.end(), button.head);
                at = size_t(found - header.begin());
                return found != header.end() && at + 1 < header.size();
            };
            const bool named = Eventually(names);
            Picture(m_driver, kMain, kTitle, picture + "-" + page.wizard + "-" + button.head);
            if (!named) {
                ADD_FAILURE() << ::testing::PrintToString(header);
                continue;
            }
            check(header, at);
        }
    }
};

TEST_P(QuorvelWizardHeaderLaunchTest, TheHeaderSaysWhatEachPageButtonDoes) {
    Start("wizard-buttons-help");
    RestOnEachPageButton("wizard-button-help", [](const std::vector<std::string>& header, size_t named) {
        EXPECT_NE(header[named + 1], "No Description") << ::testing::PrintToString(header);
    });
    EndDecliningToSave(m_driver, *m_program);
}

// The header shows what each button does whole, at the main window's first size and over the whole screen.
TEST_P(QuorvelWizardHeaderLaunchTest, TheHeaderShowsEachPageButtonsHelpWholeAtBothSizes) {
    Start("wizard-buttons-help-whole");
    // The header's texts among those cut, but the button's name, which the button shows itself, as the
    // image window's buttons of the same names do.
    const auto checkWhole = [&](const std::vector<std::string>& header, size_t named) {
        const DriverAnswer cut = m_driver.Cut(kMain, kTitle);
        ASSERT_TRUE(cut) << cut;
        for (size_t at = 0; at < header.size(); ++at) {
            const auto isCut = [&](const std::string& shown) {
                return shown.rfind(header[at] + " (", 0) == 0;
            };
            EXPECT_TRUE(at == named || std::none_of(cut.fields.begin(), cut.fields.end(), isCut))
                << "'" << header[at] << "' is cut: " << ::testing::PrintToString(cut.fields);
        }
    };
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        RestOnEachPageButton(std::string("wizard-button-help-") + size.name, checkWhole);
    }
    EndDecliningToSave(m_driver, *m_program);
}

INSTANTIATE_TEST_SUITE_P(Pages, QuorvelWizardHeaderLaunchTest, testing::ValuesIn(kWizardPages),
                         [](const testing::TestParamInfo<WizardPage>& info) {
                             std::string name = info.param.nextStep ? "Step2" : "";
                             for (const char c : info.param.wizard)
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

constexpr double kQuantifyMode = 2.5 / 4;

// The histogram's viewer, from the Quantify page.
const Opened kHistogramViewer = {"histogram-viewer",
                                 {ClickAt(kMain, kTitle, "#WorkflowBar", kQuantifyMode, 0.5),
                                  TreeStep("Quantify"), ClickOn(kMain, kTitle, "QTreeWidget:Histogram"),
                                  Await(":Generate Report")},
                                 kMain,
                                 kTitle,
                                 {}};
// The Quantify pages on a single scan: the tools' cards, each title clear of its card's picture, the
// histogram's viewer tool panel and statistics' table settings, the stack profile's viewer and graphs with
// their lists' Check all and Uncheck all, the material analysis's viewer, and the profile's graphs with
// their lock of the range marker.
const std::vector<Opened> kQuantifyPages = {
    {"quantify-cards",
     {ClickAt(kMain, kTitle, "#WorkflowBar", kQuantifyMode, 0.5), TreeStep("Quantify"),
      // The card's painted title beside the tree's entry.
      Await("QWidget:Histogram[2]")},
     kMain,
     kTitle,
     {}},
    kHistogramViewer,
    {"histogram-statistics",
     {ClickOn(kMain, kTitle, ":Statistics"), Await(":Table Settings")},
     kMain,
     kTitle,
     {}},
    {"stack-profile",
     {ClickOn(kMain, kTitle, "QTreeWidget:Stack Profile"), Await(":Generate Report")},
     kMain,
     kTitle,
     {}},
    {"stack-profile-graphs",
     {ClickOn(kMain, kTitle, ":Graphs"), Await(":Uncheck all")},
     kMain,
     kTitle,
     {ClickOn(kMain, kTitle, ":Viewer"), Await(":Generate Report")}},
    {"material-analysis",
     {ClickOn(kMain, kTitle, "QTreeWidget:Material Analysis"), Await(":Generate Report")},
     kMain,
     kTitle,
     {}},
    {"profile-graphs",
     {ClickOn(kMain, kTitle, "QTreeWidget:Profile"), Await(":Line"), ClickOn(kMain, kTitle, ":Graphs"),
      Await(":Lock Range Marker")},
     kMain,
     kTitle,
     // Back on its viewer, the profile opens there again at the next size.
     {ClickOn(kMain, kTitle, ":Viewer"), Await(":Line"), TreeStep("Quantify", "Left"),
      ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
};

TEST_F(QuorvelCutTextsLaunchTest, TheQuantifyPagesShowTheirTextsWholeAtBothSizes) {
    Start("cut-histogram");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ExpectWholeInEach(kQuantifyPages);
    EndDecliningToSave(m_driver, *m_program);
}

// The Quantify page's header says what the page holds in one line below its title, with the main window
// at half the screen's width over its height and over the whole screen.
TEST_F(QuorvelCutTextsLaunchTest, TheQuantifyPagesHeaderSaysItsTextInOneLineAtHalfAndWholeScreenWidth) {
    Start("cut-quantify-header");
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", kQuantifyMode, 0.5));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QWidget:Histogram").ok; }, 20s));
    struct Line {
        std::string text;
        QRect place;
    };
    // The texts painted in the header at the page's top, the title first.
    const auto headerLines = [&] {
        std::vector<Line> lines;
        const QRect page = WholePlace(m_driver, kMain, kTitle, "#ApplicationWindow");
        const QRect header(page.topLeft(), QSize(page.width(), 105));
        const std::vector<std::string> painted = m_driver.Painted(kMain, kTitle).fields;
        for (size_t at = 0; at + 4 < painted.size(); at += 5) {
            const QRect place(std::stoi(painted[at + 1]), std::stoi(painted[at + 2]),
                              std::stoi(painted[at + 3]), std::stoi(painted[at + 4]));
            if (header.contains(place))
                lines.push_back({painted[at], place});
        }
        return lines;
    };
    for (const MainWindowSize size :
         {MainWindowSize{"half", 840, 1050}, MainWindowSize{"screen", 1680, 1050}}) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        std::vector<Line> lines;
        ASSERT_TRUE(Eventually([&] {
            lines = headerLines();
            return lines.size() >= 2 && lines.front().text == "Quantify";
        })) << m_driver.Painted(kMain, kTitle);
        Picture(m_driver, kMain, kTitle, std::string("cut-quantify-header-") + size.name);
        // One line of the text's smaller font is no taller than the title's.
        EXPECT_LE(lines[1].place.height(), lines.front().place.height())
            << "'" << lines[1].text << "' in " << lines[1].place.height() << " px below a title of "
            << lines.front().place.height() << " px";
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The histogram of a region drawn on a single scan: the viewer's colour scale and the channels' graphs
// show their labels and titles whole and apart, the counts' title naming the factor the labels count in,
// as the image window's charts do.
TEST_F(QuorvelCutTextsLaunchTest, TheHistogramOfARegionShowsItsScaleAndGraphsTextsWholeAtBothSizes) {
    Start("cut-histogram-graphs");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    for (const Step& step : kHistogramViewer.open)
        ASSERT_NO_FATAL_FAILURE(Do(step));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30013"));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#QuantificationViewer", 0.3, 0.3, 0.6, 0.6));
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Viewer"));
        ExpectWholeOnceRepainted(kMain, kTitle, std::string(size.name) + "-histogram-region-viewer");
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Graphs"));
        // One graph a channel.
        const auto titled = [&] {
            const std::vector<std::string> shown = m_driver.Texts(kMain, kTitle).fields;
            return std::count(shown.begin(), shown.end(), "Counts/[1000]") == 2;
        };
        EXPECT_TRUE(Eventually(titled, 20s)) << m_driver.Texts(kMain, kTitle);
        ExpectWholeOnceRepainted(kMain, kTitle, std::string(size.name) + "-histogram-region-graphs");
    }
    EndDecliningToSave(m_driver, *m_program);
}

// Dark pixels of the picture in the rows from the first to the last, between the columns.
int DarkPixels(const QImage& picture, int left, int right, int first, int last) {
    int dark = 0;
    for (int y = std::max(first, 0); y <= std::min(last, picture.height() - 1); ++y)
        for (int x = left; x < right; ++x)
            dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    return dark;
}

// The image window's histogram of a single scan shown on its own: its chart's labels and titles read whole
// and apart, and the counts' title stands clear of the flat curve that runs along the top of the graph (the
// first channel counts every byte value 1024 times).
TEST_F(QuorvelCutTextsLaunchTest,
       TheImageWindowsHistogramShowsItsChartsTextsWholeAndClearOfTheCurveAtBothSizes) {
    Start("cut-image-window-histogram");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35038"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35060"));
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        // Whatever lies over the histogram after the resize, the Window menu brings it to the front.
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Histogram"));
        // The chart says the texts it painted, the counts' title among them.
        const auto titled = [&] {
            const std::vector<std::string> shown = m_driver.Texts(kMain, kTitle).fields;
            return std::count(shown.begin(), shown.end(), "Counts/[1000]") >= 1;
        };
        EXPECT_TRUE(Eventually(titled, 20s)) << m_driver.Texts(kMain, kTitle);
        ExpectWholeOnceRepainted(kMain, kTitle, std::string(size.name) + "-image-window-histogram");

        // The graph's left edge is the value axis's line, the rightmost long dark column of the chart's left
        // half; the curve the first rows, one after the other, that are dark along most of the graph's left
        // half (the x axis's line runs along its bottom).
        const fs::path seen =
            folder / (std::string("cut-image-window-histogram-chart-") + size.name + ".png");
        QImage chart;
        int left = 0;
        std::vector<int> curve;
        EXPECT_TRUE(Eventually(
            [&] {
                if (!m_driver.Seen(kMain, kTitle, "#QuantificationGraph1", seen.string()) ||
                    !chart.load(QString::fromStdString(seen.string())))
                    return false;
                left = 0;
                for (int x = 0; x < chart.width() / 2; ++x)
                    if (2 * DarkPixels(chart, x, x + 1, 0, chart.height() - 1) > chart.height() / 2)
                        left = x;
                curve.clear();
                for (int y = 0; y < chart.height(); ++y)
                    if (2 * DarkPixels(chart, left + 2, chart.width() / 2, y, y) >
                        chart.width() / 2 - left - 2) {
                        if (!curve.empty() && curve.back() != y - 1)
                            break;
                        curve.push_back(y);
                    }
                return left > 0 && !curve.empty();
            },
            30s))
            << "the chart: " << seen.string();
        ASSERT_FALSE(curve.empty()) << seen.string();
        // Nothing dark right above or below the curve in the graph: the title stands above the graph.
        EXPECT_EQ(DarkPixels(chart, left + 2, chart.width() / 2, curve.front() - 4, curve.front() - 1), 0)
            << "above the curve in row " << curve.front() << " of " << seen.string();
        EXPECT_EQ(DarkPixels(chart, left + 2, chart.width() / 2, curve.back() + 1, curve.back() + 4), 0)
            << "below the curve in row " << curve.back() << " of " << seen.string();
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The histogram window of a rectangle drawn on a single scan, opened with the image window's buttons as a
// person does (Rect draws once Hist is on): its chart's titles, labels and units and its table read whole
// and in sight at both sizes, and once the window is made lower than its graph's upwards title is long.
TEST_F(QuorvelCutTextsLaunchTest, TheHistogramWindowOfARectangleShowsItsTextsWholeAtBothSizes) {
    Start("cut-histogram-window");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    const char* kSingle = "#command35038";
    const char* kRectangle = "#command35062";
    const char* kHist = "#command35060";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSingle));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kHist));
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kRectangle));
    ASSERT_EQ(m_driver.Checked(kMain, kTitle, kRectangle).Field(0), "1");
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.3, 0.3, 0.6, 0.6));
    // The table counts the rectangle's pixels, not the whole image's.
    EXPECT_TRUE(Eventually(
        [&] {
            const double n = PixelCount(m_driver);
            return n > 0 && n < 262144.0;
        },
        30s))
        << PixelCount(m_driver);
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Histogram"));
        EXPECT_TRUE(Eventually(
            [&] { return m_driver.Place(kMain, kTitle, "#QuantificationGraph1").has_value(); }, 20s))
            << m_driver.Windows();
        ExpectWholeOnceRepainted(kMain, kTitle, std::string(size.name) + "-histogram-window");
    }
    // Its lower edge dragged up: the histogram's window is the second in the document area.
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "QMdiSubWindow[2]", 0.5, 0.995, 0.5, 0.5));
    ExpectWholeOnceRepainted(kMain, kTitle, "lower-histogram-window");
    EndDecliningToSave(m_driver, *m_program);
}

void PrintTo(const MainWindowSize& size, std::ostream* out) {
    *out << size.name;
}

// A rectangle drawn, once Single scanned and Hist is on, as a person's hand draws it on the screen: the
// pointer pressed on the picture, moved held in steps with the program running between them, let go.
// Filling the screen, the histogram window shows every cell of its table whole and in sight; at the first
// size, where the room leaves it narrower, its table's edge cuts only what shows itself cut, the rest
// reached by scrolling.
class QuorvelHeldDragHistogramLaunchTest : public QuorvelCutTextsLaunchTest,
                                           public testing::WithParamInterface<MainWindowSize> {};

TEST_P(QuorvelHeldDragHistogramLaunchTest, TheHistogramOfARectangleDrawnWithTheButtonHeldShowsItsTableWhole) {
    const MainWindowSize& size = GetParam();
    const std::string picture = std::string(size.name) + "-histogram-of-a-held-drag";
    Start("cut-" + picture);
    Resize(size.width, size.height);
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35060"));
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35062"));
    std::vector<QRect> panes;
    // The image window shows both channels of the scan beside each other.
    ASSERT_TRUE(
        Eventually([&] { return (panes = PanesSeen(m_driver, picture + "-panes")).size() == 2; }, 20s))
        << panes.size() << " panes in the view";
    const QRect histogram = WholePlace(m_driver, kMain, kTitle, "#QuantificationWindow");
    const std::vector<int> main = m_display->PlaceOfWindowTitled(kTitle);
    ASSERT_EQ(main.size(), 4u);
    // From the middle of the pane towards its lower right corner, clear of the histogram window.
    constexpr int kMoves = 8;
    std::vector<std::array<int, 2>> path;
    for (int move = 0; move <= kMoves; ++move) {
        const double fraction = 0.5 + 0.3 * move / kMoves;
        const QPoint at(panes.front().x() + int(fraction * panes.front().width()),
                        panes.front().y() + int(fraction * panes.front().height()));
        ASSERT_FALSE(histogram.contains(at))
            << "the histogram window lies over the pane at " << at.x() << "," << at.y();
        path.push_back({main[0] + at.x(), main[1] + at.y()});
    }
    ASSERT_TRUE(m_display->DragAlong(path, 100ms));
    // The table counts the rectangle's pixels, not the whole image's.
    ASSERT_TRUE(Eventually(
        [&] {
            const double n = PixelCount(m_driver);
            return n > 0 && n < 262144.0;
        },
        30s))
        << PixelCount(m_driver);
    ExpectWholeOnceRepainted(kMain, kTitle, picture);
    if (size.width == kSizes[1].width) {
        const TableInSight seen = HistogramTableInSight(m_driver);
        EXPECT_TRUE(seen.partly.empty())
            << "cells cut at the table's edge of the window "
            << WholePlace(m_driver, kMain, kTitle, "#QuantificationWindow").width()
            << " px wide: " << ::testing::PrintToString(seen.partly);
    }
    EndDecliningToSave(m_driver, *m_program);
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuorvelHeldDragHistogramLaunchTest, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<MainWindowSize>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(QuorvelCutTextsLaunchTest, TheHistogramWindowOfTwoRegionsShowsItsTablesValuesWholeAtItsOpeningSize) {
    Start("cut-histogram-regions");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ExpectTheHistogramTableOfTwoRegionsWholeAtItsOpeningSize(kSingleLayout,
                                                             "first-histogram-window-of-two-regions-single");
    EndDecliningToSave(m_driver, *m_program);
}

// The tiled layout puts the two channels' columns side by side: the window opens wide enough for both.
TEST_F(QuorvelCutTextsLaunchTest,
       TheTiledHistogramWindowOfTwoRegionsShowsBothChannelsValuesWholeAtItsOpeningSize) {
    Start("cut-tiled-histogram-regions");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    Resize(kSizes[1].width, kSizes[1].height);
    ExpectTheHistogramTableOfTwoRegionsWholeAtItsOpeningSize(kTiledLayout,
                                                             "screen-histogram-window-of-two-regions-tiled");
    EndDecliningToSave(m_driver, *m_program);
}

// The histogram window opened at the main window's first size, where the room beside the image window's
// buttons and pictures is too narrow for its table: as the program starts, and once the person has been to
// the Process page and back to View, which lets the document area reach down to the workflow bar and
// leaves a tall narrow strip beside the buttons. (The single layout as the program starts is the test
// above.) The single layout's channel shows whole; the tiled layout's two channels side by side would hide
// most of the panes the regions are drawn on: the window leaves the greater part of each pane in sight,
// the first channel's names and values in sight, its area whole with its unit in the unit the Quantify
// page gives it, and the table scrolling to the second channel.
struct HistogramOpening {
    const char* name;
    ImageLayout layout;
    bool afterTheProcessPage;
    bool scrolls;
};

void PrintTo(const HistogramOpening& opening, std::ostream* out) {
    *out << opening.name;
}

class QuorvelFirstSizeHistogramLaunchTest : public QuorvelCutTextsLaunchTest,
                                            public testing::WithParamInterface<HistogramOpening> {};

TEST_P(QuorvelFirstSizeHistogramLaunchTest, TheHistogramWindowOfTwoRegionsLeavesEachPaneMostlyInSight) {
    const HistogramOpening& opening = GetParam();
    const std::string picture = std::string("first-size-histogram-") + opening.name;
    Start("cut-" + picture);
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    if (opening.afterTheProcessPage) {
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5));
        ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, "#ImageView").ok; }, 20s));
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#ImageView").ok; }, 20s));
    }
    if (!opening.scrolls) {
        ExpectTheHistogramTableOfTwoRegionsWholeAtItsOpeningSize(opening.layout, picture);
    } else {
        ASSERT_NO_FATAL_FAILURE(OpenTheHistogramOfTwoRegions(opening.layout, picture));
        const TableInSight seen = HistogramTableInSight(m_driver);
        EXPECT_GE(seen.names, 1) << m_driver.Text(kMain, kTitle, "#QuantificationTable");
        EXPECT_EQ(std::count(seen.partly.begin(), seen.partly.end(), "Area"), 0)
            << "cells cut at the table's edge: " << ::testing::PrintToString(seen.partly);
        EXPECT_GE(seen.areas, 1) << "no area whole in sight; cells cut at the table's edge: "
                                 << ::testing::PrintToString(seen.partly);
        // The table's own sideways scroll bar, along its foot, reaches the channels' values.
        const QRect table = WholePlace(m_driver, kMain, kTitle, "#QuantificationTable");
        bool sideways = false;
        for (int ordinal = 1; !sideways; ++ordinal) {
            const std::optional<WidgetPlace> bar =
                m_driver.Place(kMain, kTitle, "#qt_scrollarea_hcontainer[" + std::to_string(ordinal) + "]");
            if (!bar)
                break;
            const QRect whole(bar->whole.x, bar->whole.y, bar->whole.width, bar->whole.height);
            sideways = table.contains(whole) && !bar->shown.Empty();
        }
        EXPECT_TRUE(sideways) << m_driver.Text(kMain, kTitle, "#QuantificationTable");
    }
    EndDecliningToSave(m_driver, *m_program);
}

INSTANTIATE_TEST_SUITE_P(
    Openings, QuorvelFirstSizeHistogramLaunchTest,
    testing::Values(HistogramOpening{"TiledAtTheStart", kTiledLayout, false, true},
                    HistogramOpening{"SingleAfterTheProcessPage", kSingleLayout, true, false},
                    HistogramOpening{"TiledAfterTheProcessPage", kTiledLayout, true, true}),
    [](const testing::TestParamInfo<HistogramOpening>& info) { return std::string(info.param.name); });

std::string Shown(const QRect& place) {
    return QStringLiteral("%1,%2 %3 x %4")
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height())
        .toStdString();
}

// The histogram window opened beside the tiled view comes back from the Quantify page where, and as large
// as, it was: neither the page's going nor the table filling anew widens it over the panes.
TEST_F(QuorvelCutTextsLaunchTest, TheHistogramWindowComesBackFromTheQuantifyPageWhereItWas) {
    Start("cut-histogram-round-trip");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ASSERT_NO_FATAL_FAILURE(OpenTheHistogramOfTwoRegions(kTiledLayout, "histogram-round-trip"));
    const QRect before = WholePlace(m_driver, kMain, kTitle, "#QuantificationWindow");
    ASSERT_FALSE(before.isEmpty()) << "no histogram window";
    // The page's tree of tools shows while it stands.
    const auto onTheQuantifyPage = [&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:Quantify").ok; };
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", kQuantifyMode, 0.5));
    ASSERT_TRUE(Eventually(onTheQuantifyPage, 20s));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5));
    ASSERT_TRUE(Eventually([&] { return !onTheQuantifyPage(); }, 20s));
    QRect after;
    EXPECT_FALSE(Eventually(
        [&] { return (after = WholePlace(m_driver, kMain, kTitle, "#QuantificationWindow")) != before; }, 3s))
        << "before " << Shown(before) << ", after " << Shown(after);
    EndDecliningToSave(m_driver, *m_program);
}

// The Charts page beside Prof.'s profile of a single scan, in the overview at its width, at both sizes:
// the trace's row, its name, the fields of its range and its unit, lies in sight whole once the options
// are scrolled to it, nothing of it cut at the page's right edge.
TEST_F(QuorvelCutTextsLaunchTest, TheChartsPageShowsEachTracesRangeWholeInTheOverviewAtBothSizes) {
    Start("cut-charts-page");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35038"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35032"));
    const std::string charts = "QListWidget:Charts";
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        ASSERT_TRUE(ScrollTheViewerOptionsTo(m_driver, charts)) << m_driver.Texts(kMain, kTitle);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, charts));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Trace 01:").ok; }, 30s))
            << m_driver.Texts(kMain, kTitle);
        // The trace's name, its range's lower and upper fields and its unit.
        for (const char* item : {"QLabel:Trace 01:", "@1233", "@1290", "@1921"}) {
            EXPECT_TRUE(ScrollTheViewerOptionsTo(m_driver, item))
                << item << " out of sight: " << m_driver.Geometry(kMain, kTitle, item);
        }
        const DriverAnswer cut = m_driver.Cut(kMain, kTitle);
        ASSERT_TRUE(cut) << cut;
        std::string row;
        for (const std::string& text : cut.fields)
            for (const char* part : {"Trace 01: (", "[-] ("})
                if (text.rfind(part, 0) == 0)
                    row += "\n  " + text;
        EXPECT_TRUE(row.empty()) << "cut in the trace's row:" << row;
        Picture(m_driver, kMain, kTitle, std::string("cut-") + size.name + "-charts-page");
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The pixels of a plane's line (the first plane yellow, the second green, the third red) across the x
// label's text in the series panel's picture of its z range: between the text's leftmost and rightmost
// dark pixel in the 80 x 15 pixels the label takes above the box's front top edge, a third of the picture
// down, about its middle; -1 where no text is there.
int PlanePixelsAcrossTheXLabel(const QImage& picture) {
    const int middle = picture.width() / 2, bottom = picture.height() / 3;
    const auto dark = [](QRgb pixel) { return qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60; };
    const auto plane = [](QRgb pixel) {
        const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
        return (r > 200 && g > 200 && b < 80) || (r < 110 && g > 170 && b < 110) ||
               (r > 160 && g < 40 && b < 40);
    };
    int left = middle + 40, right = middle - 41;
    for (int y = bottom - 15; y < bottom; ++y)
        for (int x = middle - 40; x < middle + 40; ++x)
            if (dark(picture.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    if (left > right)
        return -1;
    int across = 0;
    for (int y = bottom - 15; y < bottom; ++y)
        for (int x = left; x <= right; ++x)
            across += plane(picture.pixel(x, y)) ? 1 : 0;
    return across;
}

// The dark pixels two and three pixels above the receding edge of the box in the series panel's picture,
// where the y label stands beside it: the edge runs from the front face's top left corner (the top of the
// leftmost long dark column) to the back face's top left corner (the left end of the topmost long dark
// row). -1 where the picture shows no box.
int DarkPixelsJustAboveTheRecedingEdge(const QImage& picture) {
    constexpr int kLongRun = 100;
    const auto dark = [&](int x, int y) { return picture.valid(x, y) && qGray(picture.pixel(x, y)) < 60; };
    const auto runFrom = [&](int x, int y, int dx, int dy) {
        int length = 0;
        while (dark(x + length * dx, y + length * dy))
            ++length;
        return length;
    };
    std::optional<QPoint> front, back;
    for (int x = 0; x < picture.width() && !front; ++x)
        for (int y = 0; y < picture.height() && !front; ++y)
            if (!dark(x, y - 1) && runFrom(x, y, 0, 1) >= kLongRun)
                front = QPoint(x, y);
    for (int y = 0; y < picture.height() && !back; ++y)
        for (int x = 0; x < picture.width() && !back; ++x)
            if (!dark(x - 1, y) && runFrom(x, y, 1, 0) >= kLongRun)
                back = QPoint(x, y);
    if (!front || !back || back->x() <= front->x() || back->y() >= front->y())
        return -1;
    const double run = back->x() - front->x(), rise = front->y() - back->y();
    const double length = std::hypot(run, rise);
    // Up and left of the edge, at right angles to it.
    const double nx = -rise / length, ny = -run / length;
    int above = 0;
    for (int step = 0; step <= int(length); ++step)
        for (const double distance : {2.0, 3.0}) {
            const double along = step / length;
            above += dark(int(std::lround(front->x() + along * run + nx * distance)),
                          int(std::lround(front->y() - along * rise + ny * distance)));
        }
    return above;
}

// The series panel in a mode of z and in one of t: the y label ("Y   512", "Y   1333.44 µm") stands
// beside the box's receding edge, its letters clear of the edge's line.
TEST_F(QuorvelCutTextsLaunchTest, TheSeriesPanelsYLabelStandsClearOfTheBoxsEdge) {
    Start("cut-series-y-label");
    const char* series = "Series Scan Overview";
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    for (const std::string mode : {"xyz", "xzt"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/" + mode));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
        ASSERT_TRUE(m_driver.Wait(kPanel, series));
        const fs::path seen = folder / ("cut-series-y-label-" + mode + ".png");
        QImage drawn;
        ASSERT_TRUE(m_driver.Seen(kPanel, series, "@3456", seen.string()));
        ASSERT_TRUE(drawn.load(QString::fromStdString(seen.string())));
        EXPECT_EQ(DarkPixelsJustAboveTheRecedingEdge(drawn), 0) << seen;
        ASSERT_TRUE(m_driver.Click(kPanel, series, ":Close"));
        ASSERT_TRUE(m_driver.Gone(kPanel, series));
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The series panel with the focus typed into its Absolute field at each position across the z range: the
// plane's back edge passes the box's top face, where the x label ("X   512") stands, and its line leaves
// the label's text free at every position.
TEST_F(QuorvelCutTextsLaunchTest, TheSeriesPanelsXLabelStaysClearOfThePlanesLineAtEveryPosition) {
    Start("cut-series-x-label");
    const char* series = "Series Scan Overview";
    const char* picture = "@3456";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
    ASSERT_TRUE(m_driver.Wait(kPanel, series));
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const fs::path seen = folder / "cut-series-x-label.png";
    std::string shown = m_driver.Text(kPanel, series, picture).Field(0);
    for (int position = -100; position <= 100; position += 5) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(m_driver.Click(kPanel, series, "@3461"));
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(std::to_string(position)));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        // The picture says the plane's value text once it has drawn the plane at its new place.
        ASSERT_TRUE(Eventually(
            [&] {
                const std::string now = m_driver.Text(kPanel, series, picture).Field(0);
                const bool moved = now != shown;
                shown = now;
                return moved;
            },
            30s))
            << shown;
        ASSERT_TRUE(m_driver.Seen(kPanel, series, picture, seen.string()));
        const QImage drawn(QString::fromStdString(seen.string()));
        ASSERT_FALSE(drawn.isNull());
        EXPECT_EQ(PlanePixelsAcrossTheXLabel(drawn), 0) << "the plane at " << shown;
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The tool bar's navigation, shown while an application runs, stays whole on the bar in a main window
// narrower than the bar's buttons at their width.
TEST_F(QuorvelCutTextsLaunchTest, TheBrowserBarsNavigationShowsWholeInANarrowMainWindow) {
    Start("cut-browser-bar");
    for (const Step& step : kApplicationPages.front().open)
        ASSERT_NO_FATAL_FAILURE(Do(step));
    Resize(800, 600);
    const std::string listed = CutAmong({"Back (", "Forward (", "Up (", "Reset (", "Help ("});
    EXPECT_TRUE(listed.empty()) << "texts cut in the browser bar:" << listed;
    Picture(m_driver, kMain, kTitle, "cut-narrow-browser-bar");
    EndDecliningToSave(m_driver, *m_program);
}

// The physiology page's bar of the scan's buttons, more than its form's width holds on one row, shows
// each button whole at both sizes: those the row leaves no room for stand on the next one.
TEST_F(QuorvelCutTextsLaunchTest, ThePhysiologyPagesBarShowsEachButtonWholeAtBothSizes) {
    Start("cut-physiology-bar");
    for (const Step& step : OpenApplication("Physiology", "QCheckBox:Chart View"))
        ASSERT_NO_FATAL_FAILURE(Do(step));
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#command35003").ok; }, 30s))
            << "no Conti on the page";
        const std::string listed = CutAmong({"Speed (", "Format (", "Zoom (", "Line (", "Frame (", "Avg (",
                                             "IPS (", "Conti (", "Panning (", "Zoom In ("});
        EXPECT_TRUE(listed.empty()) << "texts cut in the physiology page's bar:" << listed;
        Picture(m_driver, kMain, kTitle, std::string("cut-") + size.name + "-physiology-bar");
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The lines a button of the main window paints its label on, top to bottom, each with the height the font
// gives it.
struct LabelLine {
    std::string text;
    int height;
};
std::vector<LabelLine> LabelLinesOf(UiDriverClient& driver, const std::string& button) {
    const QRect place = WholePlace(driver, kMain, kTitle, button);
    std::vector<std::pair<int, LabelLine>> lines;
    const std::vector<std::string> painted = driver.Painted(kMain, kTitle).fields;
    for (size_t at = 0; at + 4 < painted.size(); at += 5) {
        const int y = std::stoi(painted[at + 2]);
        if (place.contains(QPoint(std::stoi(painted[at + 1]), y)))
            lines.push_back({y, LabelLine{painted[at], std::stoi(painted[at + 4])}});
    }
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<LabelLine> ordered;
    for (const auto& line : lines)
        ordered.push_back(line.second);
    return ordered;
}

// Scrolls the page that the widget lies on down a notch of the wheel at a time, as a person does, until the
// button is wholly in sight, as a bar below the page's room comes; false if it does not come.
bool ScrollThePageTo(UiDriverClient& driver, const std::string& pageWidget, const std::string& button) {
    const auto inSight = [&] {
        const std::optional<WidgetPlace> place = driver.Place(kMain, kTitle, button);
        return place && place->WhollyInSight();
    };
    for (int notches = 0; !inSight() && notches < 20; ++notches)
        if (!driver.Wheel(kMain, kTitle, pageWidget, 0.5, 0.5, -1))
            return false;
    return inSight();
}

// The wizard pages' averaging and Panning buttons label themselves whole in the font of IPS beside them, on
// two lines where one does not hold the label, at both sizes: a label written smaller than its neighbours'
// is as hard to read as a cut one. The physiology page's bar stands below sight at the first size, where
// the person scrolls down to it.
TEST_F(QuorvelCutTextsLaunchTest,
       TheWizardPagesAveragingAndPanningButtonsLabelThemselvesInTheirNeighboursFont) {
    using Label = std::pair<const char*, const char*>;
    constexpr Label kFrameAvg{"#command35005", "Frame Avg"}, kLineAvg{"#command35108", "Line Avg"},
        kPanning{"#command35004", "Panning"};
    struct AveragingPage {
        const char* entry;
        const char* ownWidget;
        std::vector<Label> labels;
    };
    const AveragingPage pages[] = {
        {"FRET by Acceptor Bleaching", "QRadioButton:Acceptor", {kFrameAvg, kLineAvg, kPanning}},
        {"FRET by Sensitised Emission", "#command35004", {kFrameAvg, kLineAvg, kPanning}},
        {"Physiology", "QCheckBox:Chart View", {kFrameAvg, kLineAvg}}};
    Start("averaging-labels");
    bool movedAside = false;
    for (const MainWindowSize& size : kSizes) {
        Resize(size.width, size.height);
        for (const AveragingPage& page : pages) {
            SCOPED_TRACE(std::string(size.name) + " " + page.entry);
            ASSERT_NO_FATAL_FAILURE(OpenTheWizardPageInSight(page.entry, page.ownWidget, movedAside));
            ASSERT_TRUE(ScrollThePageTo(m_driver, page.ownWidget, "#command35007"));
            std::vector<LabelLine> ips;
            ASSERT_TRUE(
                Eventually([&] { return (ips = LabelLinesOf(m_driver, "#command35007")).size() == 1; }, 30s))
                << m_driver.Painted(kMain, kTitle);
            for (const auto& [button, label] : page.labels) {
                SCOPED_TRACE(label);
                const std::vector<LabelLine> lines = LabelLinesOf(m_driver, button);
                std::string read;
                for (const LabelLine& line : lines) {
                    read += (read.empty() ? "" : " ") + line.text;
                    EXPECT_EQ(line.height, ips.front().height) << "'" << line.text << "' beside IPS";
                }
                EXPECT_EQ(read, label);
            }
            const std::string listed = CutAmong({"Frame", "Avg", "Line", "IPS", "Panning"});
            EXPECT_TRUE(listed.empty()) << "labels cut:" << listed;
            Picture(m_driver, kMain, kTitle, std::string("averaging-labels-") + size.name + "-" + page.entry);
        }
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The FRET page's frames about its configuration buttons and its donor and acceptor choice stand whole in
// the page's column at both sizes, as the FRAP page's frame about the same buttons does: the frames are
// wider than the column's usual width.
TEST_F(QuorvelCutTextsLaunchTest, TheFretPagesConfigurationFramesStandWholeInItsColumnAtBothSizes) {
    Start("fret-frames");
    bool movedAside = false;
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        const char* choice = "QGroupBox:Active Configuration";
        ASSERT_NO_FATAL_FAILURE(OpenTheWizardPage(m_driver, "FRET by Acceptor Bleaching", choice));
        if (!movedAside) {
            ASSERT_TRUE(movedAside = MoveTheImageWindowBesideTheApplication(m_driver));
        }
        Picture(m_driver, kMain, kTitle, std::string("fret-frames-") + size.name);
        const std::optional<WidgetPlace> frame = m_driver.Place(kMain, kTitle, choice);
        EXPECT_TRUE(frame && frame->WhollyInSight()) << m_driver.Geometry(kMain, kTitle, choice);
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The FRET page's averaging, moving and scanning buttons stand in columns at both sizes: each button as
// wide as the others of its column, its edges on theirs, where a Panning widened for its word staggered
// the rows.
TEST_F(QuorvelCutTextsLaunchTest, TheFretPagesBarButtonsStandInColumnsAtBothSizes) {
    const char* const buttons[] = {"#command35108", "#command35005", "#command35007", "#command35004",
                                   "#command35074", "#command35001", "#command35003"};
    Start("fret-bar");
    bool movedAside = false;
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        ASSERT_NO_FATAL_FAILURE(
            OpenTheWizardPage(m_driver, "FRET by Acceptor Bleaching", "QRadioButton:Acceptor"));
        if (!movedAside) {
            ASSERT_TRUE(movedAside = MoveTheImageWindowBesideTheApplication(m_driver));
        }
        Picture(m_driver, kMain, kTitle, std::string("fret-bar-") + size.name);
        // The buttons by row, each row from its right end leftwards.
        std::map<int, std::vector<WidgetPlace::Box>> rows;
        for (const char* button : buttons) {
            SCOPED_TRACE(button);
            const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, button);
            ASSERT_TRUE(place && place->WhollyInSight()) << m_driver.Geometry(kMain, kTitle, button);
            rows[place->whole.y].push_back(place->whole);
        }
        ASSERT_EQ(rows.size(), 3u);
        std::vector<std::pair<int, int>> columns;
        for (auto& [top, row] : rows) {
            std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.x > b.x; });
            for (size_t column = 0; column < row.size(); ++column) {
                const std::pair<int, int> edges{row[column].x, row[column].x + row[column].width};
                if (column == columns.size())
                    columns.push_back(edges);
                EXPECT_EQ(edges, columns[column]) << "column " << column << " of the row at " << top;
            }
        }
    }
    EndDecliningToSave(m_driver, *m_program);
}

// A button's picture as the screen shows it at the button's top left: the pixels there that differ from
// the button's face, the colour most common along its top rows, where its caption does not reach, and the
// most common colour among them. A blank picture leaves none.
struct PictureSeen {
    int pixels = 0;
    QRgb colour = 0;
};
PictureSeen PictureOn(const QImage& button) {
    constexpr int kInset = 4, kRows = 9, kFar = 48;
    std::map<QRgb, int> colours;
    for (int y = kInset; y < kInset + kRows && y < button.height(); ++y)
        for (int x = kInset; x + kInset < button.width(); ++x)
            ++colours[button.pixel(x, y)];
    const auto mostCommon = [](const std::map<QRgb, int>& counts) {
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    };
    if (colours.empty())
        return {};
    const QColor face = QColor::fromRgb(mostCommon(colours));
    std::map<QRgb, int> picture;
    PictureSeen seen;
    for (const auto& [rgb, count] : colours) {
        const QColor pixel = QColor::fromRgb(rgb);
        const int apart =
            std::max({std::abs(pixel.red() - face.red()), std::abs(pixel.green() - face.green()),
                      std::abs(pixel.blue() - face.blue())});
        if (apart > kFar) {
            picture[rgb] += count;
            seen.pixels += count;
        }
    }
    seen.colour = picture.empty() ? 0 : mostCommon(picture);
    return seen;
}

// The wizard pages' bar buttons of the scan commands that the button pool lacks show a picture, the one
// the tool bar's button of the command shows, where they showed a blank one; at both sizes they stand
// within the page, in sight once it is scrolled to them, their captions whole. A caption of two lines
// leaves the picture less room on the button's height, which then shows it smaller above the caption.
TEST_F(QuorvelCutTextsLaunchTest, TheWizardPagesBarButtonsShowTheirCommandsPicturesAtBothSizes) {
    constexpr const char *kLineAvg = "#command35108", *kFrameAvg = "#command35005", *kIps = "#command35007",
                         *kPanning = "#command35004", *kZoomIn = "#command35074", *kSingle = "#command35001",
                         *kConti = "#command35003";
    const std::map<std::string, std::string> kToolBarTwins = {{kSingle, "#command36400"},
                                                              {kConti, "#command36402"}};
    struct BarPage {
        const char* entry;
        const char* ownWidget;
        std::vector<const char*> buttons;
    };
    const BarPage pages[] = {
        {"FRET by Acceptor Bleaching",
         "QRadioButton:Acceptor",
         {kLineAvg, kFrameAvg, kIps, kPanning, kZoomIn, kSingle, kConti}},
        {"FRET by Sensitised Emission",
         "#command35004",
         {kPanning, kZoomIn, kLineAvg, kFrameAvg, kIps, kSingle, kConti}},
        {"FRAP", "QLabel:Prebleach", {kSingle, kConti, kIps}},
        {"FLIP", "QLabel:t / frame [s]", {kSingle, kConti, kIps}},
        {"FRAP on a Line", "#command35105", {kSingle, kConti, kIps, "#command35105"}},
        {"Physiology", "QCheckBox:Chart View", {kLineAvg, kFrameAvg, kIps, kConti, kPanning, kZoomIn}}};
    Start("bar-pictures");
    bool movedAside = false;
    for (const MainWindowSize& size : kSizes) {
        Resize(size.width, size.height);
        for (const BarPage& page : pages) {
            SCOPED_TRACE(std::string(size.name) + " " + page.entry);
            ASSERT_NO_FATAL_FAILURE(OpenTheWizardPageInSight(page.entry, page.ownWidget, movedAside));
            const QRect application = WholePlace(m_driver, kMain, kTitle, "#ApplicationWindow");
            for (const char* button : page.buttons) {
                SCOPED_TRACE(button);
                ASSERT_TRUE(ScrollThePageTo(m_driver, page.ownWidget, button))
                    << m_driver.Geometry(kMain, kTitle, button);
                const QRect place = WholePlace(m_driver, kMain, kTitle, button);
                EXPECT_GE(place.left(), application.left()) << "left of the page";
                EXPECT_LE(place.right(), application.right()) << "right of the page";
                const std::string name = std::string("bar-pictures-") + size.name + "-" + page.entry + "-" +
                                         std::string(button).substr(1);
                PictureSeen picture;
                EXPECT_TRUE(Eventually([&] {
                    return (picture = PictureOn(SeenPicture(m_driver, button, name))).pixels >= 30;
                })) << picture.pixels
                    << " pixels of a picture (" << name << ".png)";
                // Single and Conti scan as the tool bar's buttons do, and look as they do.
                if (const auto twin = kToolBarTwins.find(button); twin != kToolBarTwins.end()) {
                    const PictureSeen toolBars =
                        PictureOn(SeenPicture(m_driver, twin->second, name + "-tool-bar"));
                    EXPECT_GE(toolBars.pixels, 30) << "the tool bar's " << twin->second;
                    EXPECT_EQ(picture.colour, toolBars.colour) << "the tool bar's " << twin->second;
                }
            }
            const std::string listed =
                CutAmong({"Line (", "Frame (", "Avg (", "Line Avg (", "Frame Avg (", "IPS (", "Panning (",
                          "In (", "Zoom In (", "Single (", "Conti (", "Rotation ("});
            EXPECT_TRUE(listed.empty()) << "captions cut:" << listed;
            Picture(m_driver, kMain, kTitle, std::string("bar-pictures-") + size.name + "-" + page.entry);
        }
    }
    EndDecliningToSave(m_driver, *m_program);
}

// A physiology run asked for a frame every second, where the scan needs longer: the form's note of the
// frames' pace reads whole at both sizes, each of its lines in sight.
TEST_F(QuorvelCutTextsLaunchTest, ThePhysiologyFormsPaceNoteShowsWholeAtBothSizes) {
    Start("cut-physiology-pace");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    for (const Step& step : OpenApplication("Physiology", "QCheckBox:Chart View"))
        ASSERT_NO_FATAL_FAILURE(Do(step));
    ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
    // The run's region, drawn with the page's Rect button on the viewer.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30013"));
    ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, "#1", 0.3, 0.4, 0.7, 0.6));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "@2276"));
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type("1"));
    ASSERT_TRUE(m_driver.Key({"Tab"}));
    // The live image's window opens beside the form.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
    const auto note = [&] { return m_driver.Text(kMain, kTitle, "@2297").Field(0); };
    ASSERT_TRUE(Eventually([&] { return note().rfind("Frames come every ", 0) == 0; }, 60s)) << note();
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        const std::string listed = CutAmong({"Frames come every "});
        EXPECT_TRUE(listed.empty()) << "the pace note cut:" << listed;
        Picture(m_driver, kMain, kTitle, std::string("cut-") + size.name + "-physiology-pace");
    }
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Stop"));
    ASSERT_TRUE(Eventually(
        [&] { return m_driver.Enabled(kMain, kTitle, "QPushButton:Start").Field(0) == "1"; }, 60s));
    EndDecliningToSave(m_driver, *m_program);
}

// The numbers painted in one row of the window, as a chart's axis labels stand: each with its left edge,
// width and text, by the row's top.
std::map<int, std::vector<std::tuple<int, int, std::string>>> PaintedNumberRows(const DriverAnswer& painted) {
    std::map<int, std::vector<std::tuple<int, int, std::string>>> rows;
    for (size_t field = 0; field + 4 < painted.fields.size(); field += 5) {
        const std::string& text = painted.fields[field];
        if (!text.empty() && text.find_first_not_of("0123456789.-") == std::string::npos)
            rows[std::stoi(painted.fields[field + 2])].emplace_back(
                std::stoi(painted.fields[field + 1]), std::stoi(painted.fields[field + 3]), text);
    }
    for (auto& [top, labels] : rows)
        std::sort(labels.begin(), labels.end());
    return rows;
}

// Prof.'s profile of a single scan in a narrow window, as it opens beside a wider image window: the
// distance axis's labels are neither cut nor touch each other, every label with room beside it.
TEST_F(QuorvelCutTextsLaunchTest, TheProfileWindowsAxisLabelsStandApartInANarrowWindow) {
    Start("cut-profile-window");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35038"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35032"));
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Place(kMain, kTitle, "#QuantificationGraph1").has_value(); }, 20s))
        << m_driver.Windows();
    // The profile's window, the second in the document area, opens narrow beside the image window.
    const QRect window = WholePlace(m_driver, kMain, kTitle, "QMdiSubWindow[2]");
    ASSERT_LE(window.width(), 300) << Shown(window);
    ASSERT_TRUE(Eventually(
        [&] {
            int axes = 0;
            bool apart = true;
            for (const auto& [top, labels] : PaintedNumberRows(m_driver.Painted(kMain, kTitle))) {
                if (labels.size() < 3)
                    continue;
                ++axes;
                for (size_t i = 1; i < labels.size(); ++i)
                    apart = apart &&
                            std::get<0>(labels[i]) > std::get<0>(labels[i - 1]) + std::get<1>(labels[i - 1]);
            }
            return axes >= 1 && apart;
        },
        10s))
        << "labels touching: " << m_driver.Painted(kMain, kTitle);
    const DriverAnswer cut = m_driver.Cut(kMain, kTitle);
    ASSERT_TRUE(cut) << cut;
    for (const std::string& text : cut.fields)
        EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(text.front()))) << "cut: " << text;
    Picture(m_driver, kMain, kTitle, "cut-narrow-profile-window");
    EndDecliningToSave(m_driver, *m_program);
}

// The image window's charts and dialogs of a single scan, opened by its buttons: Prof.'s profile with its
// range marker's slider under each graph, and the scale bar's dialog.
const std::vector<Opened> kImageWindowsCharts = {
    {"profile",
     {ClickOn(kMain, kTitle, "#command35032"), Await("#QuantificationGraph1")},
     kMain,
     kTitle,
     {ClickOn(kMain, kTitle, "#command35032")}},
    {"scale-bar",
     {ClickOn(kMain, kTitle, "#command35131")},
     "QWidget",
     "Scalebar",
     {ClickOn("QWidget", "Scalebar", "@2402")}},
};

TEST_F(QuorvelCutTextsLaunchTest, TheImageWindowsChartsAndDialogsShowTheirTextsWholeAtBothSizes) {
    Start("cut-image-window-charts");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ExpectWholeInEach(kImageWindowsCharts);
    EndDecliningToSave(m_driver, *m_program);
}

// The docked legend beside an image window at the first size, and in a narrow main window whose document
// area lacks room beside it: there its grid scrolls sideways rather than shorten a caption, a value or a
// unit.
TEST_F(QuorvelCutTextsLaunchTest, TheDockedLegendsGridScrollsRatherThanShortenItsTextsWhereRoomLacks) {
    Start("cut-legend-narrow");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, "#HardwareLegendGrid").has_value(); }));
    for (const MainWindowSize& size : {kSizes[0], MainWindowSize{"narrow", 800, 700}}) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        ASSERT_TRUE(m_driver.Windows());
        const std::vector<std::string> cells = m_driver.Text(kMain, kTitle, "#HardwareLegendGrid").fields;
        EXPECT_NE(std::find(cells.begin(), cells.end(), "Sections"), cells.end())
            << ::testing::PrintToString(cells);
        const DriverAnswer cut = m_driver.Cut(kMain, kTitle, "#HardwareLegendGrid");
        ASSERT_TRUE(cut) << cut;
        EXPECT_TRUE(cut.fields.empty()) << ::testing::PrintToString(cut.fields);
        Picture(m_driver, kMain, kTitle, std::string("cut-legend-") + size.name);
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The Tools and Macro menus' dialogs, those the instrument and sequential panels' buttons open, the
// positioning panel, and the legend's own dialog and the legend floating. (The panel box's status bar is
// greyed on an instrument without a panel box, as the simulated one is.)
const std::vector<Opened> kToolsDialogs = {
    {"legend-info", {MenuEntry("Tools/Legend Info...")}, "QDialog", "Legend Info"},
    // The stand's dialog has no caption of its own.
    {"microscope", {MenuEntry("Tools/Microscope...")}, "QDialog", ""},
    {"stains", {MenuEntry("Tools/Stains...")}, "QDialog", "Stain Editor"},
    {"add-stain",
     {MenuEntry("Tools/Stains..."), ClickOn("QDialog", "Stain Editor", "QPushButton:Add...")},
     "QDialog",
     "Add Stain",
     {ClickOn("QDialog", "Add Stain", "QPushButton:Cancel"),
      ClickOn("QDialog", "Stain Editor", "QPushButton:OK")}},
    {"run-macro", {MenuEntry("Macro/Run Macros")}, "QDialog", "Run Macro"},
    {"record-macro", {MenuEntry("Macro/Record a New Macro...")}, "QDialog", "Record Macro"},
    {"parameter-setting-name",
     {MenuEntry("Acquire/Instrument panel"), ClickOn(kPanel, "Instrument Parameter Setting", "@35303")},
     "QDialog",
     "Name of Parameter Setting",
     {ClickOn("QDialog", "Name of Parameter Setting", "QPushButton:Cancel"),
      ClickOn(kPanel, "Instrument Parameter Setting", ":Close")}},
    {"sequential-load",
     {MenuEntry("Acquire/Sequential scan..."), ClickOn(kPanel, "Sequential Scan", "@35249")},
     "QDialog",
     "Sequential Scan Settings",
     {ClickOn("QDialog", "Sequential Scan Settings", "QPushButton:Cancel"),
      ClickOn(kPanel, "Sequential Scan", ":Close")}},
    {"sequential-save",
     {MenuEntry("Acquire/Sequential scan..."), ClickOn(kPanel, "Sequential Scan", "@35250")},
     "QDialog",
     "Sequential Scan Settings",
     {ClickOn("QDialog", "Sequential Scan Settings", "QPushButton:Cancel"),
      ClickOn(kPanel, "Sequential Scan", ":Close")}},
    {"positioning", {ClickOn(kMain, kTitle, "#command35073")}, kPanel, "Position"},
    {"legend-entries",
     {MenuEntry("View/Hardware Legend"), ClickOn(kMain, kTitle, "QPushButton:Edit")},
     "QDialog",
     "Edit legend entries",
     {ClickOn("QDialog", "Edit legend entries", "QPushButton:Cancel"), MenuEntry("View/Hardware Legend")}},
    {"floating-legend",
     {MenuEntry("View/Hardware Legend"), ClickAt(kMain, kTitle, "#HardwareLegend", 0.3, 0.01, "double")},
     "QDockWidget",
     "Hardware Legend",
     {ClickAt("QDockWidget", "Hardware Legend", "#HardwareLegend", 0.3, 0.01, "double"),
      MenuEntry("View/Hardware Legend")}},
};

TEST_F(QuorvelCutTextsLaunchTest, TheToolsDialogsAndTheFloatingLegendShowTheirTextsWholeAtBothSizes) {
    Start("cut-tools-dialogs");
    // The positioning panel's Pos put on the tool bar through Customize first.
    ASSERT_EQ(PutThroughCustomize(m_driver, "Determine the z or y position in the specimen", "#command36402"),
              "");
    ExpectWholeInEach(kToolsDialogs);
    EndDecliningToSave(m_driver, *m_program);
}

// The menu a right click on the outline of the rectangle drawn in the image window opens.
Step RegionsMenu() {
    return ClickAt(kMain, kTitle, "#ImageView", 0.385, 0.1, "right");
}

// The dialogs of a region drawn in the image window, from its menu, and the Quantify histogram's report
// and table settings.
const std::vector<Opened> kRegionsAndQuantifyDialogs = {
    {"roi-properties", {RegionsMenu(), ClickOn("QMenu", "", ":Properties")}, "QDialog", "ROI Properties"},
    {"roi-grid", {RegionsMenu(), ClickOn("QMenu", "", ":Insert Grid ROI")}, "QDialog", "ROI Grid"},
    {"quantification-report",
     {ClickAt(kMain, kTitle, "#WorkflowBar", kQuantifyMode, 0.5), TreeStep("Quantify"),
      ClickOn(kMain, kTitle, "QTreeWidget:Histogram"), ClickOn(kMain, kTitle, ":Generate Report")},
     "QDialog",
     "Quantification Report"},
    {"table-settings",
     {ClickOn(kMain, kTitle, ":Statistics"), ClickOn(kMain, kTitle, ":Table Settings")},
     "QDialog",
     "Table Settings",
     {ClickOn("QDialog", "Table Settings", "QPushButton:Cancel"), ClickOn(kMain, kTitle, ":Viewer"),
      ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
};

TEST_F(QuorvelCutTextsLaunchTest, TheRegionsAndQuantifyDialogsShowTheirTextsWholeAtBothSizes) {
    Start("cut-region-dialogs");
    ASSERT_NO_FATAL_FAILURE(ScanARectangleWithHistOn());
    ExpectWholeInEach(kRegionsAndQuantifyDialogs);
    EndDecliningToSave(m_driver, *m_program);
}

// The right click on the annotation sheet at a point given as fractions of it.
Step SheetMenuAt(double x, double y) {
    return ClickAt(kMain, kTitle, "#AnnotationView", x, y, "right");
}

// The histogram's windows of a rectangle: the data window the Window menu brings to the front, and the
// statistics the Statistics tab's float square opens in a window of its own.
const std::vector<Opened> kQuantificationWindows = {
    {"quantification-data", {MenuEntry("Window/Histogram")}, kMain, kTitle},
    {"quantification-statistics",
     {ClickAt(kMain, kTitle, "#WorkflowBar", kQuantifyMode, 0.5), TreeStep("Quantify"),
      ClickOn(kMain, kTitle, "QTreeWidget:Histogram"), ClickAt(kMain, kTitle, ":Statistics", 0.97, 0.5)},
     "QWidget",
     "Quantification Statistics",
     {CloseByTitleBar("QWidget", "Quantification Statistics"), ClickOn(kMain, kTitle, ":Viewer"),
      ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
};

// The style dialogs of a line and of a rectangle, each added to the sheet from its menu, the rectangle
// then drawn by a drag and chosen by a click into it, and its own menu opened on the corner it starts at.
const std::vector<Opened> kSheetsStyleDialogs = {
    {"line-styles",
     {SheetMenuAt(0.3, 0.3), ClickOn("QMenu", "", ":Line"), SheetMenuAt(0.3, 0.3),
      ClickOn("QMenu", "", ":Style")},
     "QDialog",
     "Styles",
     {ClickOn("QDialog", "Styles", "QPushButton:Cancel")}},
    {"rectangle-styles",
     {SheetMenuAt(0.3, 0.7), ClickOn("QMenu", "", ":Rectangle"),
      DragAcross(kMain, kTitle, "#AnnotationView", 0.3, 0.7, 0.45, 0.8),
      ClickAt(kMain, kTitle, "#AnnotationView", 0.32, 0.72), SheetMenuAt(0.32, 0.72),
      ClickOn("QMenu", "", ":Style")},
     "QDialog",
     "Styles",
     {ClickOn("QDialog", "Styles", "QPushButton:Cancel")}},
};

// The histogram's windows of a rectangle drawn in the image window once Hist is on, then the annotation
// sheet Annot. opens and its style dialogs.
TEST_F(QuorvelCutTextsLaunchTest,
       TheQuantificationWindowsAndTheSheetsStyleDialogsShowTheirTextsWholeAtBothSizes) {
    Start("cut-quantification-and-sheet");
    ASSERT_NO_FATAL_FAILURE(ScanARectangleWithHistOn());
    ExpectWholeInEach(kQuantificationWindows);
    Resize(kSizes[0].width, kSizes[0].height);
    ASSERT_TRUE(Eventually([&] { return m_driver.Click(kMain, kTitle, "#command35066").ok; }, 20s));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#AnnotationView").ok; }, 20s));
    ExpectWholeInEach(kSheetsStyleDialogs);
    EndDecliningToSave(m_driver, *m_program);
}

// A stack's movie export from its entry's menu in the experiment tree, a name ending in .avi typed into
// the file dialog, asks for the frame rate; a range of the Multicolor set's Input page, double-clicked,
// opens its properties.
TEST_F(QuorvelCutTextsLaunchTest,
       TheMovieExportsFrameRateAndAnImagesRangePropertiesShowTheirTextsWholeAtBothSizes) {
    Start("cut-movie-and-range");
    ASSERT_NO_FATAL_FAILURE(ScanStack());
    for (const std::string widget : {"QCheckBox:Show all", "QListWidget:Multicolor", "QTabBar:Input"}) {
        ASSERT_TRUE(ScrollTheViewerOptionsTo(m_driver, widget)) << widget;
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, widget)) << widget;
    }
    const std::vector<std::string> entries = m_driver.Text(kMain, kTitle, "#ExperimentTree").fields;
    const auto series = std::find_if(entries.begin(), entries.end(), [](const std::string& entry) {
        return entry.rfind("Series001", 0) == 0;
    });
    ASSERT_NE(series, entries.end()) << ::testing::PrintToString(entries);
    const std::string movie = (Root() / "home" / "movie.avi").string();
    ExpectWholeInEach({
        {"range-properties",
         {ScrollTheOptionsTo("@1136"), ClickAt(kMain, kTitle, "@1136", 0.5, 0.5, "double")},
         "QDialog",
         "Range Properties",
         {ClickOn("QDialog", "Range Properties", "QPushButton:Cancel")}},
        {"avi-frame-rate",
         {ClickAt(kMain, kTitle, "QTreeWidget:" + *series, 0.5, 0.5, "right"),
          ClickOn("QMenu", "", ":Export"),
          {Step::Type, "QFileDialog", "Save As", "#fileNameEdit", 0.5, 0.5, "Return", movie}},
         "QDialog",
         "AVI movie frame rate",
         {ClickOn("QDialog", "AVI movie frame rate", "QPushButton:Cancel")}},
    });
    EndDecliningToSave(m_driver, *m_program);
}

// A bleach wizard a person takes through its later steps on a single scan: its entry, a widget of its first
// page, its steps, what he does on its first page, the regions he draws on its bleach page before he runs
// its series, the window its evaluation opens beside the page (none: nothing) and the dialog of that
// window's Calculate (none: nothing).
struct BleachWizardWalk {
    const char* name;
    const char* entry;
    const char* ownWidget;
    int steps;
    std::vector<Step> setUp;
    // The buttons of the image window each region is drawn with (none: the series is not run).
    std::vector<const char*> shapes;
    const char* graph = nullptr;
    const char* calculation = nullptr;
    // The first region drawn is then selected with the image window's Sel., as the one to bleach.
    bool selectsTheFirstRegion = false;
};

// Typed into a field of the application's page, then Tab.
Step TypeIntoThePage(const std::string& field, const std::string& typed) {
    return {Step::Type, kMain, kTitle, field, 0.5, 0.5, "Tab", typed};
}

void PrintTo(const BleachWizardWalk& walk, std::ostream* out) {
    *out << walk.name;
}

// The image window's Rect.
constexpr const char* kRect = "#command35062";
// The bleach page's own Rect and Ellipse: the image window's commands, told from its bar's by lying on the
// page outside the image window, which lies over the page's area beside the application.
constexpr const char* kPageRect = "#command35062 on the page";
constexpr const char* kPageEllipse = "#command35063 on the page";

// The selector of the button a walk's shape names: of the image window's command named before " on the page"
// the one that lies on the wizard page outside the image window, empty when none does.
std::string ShapeButton(UiDriverClient& driver, const std::string& shape) {
    const size_t onThePage = shape.find(" on the page");
    if (onThePage == std::string::npos)
        return shape;
    const auto corners = [](const DriverAnswer& at) {
        return std::array{std::stoi(at.Field(0)), std::stoi(at.Field(1)),
                          std::stoi(at.Field(0)) + std::stoi(at.Field(2)),
                          std::stoi(at.Field(1)) + std::stoi(at.Field(3))};
    };
    const auto within = [&](const std::array<int, 4>& inner, const char* outer) {
        const DriverAnswer area = driver.Geometry(kMain, kTitle, outer);
        if (!area)
            return false;
        const auto [left, top, right, bottom] = corners(area);
        return inner[0] >= left && inner[1] >= top && inner[2] <= right && inner[3] <= bottom;
    };
    for (int ordinal = 1;; ++ordinal) {
        const std::string selector = shape.substr(0, onThePage) + "[" + std::to_string(ordinal) + "]";
        const DriverAnswer button = driver.Geometry(kMain, kTitle, selector);
        if (!button)
            return {};
        if (within(corners(button), "#WizardPage") && !within(corners(button), "QMdiSubWindow"))
            return selector;
    }
}

const BleachWizardWalk kBleachWizards[] = {
    // One frame before the bleach, one bleaching, and enough after it for the scanning step to be seen at
    // both sizes.
    {"Frap",
     "FRAP",
     "QLabel:Prebleach",
     4,
     {TypeIntoThePage("@1291", "1"), TypeIntoThePage("@1292", "1"), TypeIntoThePage("@1296", "20")},
     {kRect},
     "Graph",
     "Calculation"},
    // The donor on the first detector, stored by choosing the acceptor, which then takes the second.
    {"FretByAcceptorBleaching",
     "FRET by Acceptor Bleaching",
     "QRadioButton:Acceptor",
     3,
     {MenuEntry("Acquire/Instrument panel"), ClickOn(kPanel, "Setting", "QCheckBox:Active[2]"),
      ClickOn(kMain, kTitle, "QRadioButton:Acceptor"), ClickOn(kPanel, "Setting", "QCheckBox:Active[2]"),
      ClickOn(kPanel, "Setting", "QCheckBox:Active[1]"), ClickOn(kPanel, "Setting", "@35302")},
     {kRect}},
    // The region to bleach and the one observed, drawn with the page's own buttons, the first selected as
    // the one to bleach.
    {"Flip", "FLIP", "QLabel:t / frame [s]", 3, {}, {kPageRect, kPageEllipse}, nullptr, nullptr, true},
};

class QuorvelBleachWizardStepsLaunchTest : public QuorvelCutTextsLaunchTest,
                                           public testing::WithParamInterface<BleachWizardWalk> {};

// The wizard's later steps as a person takes them: Next to the bleach page, its regions drawn there with
// the buttons of the image window beside it, the bleach light raised, and Run to the next steps, the last
// once the series is scanned; each step at both sizes, the evaluation's window and its Calculate's dialog
// too.
TEST_P(QuorvelBleachWizardStepsLaunchTest, TheWizardsLaterStepsShowTheirTextsWholeAtBothSizes) {
    constexpr const char* kNextStep = "#command31002";
    const BleachWizardWalk& wizard = GetParam();
    const std::string name = wizard.name;
    Start("cut-wizard-steps");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    for (const Step& step : OpenApplication(wizard.entry, wizard.ownWidget))
        ASSERT_NO_FATAL_FAILURE(Do(step));
    ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
    for (const Step& step : wizard.setUp)
        ASSERT_NO_FATAL_FAILURE(Do(step));
    const auto step = [&](int number) {
        const std::string shown = m_driver.Text(kMain, kTitle, "#WizardPage").Field(0);
        return shown.rfind("Step " + std::to_string(number) + " ", 0) == 0;
    };
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, wizard.ownWidget, 0.5, 0.5, -5));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    ASSERT_TRUE(Eventually([&] { return step(2); }, 20s))
        << m_driver.Text(kMain, kTitle, "#WizardPage") << m_driver.Text("QDialog", "Warning");
    ASSERT_NO_FATAL_FAILURE(ExpectTheStepWholeAtEachSize(name + "-bleach-step"));
    if (wizard.shapes.empty()) {
        EndDecliningToSave(m_driver, *m_program);
        return;
    }
    // A click on the image window's title and into its image makes it the active one, for which the
    // region buttons come on; each region after a click beside the image, so that the press draws anew.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "QMdiSubWindow", 0.1, 0.02));
    double top = 0.4;
    for (const char* shapeName : wizard.shapes) {
        const std::string shape = ShapeButton(m_driver, shapeName);
        ASSERT_FALSE(shape.empty()) << shapeName;
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#ImageView", 0.1, 0.1));
        ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, shape).Field(0) == "1"; }, 20s));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, shape));
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.12, top, 0.25, top + 0.15));
        top -= 0.25;
    }
    // A band dragged around the first region selects it.
    if (wizard.selectsTheFirstRegion) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35095"));
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.08, 0.36, 0.29, 0.59));
    }
    // The bleach light: the instrument panel's 488 nm slider raised one page by a click above its thumb.
    const char* instrument = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    ASSERT_TRUE(m_driver.Wait(kPanel, instrument));
    ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35452"));
    ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, instrument));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    // The last step once the series is scanned.
    for (int number = 3; number <= wizard.steps; ++number) {
        ASSERT_TRUE(Eventually(
            [&] { return step(number) && (number < wizard.steps || ScannerState() == eScanIdle); }, 120s))
            << m_driver.Windows() << m_driver.Text("QDialog", "Warning")
            << m_driver.Text(kMain, kTitle, "#WizardPage");
        ASSERT_NO_FATAL_FAILURE(ExpectTheStepWholeAtEachSize(name + "-step-" + std::to_string(number)));
    }
    if (wizard.graph != nullptr) {
        ASSERT_TRUE(m_driver.Wait("QWidget", wizard.graph));
        ExpectWhole("QWidget", wizard.graph, name + "-graph");
    }
    if (wizard.calculation != nullptr) {
        for (const MainWindowSize& size : kSizes) {
            SCOPED_TRACE(size.name);
            Resize(size.width, size.height);
            ExpectWholeIn({"calculation",
                           {ClickOn("QWidget", wizard.graph, ":Calculate")},
                           "QDialog",
                           wizard.calculation,
                           {ClickOn("QDialog", wizard.calculation, "QPushButton:Cancel")}},
                          name + "-" + size.name);
        }
    }
    EndDecliningToSave(m_driver, *m_program);
}

INSTANTIATE_TEST_SUITE_P(Wizards, QuorvelBleachWizardStepsLaunchTest, testing::ValuesIn(kBleachWizards),
                         [](const testing::TestParamInfo<BleachWizardWalk>& info) {
                             return info.param.name;
                         });

// A bleach wizard's regions page, with a widget that shows its first page open, and the hint beside the row
// of the image window's region buttons it carries, whole.
struct RegionsPage {
    std::string name, entry, ownWidget, hint;
};
void PrintTo(const RegionsPage& page, std::ostream* out) {
    *out << page.name;
}
const RegionsPage kRegionsPages[] = {
    {"Frap", "FRAP", "QLabel:Prebleach", "Draw, select or clear the regions to bleach."},
    {"Flip", "FLIP", "QLabel:t / frame [s]",
     "Draw, select or clear the region to bleach and the region observed; the selected region is bleached."},
};
// How the main window is when the person presses Next: at its first size, or maximised.
struct WindowAtNext {
    const char* name;
    bool maximised;
};
void PrintTo(const WindowAtNext& window, std::ostream* out) {
    *out << window.name;
}
constexpr WindowAtNext kWindowsAtNext[] = {{"FirstSize", false}, {"Maximised", true}};

class QuorvelRowHintsLaunchTest : public QuorvelCutTextsLaunchTest {
protected:
    static constexpr const char* kNext = "#command31002";
    struct Painted {
        std::string text;
        QRect place;
    };
    // The texts painted right of the row of the button, at its heights.
    std::vector<Painted> PaintedBeside(const std::string& button) {
        const QRect row = WholePlace(m_driver, kMain, kTitle, button);
        std::vector<Painted> beside;
        const std::vector<std::string> painted = m_driver.Painted(kMain, kTitle).fields;
        for (size_t at = 0; at + 4 < painted.size(); at += 5) {
            const QRect place(std::stoi(painted[at + 1]), std::stoi(painted[at + 2]),
                              std::stoi(painted[at + 3]), std::stoi(painted[at + 4]));
            if (!row.isEmpty() && place.y() >= row.top() && place.y() <= row.bottom() &&
                place.x() > row.right())
                beside.push_back({painted[at], place});
        }
        return beside;
    }
    // Whether the screen shows the text's place as the page paints it, the text's strokes with it: what
    // the page painted reaches the screen only where the window's shape lets it through.
    bool ShownOnTheScreen(const Painted& hint, const std::string& name) {
        const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, "#WizardPage");
        const QImage seen = SeenPicture(m_driver, "#WizardPage", name + "-seen");
        const fs::path painted = fs::path(QUORVEL_ARTIFACT_DIR) / (name + "-painted.png");
        QImage drawn;
        if (!page || seen.isNull() || !m_driver.Screenshot(kMain, kTitle, painted.string()) ||
            !drawn.load(QString::fromStdString(painted.string())))
            return false;
        const QRect area = hint.place & QRect(page->shown.x, page->shown.y, seen.width(), seen.height());
        int strokes = 0, differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb own = drawn.pixel(x, y);
                strokes += qGray(own) < 140;
                differing += own != seen.pixel(x - page->shown.x, y - page->shown.y);
            }
        return !area.isEmpty() && strokes > 20 && differing * 50 < area.width() * area.height();
    }
    // The row of the button has the hint beside it, and the screen shows it: the hints of the row's groups
    // of buttons one after the other, not one in place of another.
    void ExpectTheHintBeside(const std::string& button, const std::string& hint, const std::string& name) {
        SCOPED_TRACE(button + ": " + hint);
        std::vector<Painted> beside;
        const auto hinted = [&] {
            beside = PaintedBeside(button);
            return std::any_of(beside.begin(), beside.end(), [&](const Painted& text) {
                return text.text == hint && ShownOnTheScreen(text, name);
            });
        };
        std::string painted;
        EXPECT_TRUE(Eventually(hinted, 10s)) << [&] {
            for (const Painted& text : beside)
                painted += text.text + " at " + Describe(text.place) + "; ";
            return painted;
        }();
    }
    // Opens the wizard after a scan and moves the image window beside it, the main window maximised when
    // asked.
    void OpenTheWizard(const RegionsPage& page, const WindowAtNext& window) {
        ASSERT_NO_FATAL_FAILURE(ScanSingle());
        for (const Step& step : OpenApplication(page.entry, page.ownWidget))
            ASSERT_NO_FATAL_FAILURE(Do(step));
        ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
        if (window.maximised) {
            ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, kSizes[1].width));
        }
    }
    // Next, reached on the page turned to its end, to the second step, whose rows of buttons lie in sight
    // there above Run.
    void GoOnToTheSecondStep(const RegionsPage& page) {
        ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, page.ownWidget, 0.5, 0.5, -5));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNext));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, kNext).Field(0) == "Run"; }, 20s));
    }
};

class QuorvelRegionButtonsHintLaunchTest
    : public QuorvelRowHintsLaunchTest,
      public testing::WithParamInterface<std::tuple<RegionsPage, WindowAtNext>> {};

// The page's region buttons have their hint beside their row on the screen, as every row of a wizard page's
// buttons has, however large the main window is when Next brings the page.
TEST_P(QuorvelRegionButtonsHintLaunchTest, TheRegionButtonsRowHasItsHintBeside) {
    const auto& [page, window] = GetParam();
    const std::string name = "region-buttons-hint-" + page.name + "-" + window.name;
    Start("region-buttons-hint");
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(page, window));
    ASSERT_NO_FATAL_FAILURE(GoOnToTheSecondStep(page));
    const std::string rect = ShapeButton(m_driver, kPageRect);
    ASSERT_FALSE(rect.empty());
    ExpectTheHintBeside(rect, page.hint, name);
    Picture(m_driver, kMain, kTitle, name);
    EndDecliningToSave(m_driver, *m_program);
}

INSTANTIATE_TEST_SUITE_P(Wizards, QuorvelRegionButtonsHintLaunchTest,
                         testing::Combine(testing::ValuesIn(kRegionsPages),
                                          testing::ValuesIn(kWindowsAtNext)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + std::get<1>(info.param).name;
                         });

// FRAP's rows of buttons with the hint that tells what the row does: on the first step the scans' and the
// instrument panel's; on the second the regions' and, once the laser lines are no longer set per region,
// the Config button's, which comes with its button.
TEST_F(QuorvelRowHintsLaunchTest, EachRowOfFrapsButtonsHasItsOwnHint) {
    const RegionsPage& frap = kRegionsPages[0];
    Start("row-hints");
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(frap, kWindowsAtNext[0]));
    ExpectTheHintBeside("#command35003",
                        "Take a single image or scan continuously to find and focus the cells. Opens the "
                        "instrument parameter panel to set channels, lasers and detectors.",
                        "row-hints-set-up");
    ASSERT_NO_FATAL_FAILURE(GoOnToTheSecondStep(frap));
    const std::string rect = ShapeButton(m_driver, kPageRect);
    ASSERT_FALSE(rect.empty());
    ExpectTheHintBeside(rect, frap.hint, "row-hints-regions");
    // A click on the box's square, left of its words.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "QCheckBox:Laser lines per region", 0.05, 0.5));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#command35109").ok; }, 10s));
    ExpectTheHintBeside("#command35109", frap.hint + " Opens the laser settings used for bleaching.",
                        "row-hints-config");
    Picture(m_driver, kMain, kTitle, "row-hints-frap");
    EndDecliningToSave(m_driver, *m_program);
}

// The physiology page's event monitor, from its Events switch.
const std::vector<Opened> kEventMonitor = {
    {"event-monitor",
     {ClickAt(kMain, kTitle, "#WorkflowBar", kApplicationsMode, 0.5), TreeStep("Applications"),
      ClickOn(kMain, kTitle, "QTreeWidget:Physiology"), Await("QCheckBox:Chart View"),
      ClickOn(kMain, kTitle, "QCheckBox:Events")},
     "QDialog",
     "Event Monitor",
     {ClickOn("QDialog", "Event Monitor", "QPushButton:OK"),
      ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5)}},
};

TEST_F(QuorvelCutTextsLaunchTest, ThePhysiologysEventMonitorShowsItsTextsWholeAtBothSizes) {
    Start("cut-event-monitor");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ExpectWholeInEach(kEventMonitor);
    EndDecliningToSave(m_driver, *m_program);
}

// The pinhole dialog that the PSF generator's Suggest Parameter opens once its message on what the scan
// lacks is answered, at both sizes of the main window behind it.
TEST_F(QuorvelCutTextsLaunchTest, ThePsfGeneratorsPinholeDialogShowsItsTextsWholeAtBothSizes) {
    const char* pinhole = "Calculate Pinhole Diameter in Focus";
    Start("cut-pinhole");
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    for (const Step& step : {ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5), TreeStep("Process"),
                             TreeStep("Deconvolution"), TreeStep("Generate PSF", ""),
                             ClickOn(kMain, kTitle, "QPushButton:Suggest Parameter"),
                             ClickOn("QDialog", "Quorvel - Information", "QPushButton:OK")})
        ASSERT_NO_FATAL_FAILURE(Do(step));
    ASSERT_TRUE(m_driver.Wait("QDialog", pinhole, 30s)) << m_driver.Windows();
    for (const MainWindowSize& size : kSizes) {
        SCOPED_TRACE(size.name);
        Resize(size.width, size.height);
        ExpectWhole(kMain, kTitle, std::string(size.name) + "-main");
        ExpectWhole("QDialog", pinhole, std::string(size.name) + "-pinhole-in-focus");
    }
    ASSERT_TRUE(m_driver.Click("QDialog", pinhole, "QPushButton:Cancel"));
    ASSERT_TRUE(m_driver.Gone("QDialog", pinhole));
    EndDecliningToSave(m_driver, *m_program);
}

// The Signal panel as a person opens it from the instrument panel: each column's "Preamplifier" stands
// wholly above its combo box, a pixel clear of the box's top edge, the places of both kept.
TEST_F(QuorvelCutTextsLaunchTest, TheSignalPanelsPreamplifierLabelsStandClearOfTheirComboBoxes) {
    Start("signal-preamplifier");
    const char* panel = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Instrument panel"));
    ASSERT_TRUE(m_driver.Wait(kPanel, panel));
    ASSERT_TRUE(m_driver.Click(kPanel, panel, "@35019"));
    ASSERT_TRUE(m_driver.Wait(kPanel, "Signal"));
    std::vector<QRect> labels;
    ASSERT_TRUE(Eventually([&] {
        const DriverAnswer painted = m_driver.Painted(kPanel, "Signal");
        labels.clear();
        for (size_t field = 0; field + 4 < painted.fields.size(); field += 5)
            if (painted.fields[field] == "Preamplifier")
                labels.emplace_back(
                    std::stoi(painted.fields[field + 1]), std::stoi(painted.fields[field + 2]),
                    std::stoi(painted.fields[field + 3]), std::stoi(painted.fields[field + 4]));
        return !labels.empty();
    })) << m_driver.Painted(kPanel, "Signal");
    for (size_t column = 0; column < labels.size(); ++column) {
        const QRect label = labels[column];
        const QRect box =
            WholePlace(m_driver, kPanel, "Signal", "QComboBox[" + std::to_string(column + 1) + "]");
        SCOPED_TRACE(Shown(label) + " above " + Shown(box));
        ASSERT_FALSE(box.isEmpty());
        EXPECT_TRUE(box.left() <= label.center().x() && label.center().x() <= box.right());
        EXPECT_GE(box.top() - (label.bottom() + 1), 1);
    }
    Picture(m_driver, kPanel, "Signal", "signal-preamplifier");
    ASSERT_TRUE(m_driver.Click(kPanel, "Signal", ":Close"));
    ASSERT_TRUE(m_driver.Click(kPanel, panel, ":Close"));
    EndDecliningToSave(m_driver, *m_program);
}

} // namespace
