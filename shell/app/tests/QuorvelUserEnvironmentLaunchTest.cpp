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
    // The red pixels of the icon at the left end of the StartUp entry of the instrument panel's list as the
    // screen shows it, the pointer away on the main window's menu bar, kept as user-<step>.png: the list
    // marks the default setting by a red mark on its icon, the setting loaded by the selection. -1 when
    // the entry cannot be seen.
    int DefaultMarkSeen(UiDriverClient& driver, const std::string& step) {
        const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / ("user-" + step + ".png");
        fs::create_directories(file.parent_path());
        QImage seen;
        if (!driver.Hover(kMain, kTitle, "QMenuBar") ||
            !driver.Seen(kPanel, kInstrument, kStartUp, file.string()) ||
            !seen.load(QString::fromStdString(file.string())))
            return -1;
        int red = 0;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < std::min(seen.width(), seen.height()); ++x) {
                const QRgb pixel = seen.pixel(x, y);
                red += qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
            }
        return red;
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
        ASSERT_EQ(DefaultMarkSeen(m_driver, "0-start-up-not-default"), 0);
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrument, kStartUp, "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":Set as default setting"));
        // It says what each start restores of the default.
        ASSERT_TRUE(m_driver.Wait("QDialog", "Quorvel - Information", 10s));
        ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Information", "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Gone("QMenu", ""));
        ASSERT_TRUE(Eventually([&] { return DefaultMarkSeen(m_driver, "1-start-up-default") > 0; }))
            << "StartUp not marked as the default";
        Picture(m_driver, kPanel, kInstrument, "1-default-set");
        Exit(m_driver, *first, "first");
    }
    EXPECT_TRUE(fs::exists(PersonalProfile()));

    // The next start in the same folders loads the profile without a word, with the default setting
    // marked in the list, and selected as the one the start loaded.
    UiDriverClient second;
    const std::unique_ptr<Program> later = Start("second", second);
    ASSERT_TRUE(PassLaterStart(second));
    Picture(second, kMain, kTitle, "2-second-start");
    OpenInstrumentPanel(second);
    EXPECT_TRUE(Eventually([&] { return DefaultMarkSeen(second, "3-start-up-default-kept") > 0; }))
        << "StartUp not marked as the default at the next start";
    EXPECT_EQ(second.Checked(kPanel, kInstrument, kStartUp).fields, std::vector<std::string>{"1"});
    Picture(second, kPanel, kInstrument, "3-default-kept");
    Exit(second, *later, "second");
}

// The first start asks which profile to take while the start-up picture is still up, and in front of
// it: the picture, which ends itself 12 s after it came, no longer holds the start back.
TEST_F(QuorvelUserEnvironmentLaunchTest, TheFirstStartAsksForTheProfileInFrontOfTheStartUpPicture) {
    const std::unique_ptr<Program> program = Start("start-picture", m_driver);
    ASSERT_TRUE(PassStageQuestions(m_driver));
    constexpr const char* kQuestion = "Profile loading error";
    ASSERT_TRUE(m_driver.Wait("QDialog", kQuestion));
    const auto pictureUp = [&] {
        const std::vector<std::string> shown = m_driver.Windows().fields;
        for (size_t i = 0; i + 1 < shown.size(); i += 3)
            if (shown[i] == "QDialog" && shown[i + 1] == kTitle)
                return true;
        return false;
    };
    // Still up, the picture says that the question came before its own 12 s ran out.
    EXPECT_TRUE(pictureUp()) << m_driver.Windows();
    const std::vector<int> picture = m_display.PlaceOfWindowTitled(kTitle);
    const std::vector<int> question = m_display.PlaceOfWindowTitled(kQuestion);
    ASSERT_EQ(picture.size(), 4u);
    ASSERT_EQ(question.size(), 4u);
    // The question lies on the picture: the screen shows the question's button there, none of the
    // picture's dark ground.
    const auto within = [](const std::vector<int>& inner, const std::vector<int>& outer) {
        return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[0] + inner[2] <= outer[0] + outer[2] &&
               inner[1] + inner[3] <= outer[1] + outer[3];
    };
    EXPECT_TRUE(within(question, picture));
    const fs::path seen = fs::path(QUORVEL_ARTIFACT_DIR) / "user-start-question-seen.png";
    fs::create_directories(seen.parent_path());
    ASSERT_TRUE(m_driver.Seen("QDialog", kQuestion, "QPushButton:OK", seen.string()));
    const QImage button(QString::fromStdString(seen.string()));
    ASSERT_FALSE(button.isNull());
    int ground = 0;
    for (int y = 0; y < button.height(); ++y)
        for (int x = 0; x < button.width(); ++x)
            ground += button.pixel(x, y) == qRgb(20, 30, 60) ? 1 : 0;
    EXPECT_EQ(ground, 0);
    ASSERT_TRUE(m_driver.Click("QDialog", kQuestion, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Wait(kMain, kTitle));
    EXPECT_TRUE(Eventually([&] { return !pictureUp(); })) << m_driver.Windows();
    EndDecliningToSave(m_driver, *program);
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
