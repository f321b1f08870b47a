// The real program on the simulated instrument, on a display server of the test's own, operated through
// its windows: what the hardware legend shows from the first start, where the focus stands after a z
// stack, and what a restart keeps of the main window, the panels' places, the legend and the default
// instrument setting.

#include "automation/core/ScannerInterface.h"
#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kInformation = "Quorvel - Information";
// The most that the menu's dock shows between the document area and the workflow bar's modes where it
// keeps no room: its sizing edge and the margin above the modes.
constexpr int kRoomOfTheMenusEdge = 16;

// The experiment overview's width as the driver measures it; 0 while it is not shown.
int OverviewWidth(UiDriverClient& driver) {
    const std::optional<WidgetPlace> overview = driver.Place(kMain, kTitle, "#ExperimentOverview");
    return overview ? overview->whole.width : 0;
}

// A screen whose main window leaves the docked legend the room of its three columns.
constexpr const char* kRoomyScreen = "1680x1050x24";

using SetValue = std::function<void(UiDriverClient&, const std::string&)>;
using ReadValue = std::function<std::string(UiDriverClient&)>;

// One group of the instrument's setting as a person sets it through its panel and reads it back there.
struct SettingGroup {
    const char* name;
    // Ticked in the "IPS-DoubleClick" list from the first start on.
    bool restoredAtAStart;
    // The value stored in the default setting, and the one set after it.
    std::string stored, later;
    SetValue set;
    ReadValue read;
};

// The instrument panel is titled "Instrument Parameter Setting" until a setting is stored or loaded, then
// "Beam Path Setting:  <name>  (<group>)"; a window is found by a part of its title.
constexpr const char* kInstrument = " Setting";

// Types the value into the panel's field as a person does: a click into it, the text, Return.
bool TypeIntoField(UiDriverClient& driver, const std::string& title, const std::string& field,
                   const std::string& value) {
    return driver.Click(kPanel, title, field) && driver.Key({"Ctrl+A"}) && driver.Type(value) &&
           driver.Key({"Return"});
}

// Opens the instrument panel's sub-panel with its button, shows its values in the unit chosen from its list
// where one is given, does the step there and closes it again.
bool InSubPanel(UiDriverClient& driver, const std::string& button, const std::string& title, const char* unit,
                const std::string& closeButton, const std::function<bool()>& step) {
    return driver.Click(kPanel, kInstrument, button) && driver.Wait(kPanel, title) &&
           (unit == nullptr || driver.Text(kPanel, title, "QComboBox").Field(0) == unit ||
            (driver.Click(kPanel, title, "QComboBox") && driver.Wait("QComboBoxPrivateContainer", "") &&
             driver.Click("QComboBoxPrivateContainer", "", std::string("QListView:") + unit) &&
             driver.Gone("QComboBoxPrivateContainer", ""))) &&
           step() && driver.Click(kPanel, title, closeButton) && driver.Gone(kPanel, title);
}

// The value the hardware legend shows in the row of the name; empty while it shows no such row.
std::string LegendValue(UiDriverClient& driver, const std::string& name) {
    const std::vector<std::string> cells = driver.Text(kMain, kTitle, "QTableWidget").fields;
    for (size_t i = 0; i + 2 < cells.size(); i += 3)
        if (cells[i] == name)
            return cells[i + 1];
    return {};
}

// How a value is typed into, and read from, the field of a sub-panel of the instrument panel.
std::pair<SetValue, ReadValue> SubPanelField(const char* button, const char* title, const char* unit,
                                             const char* closeButton, const char* widget) {
    return {[=](UiDriverClient& driver, const std::string& value) {
                EXPECT_TRUE(InSubPanel(driver, button, title, unit, closeButton, [&] {
                    return TypeIntoField(driver, title, widget, value);
                })) << title;
            },
            [=](UiDriverClient& driver) {
                std::string shown;
                EXPECT_TRUE(InSubPanel(driver, button, title, unit, closeButton, [&] {
                    return Eventually(
                        [&] { return !(shown = driver.Text(kPanel, title, widget).Field(0)).empty(); }, 10s);
                })) << title;
                return shown;
            }};
}

// The first detector's gain in the Signal panel.
std::pair<SetValue, ReadValue> FirstGain() {
    return SubPanelField("@35019", "Signal", nullptr, ":Close", "@2803");
}

