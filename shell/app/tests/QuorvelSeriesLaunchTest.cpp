// The real program on the simulated instrument, on a display server of the test's own, operated through
// its windows: where a z stack leaves the focus, as the series panel names it and the image records it.

#include "automation/core/ScannerInterface.h"
#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kSeries = "Series Scan Overview";
constexpr const char *kAbsolute = "@3461", *kBegin = "@3463", *kEnd = "@3464", *kStackNote = "@3474",
                     *kSections = "@3473";

class QuorvelSeriesLaunchTest : public QuorvelDesktopTest {
protected:
    void OpenTheSeriesPanel() {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
        ASSERT_TRUE(m_driver.Wait(kPanel, kSeries));
    }
    // Types the value into the panel's field as a person does: a click into it, the text, Return.
    void TypeInto(const std::string& field, const std::string& value) {
        ASSERT_TRUE(m_driver.Click(kPanel, kSeries, field)) << field;
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(value));
        ASSERT_TRUE(m_driver.Key({"Return"}));
    }
    std::string Shown(const std::string& field) { return m_driver.Text(kPanel, kSeries, field).Field(0); }
    // The position the stack note names, as "4.03 µm"; empty while it names none. The wrapping note keeps
    // the number and its unit on one line, joined by the space no line breaks at, read here as a plain
    // one; a position whose unit may go to the next line is none either.
    std::string NamedInTheNote() {
        const std::string note = Shown(kStackNote);
        const size_t start = note.find("section, ");
        if (start == std::string::npos || note.empty() || note.back() != '.')
            return {};
        std::string named = note.substr(start + 9, note.size() - start - 10);
        const std::string unbreakable = "\u00a0";
        const size_t joint = named.find(unbreakable);
        if (joint == std::string::npos || named.find(' ') != std::string::npos)
            return {};
        return named.replace(joint, unbreakable.size(), " ");
    }
};

// Marks 0 and 8 µm lie an odd number of the z galvo's steps apart, so that the middle one of five
// sections falls between two steps: the panel names the step the drive goes to before the stack, the
// focus stands there after it, and the image records the focus there.
TEST_F(QuorvelSeriesLaunchTest, ThePanelNamesTheMiddleSectionWhereTheStackLeavesTheFocusAsTheImageRecordsIt) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "series-middle");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheSeriesPanel());
    TypeInto(kBegin, "0");
    TypeInto(kEnd, "8");
    ASSERT_TRUE(Eventually([&] { return Shown("@3473") == "Sections: 5 ..."; }, 10s)) << Shown("@3473");
    std::string named;
    EXPECT_TRUE(Eventually([&] { return !(named = NamedInTheNote()).empty(); }, 10s)) << Shown(kStackNote);
    Picture(m_driver, kPanel, kSeries, "series-middle-before");

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    EXPECT_TRUE(Eventually([&] { return Shown(kAbsolute) == named; }, 10s))
        << Shown(kAbsolute) << " instead of " << named;
    EXPECT_EQ(NamedInTheNote(), named) << Shown(kStackNote);
    Picture(m_driver, kPanel, kSeries, "series-middle-after");
    ASSERT_TRUE(m_driver.Click(kPanel, kSeries, "@35219"));
    ASSERT_TRUE(m_driver.Gone(kPanel, kSeries));
    const std::string report = PropertiesOf("Series001", "series");
    EXPECT_NE(report.find("Z Position " + named), std::string::npos) << named << " in " << report;
    EndDecliningToSave(m_driver, *program);
}

// Marks set in xyz, then xyt chosen from the Acquire menu with the panel open: the mode scans one plane
// over time, so the greyed Sections button names no count and the panel has no stack note, also while
// and after its series runs.
TEST_F(QuorvelSeriesLaunchTest, InXytThePanelNamesNoSectionsAndNoStackNote) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "series-xyt");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    ASSERT_NO_FATAL_FAILURE(OpenTheSeriesPanel());
    TypeInto(kBegin, "0");
    TypeInto(kEnd, "8");
    ASSERT_TRUE(Eventually([&] { return Shown(kSections) == "Sections: 5 ..."; }, 10s)) << Shown(kSections);
    EXPECT_TRUE(Eventually([&] { return !NamedInTheNote().empty(); }, 10s)) << Shown(kStackNote);

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    EXPECT_TRUE(Eventually([&] { return Shown(kSections) == "Sections ..."; }, 10s)) << Shown(kSections);
    EXPECT_EQ(m_driver.Enabled(kPanel, kSeries, kSections).Field(0), "0");
    EXPECT_EQ(Shown(kStackNote), "");
    Picture(m_driver, kPanel, kSeries, "series-xyt-chosen");

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    EXPECT_EQ(Shown(kSections), "Sections ...");
    EXPECT_EQ(Shown(kStackNote), "");
    Picture(m_driver, kPanel, kSeries, "series-xyt-after");
    EndDecliningToSave(m_driver, *program);
}

// A triple click into the Absolute field, as a person selects a field's whole text, leaves its editor
// open with the position selected: the typed one replaces it and Return moves the focus there.
TEST_F(QuorvelSeriesLaunchTest, ATripleClickIntoTheAbsoluteFieldSelectsItsTextForTheTypedPosition) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "series-triple");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheSeriesPanel());
    const std::optional<WidgetPlace> place = m_driver.Place(kPanel, kSeries, kAbsolute);
    const std::vector<int> corner = display.PlaceOfWindowTitled(kSeries);
    ASSERT_TRUE(place && corner.size() == 4);
    const int x = corner[0] + place->whole.x + place->whole.width / 2;
    const int y = corner[1] + place->whole.y + place->whole.height / 2;
    ASSERT_TRUE(display.ClickAt(x, y, 3));
    // The keys from the display's keyboard, which come after its clicks.
    ASSERT_TRUE(display.PressKeys("5")) << "xdotool presses the keys (scripts/bootstrap installs it)";
    ASSERT_TRUE(display.PressKeys("Return"));
    EXPECT_TRUE(Eventually(
        [&] { return std::abs(std::strtod(Shown(kAbsolute).c_str(), nullptr) - 5.0) < 0.05; }, 10s))
        << Shown(kAbsolute);
    EndDecliningToSave(m_driver, *program);
}

} // namespace
