// The real program on the simulated instrument, on a display server of the test's own, operated only
// through its windows: what the operator keeps from one start to the next in his own folders, and what
// the instrument panel's lists and the pinhole and scan-field rotation panels say.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kInstrument = "Instrument Parameter Setting";
constexpr const char* kStartUp = "QTreeWidget:StartUp";

bool Apart(const WidgetPlace::Box& a, const WidgetPlace::Box& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

class QuorvelUserEnvironmentLaunchTest : public QuorvelDesktopTest {
protected:
    void SetUp() override {
        QuorvelDesktopTest::SetUp();
        ASSERT_FALSE(m_display.Name().empty()) << m_display.Problem();
        setenv("DISPLAY", m_display.Name().c_str(), 1);
        InstallStore();
        fs::create_directories(Current());
    }
    std::unique_ptr<Program> Start(const std::string& name, UiDriverClient& driver) {
        return std::make_unique<Program>(name, Root(), std::vector<std::string>{},
                                         Surroundings{.currentFolder = Current(),
                                                      .errors = Root() / (name + "-errors.txt"),
                                                      .recorded = false,
                                                      .driver = &driver});
    }
    void Exit(UiDriverClient& driver, Program& program, const std::string& name) {
        ASSERT_EQ(CloseActiveExperiment(), S_OK);
        ASSERT_TRUE(driver.Menu(kMain, kTitle, "File/Exit"));
        EXPECT_EQ(program.ExitCode(60s), 0) << ReadText(Root() / (name + "-errors.txt"));
    }
    void Picture(UiDriverClient& driver, const std::string& windowClass, const std::string& title,
                 const std::string& step) {
        quorvel_testing::Picture(driver, windowClass, title, "user-" + step);
    }
    void OpenInstrumentPanel(UiDriverClient& driver) {
        ASSERT_TRUE(driver.Key({"Ctrl+B"}));
        ASSERT_TRUE(driver.Wait(kPanel, kInstrument));
    }
    // The texts of the window's labels and fields, as the widgets command lists them.
    std::vector<std::string> Texts(const std::string& windowClass, const std::string& title,
                                   const std::string& kind) {
        const DriverAnswer widgets = m_driver.Widgets(windowClass, title);
        std::vector<std::string> shown;
        for (size_t i = 0; i + 2 < widgets.fields.size(); i += 3)
            if (widgets.fields[i] == kind && !widgets.fields[i + 2].empty())
                shown.push_back(widgets.fields[i + 2]);
        return shown;
    }
    size_t Count(const std::string& windowClass, const std::string& title, const std::string& kind) {
        const DriverAnswer widgets = m_driver.Widgets(windowClass, title);
        size_t count = 0;
        for (size_t i = 0; i + 2 < widgets.fields.size(); i += 3)
            count += widgets.fields[i] == kind ? 1 : 0;
        return count;
    }
    fs::path PersonalProfile() const {
        return Root() / "home" / "Quorvel" / "Profile" / "PersonalProfile.PRO";
    }

    // The screen of the microscopist's desk.
    PrivateDisplay m_display{"1680x1050x24"};
};

TEST_F(QuorvelUserEnvironmentLaunchTest,
       TheFirstExitKeepsTheProfileSoTheNextStartAsksNothingAndKeepsTheDefault) {
    {
        const std::unique_ptr<Program> first = Start("first", m_driver);
        ASSERT_TRUE(PassFirstStart(m_driver));
        OpenInstrumentPanel(m_driver);
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrument, kStartUp, "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":Set as default setting"));
        // It says what each start restores of the default.
        ASSERT_TRUE(m_driver.Wait("QDialog", "Quorvel - Information", 10s));
        ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Information", "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Gone("QMenu", ""));
        Picture(m_driver, kPanel, kInstrument, "1-default-set");
        Exit(m_driver, *first, "first");
    }
    EXPECT_TRUE(fs::exists(PersonalProfile()));

    // The next start in the same folders loads the profile without a word, with the default setting
    // marked in the list as the one the start loaded.
    UiDriverClient second;
    const std::unique_ptr<Program> later = Start("second", second);
    ASSERT_TRUE(PassLaterStart(second));
    Picture(second, kMain, kTitle, "2-second-start");
    OpenInstrumentPanel(second);
    EXPECT_EQ(second.Checked(kPanel, kInstrument, kStartUp).fields, std::vector<std::string>{"1"});
    Picture(second, kPanel, kInstrument, "3-default-kept");
    Exit(second, *later, "second");
}