std::vector<SettingGroup> GroupsOfTheDefault() {
    const auto [setGain, readGain] = FirstGain();
    // A setting keeps the pinhole in Airy units: a load sets that many units of the objective then in place.
    const auto [setPinhole, readPinhole] =
        SubPanelField("@35014", "Pinhole", "Airy units", ":Close", "QLineEdit");
    const auto [setZoom, readZoom] = SubPanelField("@35033", "Zoom", nullptr, "@35213", "@1115");
    const auto setFormat = [](UiDriverClient& driver, const std::string& format) {
        const char* panel = "Scan Format";
        EXPECT_TRUE(driver.Menu(kMain, kTitle, "Acquire/Scan format...") && driver.Wait(kPanel, panel) &&
                    driver.Click(kPanel, panel, "QComboBox") &&
                    driver.Wait("QComboBoxPrivateContainer", "") &&
                    driver.Click("QComboBoxPrivateContainer", "", "QListView:" + format) &&
                    driver.Click(kPanel, panel, "@35263") && driver.Gone(kPanel, panel))
            << format;
    };
    const auto readFormat = [](UiDriverClient& driver) {
        const char* panel = "Scan Format";
        std::string shown;
        EXPECT_TRUE(driver.Menu(kMain, kTitle, "Acquire/Scan format...") && driver.Wait(kPanel, panel));
        shown = driver.Text(kPanel, panel, "QComboBox").Field(0);
        EXPECT_TRUE(driver.Click(kPanel, panel, "@35263") && driver.Gone(kPanel, panel));
        return shown;
    };
    // Each choice here changes the immersion, which the turret asks about before it turns.
    const auto setObjective = [](UiDriverClient& driver, const std::string& objective) {
        EXPECT_TRUE(driver.Click(kPanel, kInstrument, "@35006") && driver.Wait("QMenu", "", 10s) &&
                    driver.Click("QMenu", "", ":" + objective) && driver.Gone("QMenu", ""))
            << objective;
        EXPECT_TRUE(Eventually(
            [&] {
                return driver.Text("QDialog", kTitle).Field(1).find("turn turret automatically") !=
                       std::string::npos;
            },
            10s))
            << driver.Windows();
        EXPECT_TRUE(driver.Click("QDialog", kTitle, "QPushButton:Yes"));
        EXPECT_TRUE(Eventually([&] { return objective.find(LegendValue(driver, "Objective")) == 3; }, 20s))
            << LegendValue(driver, "Objective");
    };
    const auto readObjective = [](UiDriverClient& driver) {
        std::string shown;
        Eventually([&] { return !(shown = LegendValue(driver, "Objective")).empty(); }, 10s);
        return shown;
    };
    // The objective first: turning the turret opens the pinhole to one Airy unit of the new objective.
    return {
        {"objective", false, "3: PL APO 63x 1.4 OIL", "2: PL APO 20x 0.7 DRY", setObjective, readObjective},
        {"gain", true, "750", "500", setGain, readGain},
        {"pinhole", true, "2", "1.5", setPinhole, readPinhole},
        {"format", false, "1024 * 1024", "256 * 256", setFormat, readFormat},
        {"zoom", false, "3", "1.5", setZoom, readZoom},
    };
}

class QuorvelInstrumentStateLaunchTest : public QuorvelDesktopTest {
protected:
    // The value and the unit the hardware legend shows beside the name; none while it shows no such row.
    // The three columns are in sight where the document area leaves the docked legend their room, as in
    // the main window's first size on kRoomyScreen; a narrower legend scrolls sideways to them.
    std::optional<std::pair<std::string, std::string>> LegendRow(const std::string& name) {
        const std::vector<std::string> cells = m_driver.Text(kMain, kTitle, "QTableWidget").fields;
        for (size_t i = 0; i + 2 < cells.size(); i += 3)
            if (cells[i] == name)
                return std::pair{cells[i + 1], cells[i + 2]};
        return std::nullopt;
    }
    void OpenPanel(const std::string& entry, const std::string& title) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/" + entry)) << entry;
        ASSERT_TRUE(m_driver.Wait(kPanel, title)) << title;
    }
    // Types the value into the panel's field as a person does: a click into it, the text, Return.
    void TypeInto(const std::string& title, const std::string& field, const std::string& value) {
        ASSERT_TRUE(m_driver.Click(kPanel, title, field)) << field;
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(value));
        ASSERT_TRUE(m_driver.Key({"Return"}));
    }
    // The number a field shows before its unit; not a number where it shows none.
    static double Number(const std::string& text) {
        char* stop = nullptr;
        const double value = std::strtod(text.c_str(), &stop);
        return stop != text.c_str() ? value : std::nan("");
    }
    void ClosePanel(const std::string& title, const std::string& closeButton) {
        ASSERT_TRUE(m_driver.Click(kPanel, title, closeButton)) << title;
        ASSERT_TRUE(m_driver.Gone(kPanel, title)) << title;
    }
    // Keeps the instrument's setting under the name with the instrument panel's Save button.
    void StoreTheSettingAs(const std::string& name) {
        const char* dialog = "Name of Parameter Setting";
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrument, "@35303"));
        ASSERT_TRUE(m_driver.Wait("QDialog", dialog)) << m_driver.Windows();
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(name));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QDialog", dialog));
        ASSERT_TRUE(Eventually([&] {
            const std::vector<std::string> items = m_driver.Text(kPanel, kInstrument, "QTreeWidget").fields;
            return std::find(items.begin(), items.end(), name) != items.end();
        })) << m_driver.Text(kPanel, kInstrument, "QTreeWidget");
    }
};

TEST_F(QuorvelInstrumentStateLaunchTest, TheLegendShowsTheSpeedAndEveryDetectorsGainFromTheFirstStart) {
    PrivateDisplay display(kRoomyScreen);
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "legend");
    ASSERT_TRUE(program);
    // The speed as the speed panel shows it.
    const char* speed = "Scan Speed";
    OpenPanel("Scan speed...", speed);
    const std::string speedShown = m_driver.Text(kPanel, speed, "@1180").Field(0);
    ClosePanel(speed, "@35265");
    ASSERT_NE(speedShown.find(" Hz"), std::string::npos) << speedShown;

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return LegendRow("Speed").has_value(); }, 10s))
        << m_driver.Text(kMain, kTitle, "QTableWidget");
    Picture(m_driver, kMain, kTitle, "state-legend-first-start");
    EXPECT_EQ(LegendRow("Speed")->first, speedShown);
    // The simulated scan head's three detectors, each with its high voltage.
    for (const char* detector : {"Gain PMT 1", "Gain PMT 2", "Gain PMT 3"}) {
        const auto gain = LegendRow(detector);
        ASSERT_TRUE(gain.has_value()) << detector << ": " << m_driver.Text(kMain, kTitle, "QTableWidget");
        EXPECT_FALSE(gain->first.empty()) << detector;
        EXPECT_EQ(gain->second, "V") << detector;
    }
    EndDecliningToSave(m_driver, *program);
}

