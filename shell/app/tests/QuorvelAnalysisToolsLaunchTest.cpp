// The image tools of the real program on scans of the simulated instrument, on a display server of the
// test's own, operated only through the windows: the experiment tree, the overview's branch of tools,
// the tools' forms, their message boxes and dialogs.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kMain = "QMainWindow";
constexpr const char* kTitle = "Quorvel";
constexpr const char* kTree = "QTreeWidget";

class QuorvelAnalysisToolsLaunchTest : public QuorvelDesktopTest {
protected:
    void Picture(const std::string& windowClass, const std::string& title, const std::string& step) {
        quorvel_testing::Picture(m_driver, windowClass, title, "tools-" + step);
    }
    // Starts the program on the display and scans the experiment it opens the given number of times.
    void StartAndScan(int scans) {
        InstallStore();
        m_display = std::make_unique<PrivateDisplay>();
        ASSERT_FALSE(m_display->Name().empty()) << m_display->Problem();
        setenv("DISPLAY", m_display->Name().c_str(), 1);
        fs::create_directories(Current());
        m_program = std::make_unique<Program>(
            "tools", Root(), std::vector<std::string>{},
            Surroundings{.currentFolder = Current(), .errors = {}, .recorded = false, .driver = &m_driver});
        // The scans go into the experiment the start opens.
        ASSERT_TRUE(PassFirstStart(m_driver));
        for (int scan = 1; scan <= scans; ++scan) {
            ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
            const std::string name = "Image00" + std::to_string(scan);
            ASSERT_TRUE(Eventually([&] { return !TreeEntry(name).empty(); }, 60s)) << name;
        }
    }
    void TearDown() override {
        // The program ends before its display and its folders go.
        m_program.reset();
        m_display.reset();
        QuorvelDesktopTest::TearDown();
    }
    void Finish() {
        EXPECT_EQ(CloseActiveExperiment(), S_OK);
        m_program->Terminate();
        EXPECT_EQ(m_program->ExitCode(), 0);
        EXPECT_TRUE(fs::is_empty(Current()));
    }
    fs::path Current() const { return Root() / "current"; }
    // The experiment tree's first entry that starts with the text, empty when there is none.
    std::string TreeEntry(const std::string& start) {
        for (const std::string& entry : m_driver.Text(kMain, kTitle, kTree).fields)
            if (entry.rfind(start, 0) == 0)
                return entry;
        return {};
    }
    // Opens the tool from the overview's branch of tools, through its group.
    void OpenTool(const std::string& group, const std::string& tool) {
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 1.5 / 4, 0.5));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:Process").ok; }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Process"));
        ASSERT_TRUE(m_driver.Key({"Right"}));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, kTree + (":" + group)).ok; }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + group)));
        ASSERT_TRUE(m_driver.Key({"Right"}));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, kTree + (":" + tool)).ok; }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + tool)));
    }
    // The tool's header names its source image.
    bool ShowsSource(const std::string& image) {
        return Eventually([&] { return m_driver.Text(kMain, kTitle, ":Source Image: " + image).ok; }, 20s);
    }
    // Presses the tool's Apply where it shows: the forms' column runs below a small main window, so
    // only the button's upper edge is in sight.
    void Apply() { ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "QPushButton:Apply", 0.5, 0.1)); }
    // Types the text into the field of the window as a person does: selects what it holds first.
    void TypeInto(const std::string& windowClass, const std::string& title, const std::string& field,
                  const std::string& text) {
        ASSERT_TRUE(m_driver.Click(windowClass, title, field)) << field;
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(text));
        ASSERT_TRUE(m_driver.Key({"Tab"}));
    }
    // The text of the message box that is open, after which its OK closes it.
    std::string AnswerMessageBox(const std::string& title = "") {
        EXPECT_TRUE(m_driver.Wait("QMessageBox", title));
        const DriverAnswer label = m_driver.Text("QMessageBox", title, "#qt_msgbox_label");
        EXPECT_TRUE(m_driver.Click("QMessageBox", title, "QPushButton:OK"));
        EXPECT_TRUE(m_driver.Gone("QMessageBox", title));
        return label.Field(0);
    }

    std::unique_ptr<PrivateDisplay> m_display;
    std::unique_ptr<Program> m_program;
};