TEST_F(QuorvelUserEnvironmentLaunchTest, TheObjectiveListThePinholeAndTheRotationPanelSayWhatTheyHold) {
    const std::unique_ptr<Program> program = Start("panels", m_driver);
    ASSERT_TRUE(PassFirstStart(m_driver));
    OpenInstrumentPanel(m_driver);
    // The whole panel is on the screen, its Close button too.
    const std::optional<WidgetPlace> close = m_driver.Place(kPanel, kInstrument, "@35302");
    ASSERT_TRUE(close.has_value());
    EXPECT_TRUE(close->WhollyInSight()) << close->shown.y << " of " << close->whole.y;
    Picture(m_driver, kPanel, kInstrument, "4-instrument-panel");
    // The excitation paths' tabs say which path they show.
    EXPECT_EQ(Texts(kPanel, kInstrument, "QPushButton").size(), Count(kPanel, kInstrument, "QPushButton"));

    // The pinhole's scale and value read in one unit, the closed end too; Airy values in AU.
    const char* pinhole = "Pinhole";
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrument, "@35014"));
    ASSERT_TRUE(m_driver.Wait(kPanel, pinhole));
    std::vector<std::string> sizes = Texts(kPanel, pinhole, "QLabel");
    for (const std::string& text : Texts(kPanel, pinhole, "QLineEdit"))
        sizes.push_back(text);
    const std::regex micrometres("[0-9]+\\.[0-9]{2} \xC2\xB5m");
    size_t scaled = 0;
    for (const std::string& text : sizes)
        if (text.find('m') != std::string::npos) {
            ++scaled;
            EXPECT_TRUE(std::regex_match(text, micrometres)) << text;
        }
    EXPECT_EQ(scaled, 3u);
    ASSERT_TRUE(m_driver.Click(kPanel, pinhole, "QComboBox"));
    ASSERT_TRUE(m_driver.Wait("QComboBoxPrivateContainer", ""));
    ASSERT_TRUE(m_driver.Click("QComboBoxPrivateContainer", "", "QListView:Airy units"));
    ASSERT_TRUE(m_driver.Click(kPanel, pinhole, "QLineEdit"));
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type("1"));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    EXPECT_TRUE(Eventually([&] {
        return m_driver.Text(kPanel, pinhole, "QLineEdit").fields == std::vector<std::string>{"1.00 AU"};
    })) << m_driver.Text(kPanel, pinhole, "QLineEdit");
    Picture(m_driver, kPanel, pinhole, "5-pinhole");
    ASSERT_TRUE(m_driver.Click(kPanel, pinhole, "@35206"));
    ASSERT_TRUE(m_driver.Gone(kPanel, pinhole));
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrument, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, kInstrument));

    // Return in the rotation panel's angle field sets the angle: the field then shows the angle the
    // rotator reports, to the panel's tenth of a degree, in place of what was typed. The panel stays
    // until Close, which would set the angle too.
    const char* rotation = "Scan Field Rotation";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan Field Rotation..."));
    ASSERT_TRUE(m_driver.Wait("QDialog", rotation));
    ASSERT_TRUE(m_driver.Click("QDialog", rotation, "QLineEdit"));
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type("5.04"));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    EXPECT_TRUE(
        Eventually([&] { return m_driver.Text("QDialog", rotation, "QLineEdit").Field(0) == "5.0"; }, 20s))
        << m_driver.Text("QDialog", rotation, "QLineEdit");
    EXPECT_TRUE(m_driver.Wait("QDialog", rotation, 0ms));
    Picture(m_driver, "QDialog", rotation, "6-rotation-after-return");
    ASSERT_TRUE(m_driver.Click("QDialog", rotation, "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", rotation));

    // The time series panel's caption of the interval stands clear of the box beside it.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    const char* timing = "T Configuration";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Time series..."));
    ASSERT_TRUE(m_driver.Wait(kPanel, timing));
    const std::optional<WidgetPlace> caption = m_driver.Place(kPanel, timing, "QLabel:Delta T:");
    const std::optional<WidgetPlace> minimize = m_driver.Place(kPanel, timing, "@2013");
    ASSERT_TRUE(caption.has_value() && minimize.has_value());
    EXPECT_TRUE(Apart(caption->whole, minimize->whole));
    Picture(m_driver, kPanel, timing, "7-time-series-panel");
    ASSERT_TRUE(m_driver.Click(kPanel, timing, "@35225"));
    ASSERT_TRUE(m_driver.Gone(kPanel, timing));
    Exit(m_driver, *program, "panels");
}

} // namespace