// The instrument panel's UV and MP tabs share one place for their pages: the tab whose page is shown is
// the raised, lighter one, as a selected tab of a tab bar; the other lies behind it, darker.
TEST_F(QuorvelInstrumentStateLaunchTest, TheLaserTabWhosePageIsShownLooksSelected) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "laser-tabs");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    ASSERT_TRUE(m_driver.Wait(kPanel, kInstrument));
    // The tabs by their captions: each shares its control id with its page.
    const std::string uv = "QPushButton:UV", mp = "QPushButton:MP";
    const struct {
        std::string pressed, shown, hidden;
    } kSteps[] = {{"", uv, mp}, {mp, mp, uv}, {uv, uv, mp}};
    for (const auto& step : kSteps) {
        SCOPED_TRACE("pressed " + step.pressed);
        if (!step.pressed.empty()) {
            ASSERT_TRUE(m_driver.Click(kPanel, kInstrument, step.pressed));
        }
        ASSERT_TRUE(Eventually([&] {
            return m_driver.Checked(kPanel, kInstrument, step.shown).Field(0) == "1";
        })) << m_driver.Checked(kPanel, kInstrument, step.shown);
        const double shown = MeanGreySeen(m_driver, step.shown, "laser-tab-shown-" + step.shown.substr(12),
                                          kPanel, kInstrument);
        const double hidden = MeanGreySeen(m_driver, step.hidden,
                                           "laser-tab-hidden-" + step.hidden.substr(12), kPanel, kInstrument);
        ASSERT_GE(hidden, 0.0);
        EXPECT_GT(shown, hidden + 4.0) << "shown " << shown << ", hidden " << hidden;
    }
    Picture(m_driver, kPanel, kInstrument, "laser-tabs");
    EndDecliningToSave(m_driver, *program);
}

TEST_F(QuorvelInstrumentStateLaunchTest,
       AfterAZStackTheFocusStandsAtTheStacksMiddleSectionAndThePanelSaysSo) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "focus");
    ASSERT_TRUE(program);
    const char* series = "Series Scan Overview";
    const char *absolute = "@3461", *begin = "@3463", *end = "@3464";
    OpenPanel("Series scan panel...", series);
    TypeInto(series, begin, "-5");
    TypeInto(series, end, "5");
    TypeInto(series, absolute, "3");
    EXPECT_NEAR(Number(m_driver.Text(kPanel, series, absolute).Field(0)), 3.0, 0.05);
    const int sections = std::stoi(m_driver.Text(kPanel, series, "@3473").Field(0).substr(10));
    ASSERT_GE(sections, 2);
    Picture(m_driver, kPanel, series, "state-series-before");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    // The sections run from the begin to the end in equal steps; the focus goes to the middle one.
    const double middle = -5.0 + 10.0 / (sections - 1) * ((sections - 1) / 2);
    EXPECT_TRUE(Eventually(
        [&] { return std::abs(Number(m_driver.Text(kPanel, series, absolute).Field(0)) - middle) < 0.05; },
        10s))
        << m_driver.Text(kPanel, series, absolute) << " instead of " << middle;
    const std::string note = m_driver.Text(kPanel, series, "@3474").Field(0);
    EXPECT_NE(note.find("middle section"), std::string::npos) << note;
    // The note names the position as the field shows it, its number and unit joined by the space no
    // line breaks at, so that the wrapping note shows them on one line.
    std::string position = m_driver.Text(kPanel, series, absolute).Field(0);
    ASSERT_NE(position.find(' '), std::string::npos) << position;
    position.replace(position.find(' '), 1, "\u00a0");
    EXPECT_NE(note.find(position), std::string::npos) << note;
    Picture(m_driver, kPanel, series, "state-series-after");
    ClosePanel(series, "@35219");
    EndDecliningToSave(m_driver, *program);
}

// The legend shows the instrument's current setting, not the image shown: after a z stack, with a single
// scan's window in front, it says so above its lines, and its Sections are those of the setting, as the
// series scan panel's Sections button gives them.
TEST_F(QuorvelInstrumentStateLaunchTest, TheLegendSaysItShowsTheInstrumentsSettingBesideASingleAfterAStack) {
    PrivateDisplay display(kRoomyScreen);
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "legend-setting");
    ASSERT_TRUE(program);
    const char* series = "Series Scan Overview";
    OpenPanel("Series scan panel...", series);
    TypeInto(series, "@3463", "-5");
    TypeInto(series, "@3464", "5");
    const int sections = std::stoi(m_driver.Text(kPanel, series, "@3473").Field(0).substr(10));
    ASSERT_GE(sections, 2);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    ClosePanel(series, "@35219");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36400"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 2 && ScannerState() == eScanIdle; }, 120s));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return LegendRow("Sections").has_value(); }, 10s))
        << m_driver.Text(kMain, kTitle, "QTableWidget");
    Picture(m_driver, kMain, kTitle, "state-legend-after-a-stack");
    EXPECT_EQ(m_driver.Text(kMain, kTitle, "#HardwareLegendHeading").Field(0), "Instrument setting");
    EXPECT_EQ(LegendRow("Sections")->first, std::to_string(sections));
    EndDecliningToSave(m_driver, *program);
}

