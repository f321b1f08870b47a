// The real program on the simulated instrument, on a display server of the test's own, operated through
// its windows: what the hardware legend shows from the first start, where the focus stands after a z
// stack, and what a restart keeps of the panels' places, the legend and the default instrument setting.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kMain = "QMainWindow";
constexpr const char* kTitle = "Quorvel";
constexpr const char* kPanel = "QWidget";

class QuorvelInstrumentStateLaunchTest : public QuorvelDesktopTest {
protected:
    // The value and the unit the hardware legend shows beside the name; none while it shows no such row.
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
    void ClosePanel(const std::string& title, const std::string& closeButton) {
        ASSERT_TRUE(m_driver.Click(kPanel, title, closeButton)) << title;
        ASSERT_TRUE(m_driver.Gone(kPanel, title)) << title;
    }
};

TEST_F(QuorvelInstrumentStateLaunchTest, TheLegendShowsTheSpeedAndEveryDetectorsGainFromTheFirstStart) {
    PrivateDisplay display;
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
}

} // namespace