TEST_F(QuorvelAnalysisToolsLaunchTest, AToolTakesTheImageClickedInTheTreeAndShowsItsOriginalAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(2));
    OpenTool("Enhance", "Contrast and Brightness");
    // The tool opens on the image the window shows, the last scan, with its original beside the preview.
    ASSERT_TRUE(ShowsSource("Image002"));
    Picture(kMain, kTitle, "1-contrast-opened");
    // One click on the other image in the tree makes it the tool's source.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Image001"))));
    EXPECT_TRUE(ShowsSource("Image001"));
    Picture(kMain, kTitle, "2-contrast-other-image");
    Finish();
}

TEST_F(QuorvelAnalysisToolsLaunchTest, APsfSuggestedFromTheScanIsMadeAndTheScanDeconvolvedWithIt) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1));
    OpenTool("Deconvolution", "Generate PSF");
    ASSERT_TRUE(ShowsSource("Image001"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Suggest Parameter"));
    // The scan stored its pinhole but the instrument has no beam expander: the dialog asks for it.
    EXPECT_EQ(AnswerMessageBox(),
              "The image does not contain all necessary information to suggest the parameters.");
    const char* pinhole = "Calculate Pinhole Diameter in Focus:";
    ASSERT_TRUE(m_driver.Wait("QDialog", pinhole));
    EXPECT_EQ(m_driver.Text("QDialog", pinhole, "@1448").Field(0), "106.08");
    EXPECT_EQ(m_driver.Text("QDialog", pinhole, "@1446").Field(0), "10");
    TypeInto("QDialog", pinhole, "@1444", "6");
    Picture("QDialog", pinhole, "3-pinhole-dialog");
    ASSERT_TRUE(m_driver.Click("QDialog", pinhole, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", pinhole));
    // The aperture, the pinhole and the detection band came from the scan; the refractive index is not
    // stored with it, and the simulated scan lights no laser line.
    const std::string missing = AnswerMessageBox();
    EXPECT_EQ(missing.rfind("Can't suggest", 0), 0u) << missing;
    EXPECT_NE(missing.find("Refraction Index"), std::string::npos) << missing;
    for (const char* found : {"Aperture", "Pinhole", "Det. Wavelength"})
        EXPECT_EQ(missing.find(found), std::string::npos) << missing;
    EXPECT_TRUE(m_driver.Text(kMain, kTitle, "QLabel:1.768").ok) << "the pinhole in the focus";
    EXPECT_EQ(m_driver.Text(kMain, kTitle, "@1810").Field(0), "0.30") << "the objective's aperture";
    Picture(kMain, kTitle, "4-psf-suggested");
    // The generator computes only for high apertures: the operator enters an oil objective's.
    TypeInto(kMain, kTitle, "@1810", "1.30");
    ASSERT_NO_FATAL_FAILURE(Apply());
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Generate_PSF_00").empty(); }, 120s));
    Picture(kMain, kTitle, "5-psf-made");

    // The Wiener filter on the scan with that PSF: the PSF is taken as the selected image, the scan
    // clicked in the tree.
    OpenTool("Deconvolution", "Wiener Filter");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Generate_PSF_00"))));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Use Selected Image"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Image001"))));
    ASSERT_TRUE(ShowsSource("Image001"));
    EXPECT_TRUE(m_driver.Text(kMain, kTitle, "QComboBox:Experiment1.xvk/Generate_PSF_00").ok);
    Picture(kMain, kTitle, "6-wiener-set-up");
    ASSERT_NO_FATAL_FAILURE(Apply());
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Wiener").empty(); }, 120s))
        << m_driver.Text(kMain, kTitle, kTree) << m_driver.Windows();
    Picture(kMain, kTitle, "7-wiener-done");
    Finish();
}

} // namespace