// The legend's Sections are those of the series the next scan takes: the stack's in xyz, the one band of
// a lambda series without a range in xyλ, and none in xyt, whose frames its time period counts; the
// legend's Refresh keeps them so.
TEST_F(QuorvelInstrumentStateLaunchTest, TheLegendsSectionsAreThoseOfTheSeriesOfTheScanMode) {
    PrivateDisplay display(kRoomyScreen);
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "legend-sections");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    const char* series = "Series Scan Overview";
    OpenPanel("Series scan panel...", series);
    TypeInto(series, "@3463", "-5");
    TypeInto(series, "@3464", "5");
    const std::string stack =
        std::to_string(std::stoi(m_driver.Text(kPanel, series, "@3473").Field(0).substr(10)));
    ASSERT_NE(stack, "1");
    ClosePanel(series, "@35219");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return LegendRow("Sections").has_value(); }, 10s))
        << m_driver.Text(kMain, kTitle, "QTableWidget");
    EXPECT_EQ(LegendRow("Sections")->first, stack);
    const struct { std::string mode, sections; } modes[] = {{"xyt", "-"}, {"xy\u03bb", "1"}, {"xyz", stack}};
    for (const auto& [mode, sections] : modes) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/" + mode));
        EXPECT_TRUE(Eventually([&] { return LegendRow("Sections")->first == sections; }, 10s))
            << LegendRow("Sections")->first;
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Refresh"));
        EXPECT_EQ(LegendRow("Sections")->first, sections);
        Picture(m_driver, kMain, kTitle, "state-legend-sections-" + mode);
    }
    EndDecliningToSave(m_driver, *program);
}

// The simulated photomultipliers take their high voltage in 256 steps over 100 to 1000 V: a gain typed
// into the Signal panel's field and Return gives the step nearest to it, which the field and the legend
// show alike, and a step typed comes back as typed; the gain slider's help says that the field shows the
// step taken.
TEST_F(QuorvelInstrumentStateLaunchTest, AGainTypedShowsTheDetectorsNearestStepInTheFieldAndTheLegend) {
    PrivateDisplay display(kRoomyScreen);
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "gain-steps");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return LegendRow("Gain PMT 1").has_value(); }, 10s))
        << m_driver.Text(kMain, kTitle, "QTableWidget");
    const char *instrument = "Instrument Parameter Setting", *signal = "Signal", *gain = "@2803";
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    ASSERT_TRUE(m_driver.Wait(kPanel, instrument));
    ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35019"));
    ASSERT_TRUE(m_driver.Wait(kPanel, signal));
    const struct {
        const char *typed, *shown;
    } gains[] = {
        // Between the steps 141 (597.6 V) and 142 (601.2 V), and so on.
        {"600", "601"},
        {"500", "499"},
        {"750", "749"},
        // Steps: 601.2 V shown as 601, 160 V and the range's ends exactly.
        {"601", "601"},
        {"160", "160"},
        {"1000", "1000"},
        {"100", "100"},
    };
    for (const auto& [typed, shown] : gains) {
        SCOPED_TRACE(typed);
        TypeInto(signal, gain, typed);
        EXPECT_TRUE(Eventually([&] { return m_driver.Text(kPanel, signal, gain).Field(0) == shown; }, 10s))
            << m_driver.Text(kPanel, signal, gain);
        EXPECT_TRUE(Eventually([&] { return LegendRow("Gain PMT 1")->first == shown; }, 10s))
            << LegendRow("Gain PMT 1")->first;
        EXPECT_EQ(LegendRow("Gain PMT 1")->second, "V");
    }
    ASSERT_TRUE(m_driver.Hover(kPanel, signal, "@35420"));
    EXPECT_TRUE(Eventually(
        [&] {
            const std::vector<std::string> texts = ShownTexts(m_driver, kPanel, signal);
            return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
                return text.find("the field shows the step it took") != std::string::npos;
            });
        },
        10s))
        << Joined(ShownTexts(m_driver, kPanel, signal));
    Picture(m_driver, kPanel, signal, "state-signal-gain-step");
    ClosePanel(signal, ":Close");
    EndDecliningToSave(m_driver, *program);
}

TEST_F(QuorvelInstrumentStateLaunchTest, APanelsPlaceAndTheShownLegendAreKeptAcrossARestart) {
    PrivateDisplay display;
    const char* instrument = "Instrument Parameter Setting";
    // Where the screen shows the panel's top-left corner; none while it shows no panel.
    const auto corner = [&]() -> std::optional<std::pair<int, int>> {
        const std::vector<int> place = display.PlaceOfWindowTitled(instrument);
        return place.empty() ? std::nullopt : std::optional{std::pair{place[0], place[1]}};
    };
    std::pair<int, int> placed;
    {
        const std::unique_ptr<Program> first = StartWithAnExperimentOn(display, "places-first");
        ASSERT_TRUE(first);
        ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
        ASSERT_TRUE(m_driver.Wait(kPanel, instrument));
        std::optional<std::pair<int, int>> opened;
        ASSERT_TRUE(Eventually([&] { return (opened = corner()).has_value(); }));
        // The person drags the panel by its title bar away from where it opened.
        ASSERT_EQ(display.MoveWindowsTitled(instrument, opened->first / 2 + 40, 30), 1);
        ASSERT_TRUE(Eventually([&] {
            const auto now = corner();
            return now && *now != *opened && (placed = *now, true);
        }));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
        ASSERT_TRUE(Eventually([&] { return LegendRow("Speed").has_value(); }, 10s));
        Picture(m_driver, kMain, kTitle, "state-places-before-exit");
        Exit(m_driver, *first);
    }

    // The next start shows the legend again, and the panel opens where it was left.
    UiDriverClient second;
    const std::unique_ptr<Program> later = StartAgain("places-second", second);
    EXPECT_TRUE(Eventually(
        [&] {
            const std::vector<std::string> cells = second.Text(kMain, kTitle, "QTableWidget").fields;
            return std::find(cells.begin(), cells.end(), "Speed") != cells.end();
        },
        10s))
        << second.Text(kMain, kTitle, "QTableWidget");
    Picture(second, kMain, kTitle, "state-places-after-restart");
    ASSERT_TRUE(second.Key({"Ctrl+B"}));
    ASSERT_TRUE(second.Wait(kPanel, instrument));
    std::optional<std::pair<int, int>> reopened;
    EXPECT_TRUE(Eventually([&] { return (reopened = corner()) == placed; }))
        << (reopened ? reopened->first : -1) << "," << (reopened ? reopened->second : -1) << " instead of "
        << placed.first << "," << placed.second;
    Exit(second, *later);
}

// A button the person put on the main tool bar's Acquire bar through Tools > Customize is there again
// at the next start, after Conti where he dropped it.
TEST_F(QuorvelInstrumentStateLaunchTest, AButtonPutBesideContiThroughCustomizeIsThereAfterARestart) {
    PrivateDisplay display;
    const std::string conti = "#command36402", snap = "#command35098";
    {
        const std::unique_ptr<Program> first = StartWithAnExperimentOn(display, "customized-first");
        ASSERT_TRUE(first);
        ASSERT_FALSE(m_driver.Place(kMain, kTitle, snap));
        ASSERT_EQ(PutThroughCustomize(m_driver, "Snap quantification graphs to annotation sheet", conti), "");
        ASSERT_TRUE(m_driver.Place(kMain, kTitle, snap));
        Picture(m_driver, kMain, kTitle, "customized-before-exit");
        Exit(m_driver, *first);
    }

    UiDriverClient second;
    const std::unique_ptr<Program> later = StartAgain("customized-second", second);
    Picture(second, kMain, kTitle, "customized-after-restart");
    const std::optional<WidgetPlace> button = second.Place(kMain, kTitle, snap);
    const std::optional<WidgetPlace> beside = second.Place(kMain, kTitle, conti);
    ASSERT_TRUE(beside);
    EXPECT_TRUE(button && !button->shown.Empty()) << "the button is not on the bar after the restart";
    if (button) {
        EXPECT_GE(button->whole.x, beside->whole.x + beside->whole.width);
        EXPECT_LT(button->whole.y, beside->whole.y + beside->whole.height);
        EXPECT_GT(button->whole.y + button->whole.height, beside->whole.y);
    }
    Exit(second, *later);
}

// The panels that their commands keep, the phase panel from the instrument panel and the sequential
// scan's from the Acquire menu, open again at a later start where the person left them.
TEST_F(QuorvelInstrumentStateLaunchTest, TheKeptPanelsPlacesAreKeptAcrossARestart) {
    PrivateDisplay display;
    const char* instrument = "Instrument Parameter Setting";
    const std::vector<std::string> titles{"Phase", "Sequential Scan"};
    const auto open = [&](UiDriverClient& driver, const std::string& title) {
        if (title == "Phase") {
            EXPECT_TRUE(driver.Key({"Ctrl+B"}));
            EXPECT_TRUE(driver.Wait(kPanel, instrument));
            EXPECT_TRUE(driver.Click(kPanel, instrument, "@35059"));
        } else {
            EXPECT_TRUE(driver.Menu(kMain, kTitle, "Acquire/Sequential scan..."));
        }
        std::vector<int> place;
        EXPECT_TRUE(Eventually([&] { return (place = display.PlaceOfWindowTitled(title)).size() == 4; }));
        return place;
    };
    std::vector<std::vector<int>> placed;
    {
        const std::unique_ptr<Program> first = StartWithAnExperimentOn(display, "kept-places-first");
        ASSERT_TRUE(first);
        for (size_t index = 0; index < titles.size(); ++index) {
            const std::vector<int> opened = open(m_driver, titles[index]);
            ASSERT_EQ(opened.size(), 4u);
            ASSERT_EQ(display.MoveWindowsTitled(titles[index], 60 + 300 * int(index), 120), 1);
            std::vector<int> now;
            ASSERT_TRUE(Eventually([&] {
                now = display.PlaceOfWindowTitled(titles[index]);
                return now.size() == 4 && now != opened;
            }));
            placed.push_back(now);
        }
        Exit(m_driver, *first);
    }
    UiDriverClient second;
    const std::unique_ptr<Program> later = StartAgain("kept-places-second", second);
    for (size_t index = 0; index < titles.size(); ++index) {
        SCOPED_TRACE(titles[index]);
        open(second, titles[index]);
        EXPECT_TRUE(Eventually([&] { return display.PlaceOfWindowTitled(titles[index]) == placed[index]; }))
            << ::testing::PrintToString(display.PlaceOfWindowTitled(titles[index])) << " instead of "
            << ::testing::PrintToString(placed[index]);
    }
    Exit(second, *later);
}

// The series panel open at File > Exit, where the person moved it, is open there at the next start, before
// he asks for it; closed at the exit after that, it stays closed at the start after.
TEST_F(QuorvelInstrumentStateLaunchTest, TheSeriesPanelOpenAtTheExitIsOpenAgainAtTheNextStart) {
    PrivateDisplay display;
    const char* series = "Series Scan Overview";
    std::vector<int> placed;
    {
        const std::unique_ptr<Program> first = StartWithAnExperimentOn(display, "series-open-first");
        ASSERT_TRUE(first);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
        std::vector<int> opened;
        ASSERT_TRUE(Eventually([&] { return (opened = display.PlaceOfWindowTitled(series)).size() == 4; }));
        ASSERT_EQ(display.MoveWindowsTitled(series, 80, 140), 1);
        ASSERT_TRUE(Eventually([&] {
            placed = display.PlaceOfWindowTitled(series);
            return placed.size() == 4 && placed != opened;
        }));
        Exit(m_driver, *first);
    }
    {
        UiDriverClient second;
        const std::unique_ptr<Program> later = StartAgain("series-open-second", second);
        EXPECT_TRUE(Eventually([&] { return display.PlaceOfWindowTitled(series) == placed; }))
            << ::testing::PrintToString(display.PlaceOfWindowTitled(series)) << " instead of "
            << ::testing::PrintToString(placed) << " " << second.Windows();
        Picture(second, kMain, kTitle, "series-open-after-restart");
        ASSERT_TRUE(second.Click(kPanel, series, "@35219"));
        ASSERT_TRUE(second.Gone(kPanel, series));
        Exit(second, *later);
    }
    UiDriverClient third;
    const std::unique_ptr<Program> last = StartAgain("series-open-third", third);
    // The start is over once a panel asked for opens.
    ASSERT_TRUE(third.Key({"Ctrl+B"}));
    ASSERT_TRUE(third.Wait(kPanel, "Instrument Parameter Setting"));
    EXPECT_TRUE(display.PlaceOfWindowTitled(series).empty()) << third.Windows();
    Exit(third, *last);
}

TEST_F(QuorvelInstrumentStateLaunchTest,
       TheMainWindowTheOverviewsWidthAndTheFloatingLegendAreKeptAcrossARestart) {
    PrivateDisplay display;
    const char* legend = "Hardware Legend";
    const std::vector<int> mainPlace{40, 30, 1100, 800}, legendCorner{700, 150};
    int widened = 0;
    {
        const std::unique_ptr<Program> first = StartWithAnExperimentOn(display, "restart-first");
        ASSERT_TRUE(first);
        // The person gives the main window a place and size of his own with the window manager.
        ASSERT_EQ(display.PlaceWindowsTitled(kTitle, mainPlace[0], mainPlace[1], mainPlace[2], mainPlace[3]),
                  1);
        ASSERT_TRUE(Eventually([&] { return display.PlaceOfWindowTitled(kTitle) == mainPlace; }))
            << ::testing::PrintToString(display.PlaceOfWindowTitled(kTitle));
        // He widens the overview by the sizing strip along its inner edge.
        const std::optional<WidgetPlace> overview = m_driver.Place(kMain, kTitle, "#ExperimentOverview");
        const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
        ASSERT_TRUE(overview && area);
        const int before = overview->whole.width;
        ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, "#ExperimentOverview", (before - 3.0) / (before - 1), 0.5,
                                    kMain, kTitle, "QMdiArea", 80.0 / (area->whole.width - 1), 0.5));
        ASSERT_TRUE(Eventually([&] { return (widened = OverviewWidth(m_driver)) > before + 40; }))
            << widened << " after " << before;
        // He shows the legend, floats it by a double click on its caption and drags it to a place of his own.
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
        std::optional<WidgetPlace> docked;
        ASSERT_TRUE(Eventually(
            [&] { return (docked = m_driver.Place(kMain, kTitle, "#HardwareLegend")).has_value(); }));
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#HardwareLegend", 0.3, 5.0 / (docked->whole.height - 1),
                                     "double"));
        ASSERT_TRUE(Eventually([&] { return display.PlaceOfWindowTitled(legend).size() == 4; }));
        ASSERT_EQ(display.MoveWindowsTitled(legend, legendCorner[0], legendCorner[1]), 1);
        ASSERT_TRUE(Eventually([&] {
            const std::vector<int> place = display.PlaceOfWindowTitled(legend);
            return place.size() == 4 && std::vector<int>{place[0], place[1]} == legendCorner;
        }));
        Picture(m_driver, kMain, kTitle, "restart-before-exit");
        Exit(m_driver, *first);
    }

    // The next start shows each where the person left it.
    UiDriverClient second;
    const std::unique_ptr<Program> later = StartAgain("restart-second", second);
    EXPECT_TRUE(Eventually([&] { return display.PlaceOfWindowTitled(kTitle) == mainPlace; }))
        << ::testing::PrintToString(display.PlaceOfWindowTitled(kTitle));
    EXPECT_TRUE(Eventually([&] { return OverviewWidth(second) == widened; }))
        << OverviewWidth(second) << " instead of " << widened;
    std::vector<int> floating;
    EXPECT_TRUE(Eventually([&] {
        floating = display.PlaceOfWindowTitled(legend);
        return floating.size() == 4 && std::vector<int>{floating[0], floating[1]} == legendCorner;
    })) << ::testing::PrintToString(floating);
    Picture(second, kMain, kTitle, "restart-after-restart");
    Exit(second, *later);
}

// Without a window manager a person lays the main window over the whole screen himself, at the first start
// (whose shipped profile asks for a maximised window, which nothing carries out) as at any other: each
// start after it shows the window as he left it, and the overview at the width it had.
TEST_F(QuorvelInstrumentStateLaunchTest, AMainWindowSizedOverTheScreenAndTheOverviewKeepTheirSizeEachStart) {
    PrivateDisplay display("1680x1050x24");
    const std::vector<int> wholeScreen{0, 0, 1680, 1050};
    int firstWidth = 0;
    {
        const std::unique_ptr<Program> first = StartWithAnExperimentOn(display, "screen-first");
        ASSERT_TRUE(first);
        ASSERT_TRUE(Eventually([&] { return (firstWidth = OverviewWidth(m_driver)) > 0; }));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
        ASSERT_TRUE(Eventually([&] { return LegendRow("Speed").has_value(); }, 10s));
        ASSERT_TRUE(MaximizeTheMainWindow(display, m_driver, wholeScreen[2]));
        Picture(m_driver, kMain, kTitle, "restart-screen-first");
        Exit(m_driver, *first);
    }
    for (const char* start : {"second", "third"}) {
        SCOPED_TRACE(start);
        UiDriverClient driver;
        const std::unique_ptr<Program> later = StartAgain(std::string("screen-") + start, driver);
        EXPECT_TRUE(Eventually([&] { return display.PlaceOfWindowTitled(kTitle) == wholeScreen; }))
            << ::testing::PrintToString(display.PlaceOfWindowTitled(kTitle));
        EXPECT_TRUE(Eventually([&] { return OverviewWidth(driver) == firstWidth; }))
            << OverviewWidth(driver) << " instead of " << firstWidth;
        Picture(driver, kMain, kTitle, std::string("restart-screen-") + start);
        Exit(driver, *later);
    }
}

// Over the whole screen the document area reaches down to the workflow bar's modes, the menu keeping no
// empty room above them: at the first start, at a later start that lays the window over the screen again,
// on the View page after the instrument panel opened by Ctrl+B closed again by it, then on the list of
// applications and on two wizards' pages.
TEST_F(QuorvelInstrumentStateLaunchTest, TheDocumentAreaMeetsTheWorkflowBarAtEachStartOverTheWholeScreen) {
    PrivateDisplay display("1680x1050x24");
    const char* instrument = "Instrument Parameter Setting";
    const auto expectTheAreaDownToTheModes = [&](UiDriverClient& driver, const std::string& picture) {
        QRect area, modes;
        EXPECT_TRUE(Eventually([&] {
            area = WholePlace(driver, kMain, kTitle, "QMdiArea");
            modes = WholePlace(driver, kMain, kTitle, "#WorkflowBar");
            return !area.isEmpty() && !modes.isEmpty() && modes.top() - area.bottom() <= kRoomOfTheMenusEdge;
        })) << "the document area at "
            << area.x() << "," << area.y() << " " << area.width() << " x " << area.height()
            << ", the modes from y " << modes.top();
        Picture(driver, kMain, kTitle, picture);
    };
    const auto openAndCloseTheInstrumentPanel = [&](UiDriverClient& driver) {
        ASSERT_TRUE(driver.Key({"Ctrl+B"}));
        ASSERT_TRUE(driver.Wait(kPanel, instrument));
        ASSERT_TRUE(Eventually([&] { return display.PlaceOfWindowTitled(instrument).size() == 4; }));
        ASSERT_TRUE(driver.Key({"Ctrl+B"}));
        ASSERT_TRUE(driver.Gone(kPanel, instrument, 10s));
    };
    const struct {
        const char* name;
        std::function<void(UiDriverClient&)> show;
    } pages[] = {
        {"applications", [](UiDriverClient& driver) { ShowTheApplicationsList(driver); }},
        {"frap", [](UiDriverClient& driver) { OpenTheWizardPage(driver, "FRAP", "QLabel:Prebleach"); }},
        {"fret",
         [](UiDriverClient& driver) {
             OpenTheWizardPage(driver, "FRET by Acceptor Bleaching", "QRadioButton:Acceptor");
         }},
    };
    const auto expectTheAreaDownToTheModesOnEachPage = [&](UiDriverClient& driver, const std::string& start) {
        for (const auto& page : pages) {
            SCOPED_TRACE(page.name);
            ASSERT_NO_FATAL_FAILURE(page.show(driver));
            expectTheAreaDownToTheModes(driver, start + "-" + page.name);
        }
    };
    {
        const std::unique_ptr<Program> first = StartWithAnExperimentOn(display, "area-first");
        ASSERT_TRUE(first);
        ASSERT_TRUE(MaximizeTheMainWindow(display, m_driver, 1680));
        expectTheAreaDownToTheModes(m_driver, "area-first");
        ASSERT_NO_FATAL_FAILURE(openAndCloseTheInstrumentPanel(m_driver));
        expectTheAreaDownToTheModes(m_driver, "area-first-panel-closed");
        ASSERT_NO_FATAL_FAILURE(expectTheAreaDownToTheModesOnEachPage(m_driver, "area-first"));
        Exit(m_driver, *first);
    }
    UiDriverClient second;
    const std::unique_ptr<Program> later = StartAgain("area-second", second);
    ASSERT_TRUE(Eventually([&] {
        return display.PlaceOfWindowTitled(kTitle) == std::vector<int>{0, 0, 1680, 1050};
    }));
    expectTheAreaDownToTheModes(second, "area-second");
    ASSERT_NO_FATAL_FAILURE(openAndCloseTheInstrumentPanel(second));
    expectTheAreaDownToTheModes(second, "area-second-panel-closed");
    ASSERT_NO_FATAL_FAILURE(expectTheAreaDownToTheModesOnEachPage(second, "area-second"));
    Exit(second, *later);
}

// A start loads the default setting as a double-click does: the groups the "IPS-DoubleClick" list ticks
// (the detectors' gains, the pinhole) come back as the default holds them; the objective, the scan format
// and the zoom show the instrument's own start values, not those last used.
TEST_F(QuorvelInstrumentStateLaunchTest, AStartRestoresTheDefaultsTickedGroupsAndKeepsTheOthers) {
    PrivateDisplay display;
    std::vector<SettingGroup> groups = GroupsOfTheDefault();
    std::vector<std::string> storedShown, laterShown, instrumentsOwn;
    {
        const std::unique_ptr<Program> first = StartWithAnExperimentOn(display, "default-start-first");
        ASSERT_TRUE(first);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
        ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
        ASSERT_TRUE(m_driver.Wait(kPanel, kInstrument));
        for (SettingGroup& group : groups)
            instrumentsOwn.push_back(group.read(m_driver));
        for (SettingGroup& group : groups) {
            group.set(m_driver, group.stored);
            storedShown.push_back(group.read(m_driver));
        }
        Picture(m_driver, kPanel, kInstrument, "default-start-stored");
        ASSERT_NO_FATAL_FAILURE(StoreTheSettingAs("Morning"));
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrument, "QTreeWidget:Morning", "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":Set as default setting"));
        ASSERT_TRUE(m_driver.Wait("QDialog", kInformation, 10s));
        ASSERT_TRUE(m_driver.Click("QDialog", kInformation, "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Gone("QDialog", kInformation));
        for (SettingGroup& group : groups) {
            group.set(m_driver, group.later);
            laterShown.push_back(group.read(m_driver));
        }
        Picture(m_driver, kPanel, kInstrument, "default-start-before-exit");
        Exit(m_driver, *first);
    }

    UiDriverClient second;
    const std::unique_ptr<Program> later = StartAgain("default-start-second", second);
    ASSERT_TRUE(second.Key({"Ctrl+B"}));
    ASSERT_TRUE(second.Wait(kPanel, kInstrument));
    Picture(second, kMain, kTitle, "default-start-after-restart");
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(groups[i].name);
        ASSERT_NE(storedShown[i], laterShown[i]);
        const std::string shown = groups[i].read(second);
        EXPECT_EQ(shown, groups[i].restoredAtAStart ? storedShown[i] : instrumentsOwn[i]);
    }
    Exit(second, *later);
}

TEST_F(QuorvelInstrumentStateLaunchTest, MakingASettingTheDefaultSaysWhichGroupsEachStartRestores) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "default");
    ASSERT_TRUE(program);
    const char* instrument = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    ASSERT_TRUE(m_driver.Wait(kPanel, instrument));
    ASSERT_TRUE(m_driver.Click(kPanel, instrument, "QTreeWidget:StartUp", "right"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Set as default setting"));
    std::string told;
    ASSERT_TRUE(Eventually(
        [&] {
            told = m_driver.Text("QDialog", kInformation).Field(1);
            return !told.empty();
        },
        10s))
        << m_driver.Windows();
    Picture(m_driver, "QDialog", kInformation, "state-default-told");
    // The groups the double-click list ticks at a start come back; the scan format, the zoom, the
    // objective and the lasers themselves keep the instrument's own start values.
    const size_t others = told.find("The others keep the instrument's own start values, not those last used");
    ASSERT_NE(others, std::string::npos) << told;
    EXPECT_NE(told.find("IPS-DoubleClick"), std::string::npos) << told;
    for (const char* restored : {"AOTF", "PMTs Gain/Offset", "Pinhole"})
        EXPECT_LT(told.find(restored), others) << restored << ": " << told;
    for (const char* kept : {"Scan-Format", "Galvo-Zoom", "Objective", "Laser"})
        EXPECT_GT(told.find(std::string(", ") + kept), others) << kept << ": " << told;
    ASSERT_TRUE(m_driver.Click("QDialog", kInformation, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", kInformation));
    EndDecliningToSave(m_driver, *program);
}

// A load restores the laser lines' intensities while "AOTF" is ticked in the "IPS-DoubleClick" list, and
// leaves them as they are once it is unticked.
class QuorvelSettingLoadLaunchTest : public QuorvelInstrumentStateLaunchTest,
                                     public ::testing::WithParamInterface<bool> {
protected:
    // The percentage the instrument panel shows above the laser line's wavelength.
    std::string IntensityShownAbove(const std::string& wavelength) {
        const std::vector<std::string> widgets = m_driver.Widgets(kPanel, kInstrument).fields;
        for (size_t i = 3; i + 2 < widgets.size(); i += 3)
            if (widgets[i] == "QLabel" && widgets[i + 2] == wavelength && widgets[i - 3] == "QLabel")
                return widgets[i - 1];
        return {};
    }
};

TEST_P(QuorvelSettingLoadLaunchTest, TheLaserLinesIntensitiesComeBackOnlyWhileAotfIsTicked) {
    const bool aotfTicked = GetParam();
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "load-aotf");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    ASSERT_TRUE(m_driver.Wait(kPanel, kInstrument));
    const std::string stored = IntensityShownAbove("488");
    ASSERT_FALSE(stored.empty()) << m_driver.Widgets(kPanel, kInstrument);
    // The detectors' gains, which each load restores, tell when the load has run.
    const auto [setGain, readGain] = FirstGain();
    const std::string gain = readGain(m_driver);
    ASSERT_NO_FATAL_FAILURE(StoreTheSettingAs("Evening"));
    setGain(m_driver, "600");
    ASSERT_NE(readGain(m_driver), gain);
    if (!aotfTicked) {
        const char* settings = "Settings";
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Tools/Settings..."));
        ASSERT_TRUE(m_driver.Wait("QDialog", settings));
        ASSERT_TRUE(m_driver.Click("QDialog", settings, "QTabBar:Instr. Parameter Settings"));
        ASSERT_TRUE(m_driver.Click("QDialog", settings, "QRadioButton:IPS-DoubleClick"));
        ASSERT_TRUE(m_driver.Click("QDialog", settings, "QListWidget:AOTF"));
        ASSERT_TRUE(m_driver.Key({"Space"}));
        Picture(m_driver, "QDialog", settings, "load-aotf-unticked");
        ASSERT_TRUE(m_driver.Click("QDialog", settings, "QPushButton:Close"));
        ASSERT_TRUE(m_driver.Gone("QDialog", settings));
    }
    // A click above the 488 nm slider's thumb raises the line by one page.
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrument, "@35452"));
    std::string raised;
    ASSERT_TRUE(Eventually([&] { return (raised = IntensityShownAbove("488")) != stored; })) << raised;
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrument, "QTreeWidget:Evening", "right"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Load"));
    ASSERT_TRUE(m_driver.Gone("QMenu", ""));
    EXPECT_TRUE(Eventually([&] { return readGain(m_driver) == gain; })) << readGain(m_driver);
    const std::string expected = aotfTicked ? stored : raised;
    EXPECT_TRUE(Eventually([&] { return IntensityShownAbove("488") == expected; }))
        << IntensityShownAbove("488") << " instead of " << expected;
    Picture(m_driver, kPanel, kInstrument, aotfTicked ? "load-aotf-ticked" : "load-aotf-unticked-loaded");
    EndDecliningToSave(m_driver, *program);
}

INSTANTIATE_TEST_SUITE_P(AotfInTheDoubleClickList, QuorvelSettingLoadLaunchTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Ticked" : "Unticked";
                         });

} // namespace
