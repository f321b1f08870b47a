// The analysis windows of the real program on the simulated instrument, on a display server of the
// test's own, operated through its windows only: the workflow bar and the overview's branches.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

class QuorvelAnalysisGuiLaunchTest : public QuorvelDesktopTest {
protected:
    void Picture(const std::string& windowClass, const std::string& title, const std::string& step) {
        quorvel_testing::Picture(m_driver, windowClass, title, "analysis-" + step);
    }
    // Chooses the acceptor-bleaching wizard among the applications; its column shows beside the image
    // window, and the wheel brings its buttons into view. The workflow bar stays up when asked.
    void OpenTheFretWizard(bool keepTheWorkflowBar = false) {
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 3.5 / 4, 0.5));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:Applications").ok; }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Applications"));
        ASSERT_TRUE(m_driver.Key({"Right"}));
        const char* wizard = "QTreeWidget:FRET by Acceptor Bleaching";
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, wizard).ok; }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, wizard));
        ASSERT_TRUE(
            Eventually([&] { return m_driver.Text(kMain, kTitle, "QRadioButton:Acceptor").ok; }, 20s));
        ASSERT_TRUE(keepTheWorkflowBar ? MoveTheImageWindowRight(m_driver)
                                       : MoveTheImageWindowBesideTheApplication(m_driver));
        ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "QRadioButton:Acceptor", 0.5, 0.5, -5));
    }
};

TEST_F(QuorvelAnalysisGuiLaunchTest,
       EachModeOfTheWorkflowBarOpensItsBranchAndTheApplicationsOfferTheWizards) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    Program program("analysis", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));

    // The overview's lower pane: the branch of operations for the modes that have one, none (the
    // viewer's options) for the others. Each mode is clicked twice, from another mode and from itself.
    const auto branch = [&] {
        const DriverAnswer shown = m_driver.Text(kMain, kTitle, "#ApplicationTree");
        return shown.ok && !shown.fields.empty() ? shown.fields.front() : std::string("(none)");
    };
    // The mode the bar marks, as it names itself.
    const auto marked = [&] { return m_driver.Text(kMain, kTitle, "#WorkflowBar").Field(0); };
    // The start marks View and shows its options; a click on the marked mode keeps them.
    EXPECT_EQ(marked(), "View");
    EXPECT_EQ(branch(), "(none)");
    Picture(kMain, kTitle, "0-start");
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 0.5 / 4, 0.5));
    EXPECT_EQ(marked(), "View");
    EXPECT_EQ(branch(), "(none)");
    for (int pass = 0; pass < 2; ++pass)
        for (size_t mode = 0; mode < kWorkflowModes.size(); ++mode) {
            SCOPED_TRACE(kWorkflowModes[mode]);
            ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (double(mode) + 0.5) / 4, 0.5));
            const std::string expected = mode == 0 ? "(none)" : kWorkflowModes[mode];
            EXPECT_TRUE(Eventually([&] { return branch() == expected; }, 10s)) << branch();
            EXPECT_EQ(marked(), kWorkflowModes[mode]);
            if (pass == 0)
                Picture(kMain, kTitle, std::to_string(mode) + "-" + kWorkflowModes[mode]);
        }

    // The applications' branch opened in the overview offers the wizards by their names.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Applications"));
    ASSERT_TRUE(m_driver.Key({"Right"}));
    std::vector<std::string> offered;
    ASSERT_TRUE(Eventually(
        [&] {
            offered = m_driver.Text(kMain, kTitle, "#ApplicationTree").fields;
            return offered.size() > 1;
        },
        10s));
    for (const char* wizard : {"FRAP", "FRET by Acceptor Bleaching", "Physiology"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), wizard), offered.end()) << wizard;
    for (const std::string& name : offered)
        EXPECT_NE(name.rfind("__", 0), 0u) << name;
    Picture(kMain, kTitle, "4-applications");
    // The bleaching wizard opens at its set-up of the series; the program then ends with it open.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:FRAP"));
    EXPECT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Prebleach").ok; }, 20s));
    Picture(kMain, kTitle, "5-frap");

    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(current));
}

// Browse shows the experiment browser as the applications' page and marks that mode, the browser in front
// of the image window that filled the area rather than hidden behind it; View then goes back to the
// viewer's options and releases Browse.
TEST_F(QuorvelAnalysisGuiLaunchTest, BrowseAndTheWorkflowBarAgreeOnThePageShown) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "browse");
    ASSERT_TRUE(program);
    const auto marked = [&] { return m_driver.Text(kMain, kTitle, "#WorkflowBar").Field(0); };
    const auto branch = [&] {
        const DriverAnswer shown = m_driver.Text(kMain, kTitle, "#ApplicationTree");
        return shown.ok && !shown.fields.empty() ? shown.fields.front() : std::string("(none)");
    };
    ASSERT_EQ(marked(), "View");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36905"));
    EXPECT_TRUE(Eventually([&] { return marked() == "Applications"; }, 10s)) << marked() << " " << branch();
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, "#command36905").Field(0), "1");
    // What a click in the middle of the browser reaches lies in no document window.
    const auto windowOverTheBrowser = [&] {
        const DriverAnswer under = m_driver.Under(kMain, kTitle, "#ExperimentBrowser");
        return under.ok ? under.Field(3) : "(no browser: " + under.error + ")";
    };
    EXPECT_TRUE(Eventually([&] { return windowOverTheBrowser().empty(); }, 10s)) << windowOverTheBrowser();
    Picture(kMain, kTitle, "browse-1-browsing");
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 0.5 / 4, 0.5));
    EXPECT_TRUE(Eventually([&] { return marked() == "View" && branch() == "(none)"; }, 10s))
        << marked() << " " << branch();
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, "#command36905").Field(0), "0");
    Picture(kMain, kTitle, "browse-2-view");
    EndDecliningToSave(m_driver, *program);
}

// The first step of the acceptor-bleaching wizard says how to store the dye settings with the buttons it
// shows: choosing the other dye stores the one left.
TEST_F(QuorvelAnalysisGuiLaunchTest, TheFretWizardsWarningNamesTheButtonsThatStoreTheDyeSettings) {
    // Wide enough for the wizard's column with its buttons.
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "fret");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheFretWizard());
    const auto next = [&] {
        ASSERT_TRUE(
            Eventually([&] { return m_driver.Enabled(kMain, kTitle, "#command31002").Field(0) == "1"; }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command31002"));
    };
    // The warning's texts, after which its OK closes it.
    const auto warning = [&] {
        std::string said;
        EXPECT_TRUE(m_driver.Wait("QDialog", "Warning", 20s)) << m_driver.Windows();
        for (const std::string& text : m_driver.Text("QDialog", "Warning").fields)
            said += text + "\n";
        Picture("QDialog", "Warning", "fret-warning");
        EXPECT_TRUE(m_driver.Click("QDialog", "Warning", "QPushButton:OK"));
        EXPECT_TRUE(m_driver.Gone("QDialog", "Warning"));
        return said;
    };
    Picture(kMain, kTitle, "fret-1-first-step");
    ASSERT_NO_FATAL_FAILURE(next());
    const std::string first = warning();
    EXPECT_NE(first.find("Select Acceptor"), std::string::npos) << first;
    EXPECT_EQ(first.find("their buttons"), std::string::npos) << first;
    // Done as it says, the step no longer asks for the settings: the wizard goes on to what is missing
    // next, an image to work on.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QRadioButton:Acceptor"));
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Checked(kMain, kTitle, "QRadioButton:Acceptor").Field(0) == "1"; }));
    ASSERT_NO_FATAL_FAILURE(next());
    const std::string second = warning();
    EXPECT_EQ(second.find("acceptor setting is not stored"), std::string::npos) << second;
    program->Terminate();
    EXPECT_EQ(program->ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(Current()));
}

// A donor setting of more than one channel is refused, and the warning says what the donor needs and where
// the person switches the one too many off: the Active box under its detector in the instrument panel.
TEST_F(QuorvelAnalysisGuiLaunchTest, TheFretWizardsWarningOfTooManyDonorChannelsSaysWhereToSwitchThemOff) {
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "fret-donor-channels");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheFretWizard());
    const char* panel = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Instrument panel"));
    ASSERT_TRUE(m_driver.Wait(kPanel, panel));
    // Two detectors at least are active.
    for (const char* detector : {"QCheckBox:Active[2]", "QCheckBox:Active[3]"}) {
        const auto active = [&] { return m_driver.Checked(kPanel, panel, detector).Field(0) == "1"; };
        if (!active()) {
            ASSERT_TRUE(m_driver.Click(kPanel, panel, detector)) << detector;
        }
        ASSERT_TRUE(Eventually(active)) << detector;
    }
    Picture(kPanel, panel, "fret-donor-channels-panel");
    // Choosing the acceptor stores the donor's setting of those channels.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QRadioButton:Acceptor"));
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Checked(kMain, kTitle, "QRadioButton:Acceptor").Field(0) == "1"; }));
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, "#command31002").Field(0) == "1"; }));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command31002"));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Warning", 20s)) << m_driver.Windows();
    std::string said;
    for (const std::string& text : m_driver.Text("QDialog", "Warning").fields)
        said += text + "\n";
    Picture("QDialog", "Warning", "fret-donor-channels-warning");
    EXPECT_NE(said.find("the donor needs exactly one active channel"), std::string::npos) << said;
    EXPECT_NE(said.find("Acquire > Instrument panel"), std::string::npos) << said;
    EXPECT_NE(said.find("Active"), std::string::npos) << said;
    EXPECT_TRUE(m_driver.Click("QDialog", "Warning", "QPushButton:OK"));
    EXPECT_TRUE(m_driver.Gone("QDialog", "Warning"));
    EndDecliningToSave(m_driver, *program);
}

// An acceptor setting of more than two channels is refused, and the warning says what the acceptor needs and
// where the person switches the others off: the Active boxes under their detectors in the instrument panel.
TEST_F(QuorvelAnalysisGuiLaunchTest, TheFretWizardsWarningOfTooManyAcceptorChannelsSaysWhereToSwitchThemOff) {
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "fret-acceptor-channels");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheFretWizard());
    std::string panel = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Instrument panel"));
    ASSERT_TRUE(m_driver.Wait(kPanel, panel));
    // Sets the detector's Active box as asked.
    const auto activate = [&](const char* detector, bool on) {
        const auto shown = [&] {
            return m_driver.Checked(kPanel, panel, detector).Field(0) == (on ? "1" : "0");
        };
        if (!shown()) {
            ASSERT_TRUE(m_driver.Click(kPanel, panel, detector)) << detector;
        }
        ASSERT_TRUE(Eventually(shown)) << detector;
    };
    // The donor on one detector, stored by choosing the acceptor, which then gets three.
    ASSERT_NO_FATAL_FAILURE(activate("QCheckBox:Active[2]", true));
    for (const char* detector : {"QCheckBox:Active[1]", "QCheckBox:Active[3]", "QCheckBox:Active[4]"})
        ASSERT_NO_FATAL_FAILURE(activate(detector, false));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QRadioButton:Acceptor"));
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Checked(kMain, kTitle, "QRadioButton:Acceptor").Field(0) == "1"; }));
    // The panel's title names the setting stored.
    panel = "Beam Path Setting:  Donor  (User)";
    ASSERT_TRUE(m_driver.Wait(kPanel, panel)) << m_driver.Windows();
    for (const char* detector : {"QCheckBox:Active[3]", "QCheckBox:Active[4]"})
        ASSERT_NO_FATAL_FAILURE(activate(detector, true));
    Picture(kPanel, panel, "fret-acceptor-channels-panel");
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, "#command31002").Field(0) == "1"; }));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command31002"));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Warning", 20s)) << m_driver.Windows();
    std::string said;
    for (const std::string& text : m_driver.Text("QDialog", "Warning").fields)
        said += text + "\n";
    Picture("QDialog", "Warning", "fret-acceptor-channels-warning");
    EXPECT_NE(said.find("acceptor setting uses too many channels"), std::string::npos) << said;
    EXPECT_NE(said.find("one or two"), std::string::npos) << said;
    EXPECT_NE(said.find("Acquire > Instrument panel"), std::string::npos) << said;
    EXPECT_NE(said.find("Active"), std::string::npos) << said;
    EXPECT_TRUE(m_driver.Click("QDialog", "Warning", "QPushButton:OK"));
    EXPECT_TRUE(m_driver.Gone("QDialog", "Warning"));
    EndDecliningToSave(m_driver, *program);
}

// The first step's Zoom In is the instrument panel's Z.In: a press latches it and switches zoom-in scanning
// on, which the panel's Z.In shows latched, and the next press switches it off again. (Closing the panel
// lets it go too, which is why the panel stays open here.)
TEST_F(QuorvelAnalysisGuiLaunchTest, TheFretWizardsOwnZoomInLatchesAsTheInstrumentPanelsZIn) {
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "fret-zoom-in");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheFretWizard());
    const char* zoomIn = "#command35074";
    const auto latched = [&](const std::string& windowClass, const std::string& title) {
        return m_driver.Checked(windowClass, title, zoomIn).Field(0);
    };
    ASSERT_EQ(latched(kMain, kTitle), "0");
    // A square xy scan of zoom 1 can be zoomed into.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    // Grey until the program has done with the scan, when a click would only say what zooming in needs.
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, zoomIn).Field(0) == "1"; }));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, zoomIn));
    EXPECT_TRUE(Eventually([&] { return latched(kMain, kTitle) == "1"; })) << latched(kMain, kTitle);
    Picture(kMain, kTitle, "fret-zoom-in-latched");
    const char* panel = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Instrument panel"));
    ASSERT_TRUE(m_driver.Wait(kPanel, panel));
    EXPECT_TRUE(Eventually([&] { return latched(kPanel, panel) == "1"; })) << latched(kPanel, panel);
    // With the panel open the step's next press lets it go, and the panel's Z.In comes up with it.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, zoomIn));
    EXPECT_TRUE(Eventually([&] { return latched(kMain, kTitle) == "0"; })) << latched(kMain, kTitle);
    EXPECT_TRUE(Eventually([&] { return latched(kPanel, panel) == "0"; })) << latched(kPanel, panel);
    EndDecliningToSave(m_driver, *program);
}

// The wizard's first step scans with its own Conti and Single, as with the tool bar's, while the workflow
// bar that chose it stays up: Conti starts the live scan and a second press stops it; Single makes an
// image, which the image window shows.
TEST_F(QuorvelAnalysisGuiLaunchTest, TheFretWizardsOwnContiAndSingleScan) {
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "fret");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheFretWizard(true));
    ASSERT_TRUE(m_driver.Text(kMain, kTitle, "#WorkflowBar"));
    // The page's buttons; the tool bar's have other ids.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35003"));
    EXPECT_TRUE(Eventually([] { return ScannerState() != eScanIdle; }, 60s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35003"));
    EXPECT_TRUE(Eventually([] { return ScannerState() == eScanIdle; }, 60s)) << ScannerState();
    const LONG before = ImageCount();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35001"));
    EXPECT_TRUE(Eventually([&] { return ImageCount() == before + 1 && ScannerState() == eScanIdle; }, 120s))
        << ImageCount() << " images";
    // The image window fills the document area, so that its picture is in sight whole.
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "analysis-fret-own-single",
                             PatternLook{.channelColours = {qRgb(0, 255, 0)}}));
    EndDecliningToSave(m_driver, *program);
}

// The Multicolor set of the viewer options, offered with Show all, names the Input page's rows of a
// two-channel scan by their own channels, as the image window's channel buttons count them.
TEST_F(QuorvelAnalysisGuiLaunchTest, TheMulticolorInputPageNamesEachRowByItsOwnChannel) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "multicolor-input");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    for (const std::string widget : {"QCheckBox:Show all", "QListWidget:Multicolor", "QTabBar:Input"}) {
        ASSERT_TRUE(ScrollTheViewerOptionsTo(m_driver, widget)) << widget;
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, widget)) << widget;
    }
    const auto rows = [&] {
        return m_driver.Text(kMain, kTitle, "@1310").Field(0) + " " +
               m_driver.Text(kMain, kTitle, "@1311").Field(0);
    };
    EXPECT_TRUE(Eventually([&] { return rows() == "Ch1 Ch2"; })) << rows();
    Picture(kMain, kTitle, "multicolor-input");
    EndDecliningToSave(m_driver, *program);
}

// Exit asks for every changed experiment by its name, so that the person knows which one he keeps.
TEST_F(QuorvelAnalysisGuiLaunchTest, ExitAsksToSaveTheScannedExperimentByItsName) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "exit");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually(
        [&] {
            const std::vector<std::string> entries = m_driver.Text(kMain, kTitle, "QTreeWidget").fields;
            return std::any_of(entries.begin(), entries.end(),
                               [](const std::string& entry) { return entry.rfind("Image001", 0) == 0; });
        },
        60s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    const char* question = "Quorvel - Question";
    ASSERT_TRUE(m_driver.Wait("QDialog", question, 20s)) << m_driver.Windows();
    const std::string asked = m_driver.Text("QDialog", question).Field(1);
    Picture("QDialog", question, "exit-question");
    EXPECT_NE(asked.find("Experiment1"), std::string::npos) << asked;
    EXPECT_NE(asked.find("This document has changed."), std::string::npos) << asked;
    ASSERT_TRUE(m_driver.Click("QDialog", question, "QPushButton:No"));
    EXPECT_EQ(program->ExitCode(30s), 0);
    EXPECT_TRUE(fs::is_empty(Current()));
}

// At the first size the wizard's page and the image window share the document area: whichever the person
// pressed last is in front, as with two document windows. A scan started from the page leaves the page in
// front, a press on the image window brings that in front, and a press on what is in sight of the page
// brings the page back with its controls in reach.
TEST_F(QuorvelAnalysisGuiLaunchTest, ThePageOrTheImageWindowPressedLastIsInFront) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "front");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 3.5 / 4, 0.5));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:Applications").ok; }));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Applications"));
    ASSERT_TRUE(m_driver.Key({"Right"}));
    const char* wizard = "QTreeWidget:FRET by Acceptor Bleaching";
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, wizard).ok; }));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, wizard));
    const char* acceptor = "QRadioButton:Acceptor";
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, acceptor).ok; }, 20s));
    ASSERT_TRUE(CloseTheWorkflowBar(m_driver));
    // What a press at the middle of the control reaches.
    const auto reached = [&](const char* control) { return m_driver.Under(kMain, kTitle, control).Field(2); };
    const auto inReach = [&](const char* control, const std::string& text) {
        return Eventually([&] { return reached(control) == text; }, 10s);
    };
    // The image window that the program opens lies over the upper part of the page; its Single below it.
    const char* single = "#command35001";
    ASSERT_TRUE(inReach(single, "Single")) << reached(single);
    EXPECT_NE(reached(acceptor), "Acceptor");
    const LONG before = ImageCount();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, single));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == before + 1 && ScannerState() == eScanIdle; }, 120s))
        << ImageCount() << " images";
    Picture(kMain, kTitle, "front-1-scanned-from-the-page");
    EXPECT_TRUE(inReach(acceptor, "Acceptor")) << "the scan buried the page under " << reached(acceptor);
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, acceptor).Field(0), "0")
        << m_driver.Checked(kMain, kTitle, acceptor);

    // The image window's title bar stays in sight beside the page's column: a press on it brings the window
    // in front.
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.75, 0.02));
    // A press at the page's Acceptor reaches one of the image window's buttons there.
    EXPECT_TRUE(Eventually([&] { return !m_driver.Under(kMain, kTitle, acceptor).Field(3).empty(); }, 10s))
        << m_driver.Under(kMain, kTitle, acceptor);
    Picture(kMain, kTitle, "front-2-image-window-pressed");

    // A press on the page where it is in sight, its Single below the window, brings the page in front
    // again, and the scan leaves it there.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, single));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == before + 2 && ScannerState() == eScanIdle; }, 120s))
        << ImageCount() << " images";
    EXPECT_TRUE(inReach(acceptor, "Acceptor")) << reached(acceptor);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, acceptor));
    EXPECT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, acceptor).Field(0) == "1"; }))
        << m_driver.Checked(kMain, kTitle, acceptor);
    Picture(kMain, kTitle, "front-3-page-pressed");
    EndDecliningToSave(m_driver, *program);
}

// A wizard chosen from the workflow bar's Applications on the screen of a person's trial, the main window
// laid over it, with the image window that the program opened over the upper part of its page.
class QuorvelWizardPageTest : public QuorvelAnalysisGuiLaunchTest {
protected:
    // At the first size of the main window unless maximized.
    void OpenTheWizard(const PrivateDisplay& display, const std::string& name, bool maximized = true) {
        if (maximized) {
            ASSERT_TRUE(MaximizeTheMainWindow(display, m_driver, 1680));
        }
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 3.5 / 4, 0.5));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:Applications").ok; }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Applications"));
        ASSERT_TRUE(m_driver.Key({"Right"}));
        const std::string wizard = "QTreeWidget:" + name;
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, wizard).ok; }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, wizard));
        ASSERT_TRUE(
            Eventually([&] { return m_driver.Place(kMain, kTitle, "#WizardPage").has_value(); }, 20s));
        ASSERT_TRUE(CloseTheWorkflowBar(m_driver));
        ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, "#WorkflowBar").ok; }, 10s));
    }
    // What a press reaches at the given pixels below the top of the page's widget, a little right of the
    // image window's left edge, where the window lies over the page's column of forms: the help box lies
    // at the top of the application's window, the step's title at the top of the wizard's page.
    std::string ReachedOverTheImageWindow(const std::string& page, int below) {
        const std::optional<WidgetPlace> window = m_driver.Place(kMain, kTitle, "QMdiSubWindow"),
                                         under = m_driver.Place(kMain, kTitle, page);
        if (!window || !under || under->whole.width < 2 || under->whole.height < 2)
            return "(no place)";
        const double x = window->shown.x + 20 - under->whole.x;
        const DriverAnswer reached = m_driver.Under(
            kMain, kTitle, page,
            std::pair{x / (under->whole.width - 1), double(below) / (under->whole.height - 1)});
        return reached.Field(0) + " " + reached.Field(1);
    }
    // The help box and the step's title where the image window lies over them.
    std::string HelpBoxReached() { return ReachedOverTheImageWindow("#ApplicationWindow", 80); }
    std::string StepTitleReached() { return ReachedOverTheImageWindow("#WizardPage", 20); }
    bool HeaderInFront() {
        return Eventually([&] {
            return HelpBoxReached() == "QWidget ApplicationWindow" &&
                   StepTitleReached() == "QWidget WizardPage";
        });
    }
    // The image windows at points of the page's column where a press reaches them rather than the page:
    // down its left margin, its middle and its right edge, from the window's top through the help box, the
    // step's title, the forms and the step buttons, and the ground between them. Empty when the column is
    // in front whole.
    std::string ImageWindowsOverTheColumn() {
        const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, "#ApplicationWindow"),
                                         forms = m_driver.Place(kMain, kTitle, "#WizardForms"),
                                         steps = m_driver.Place(kMain, kTitle, "#WizardStepButtons");
        if (!page || !forms || !steps)
            return "(no page)";
        const int formsRight = forms->whole.x + forms->whole.width,
                  stepsRight = steps->whole.x + steps->whole.width;
        const int right = std::max(formsRight, stepsRight) - 1;
        const int bottom = steps->whole.y + steps->whole.height - 1;
        std::string over;
        int points = 0;
        for (const int x : {page->whole.x + 1, (page->whole.x + right) / 2, right})
            for (int y = page->whole.y + 1; y <= bottom; y += 4) {
                const DriverAnswer reached =
                    m_driver.Under(kMain, kTitle, "#ApplicationWindow",
                                   std::pair{double(x - page->whole.x) / (page->whole.width - 1),
                                             double(y - page->whole.y) / (page->whole.height - 1)});
                // The first few, and how many in all.
                if (!reached.Field(3).empty() && ++points <= 5)
                    over += reached.Field(3) + " at " + std::to_string(x) + "," + std::to_string(y) + "; ";
            }
        return points == 0 ? std::string() : over + std::to_string(points) + " points in all";
    }
    // The image window lies over both: what a press reaches there is of the window's own.
    bool ImageWindowInFront() {
        return Eventually([&] {
            return HelpBoxReached() != "QWidget ApplicationWindow" &&
                   StepTitleReached() != "QWidget WizardPage" && StepTitleReached() != "(no place)";
        });
    }
    std::string UnpaintedPixels(const std::string& name, const std::string& widget = "QMdiSubWindow");
};

// Where the screen does not show the widget, the image window unless named, as the main window paints it
// now, as a text; empty where it does. A window left unpainted still shows the title and picture of the
// scan before.
std::string QuorvelWizardPageTest::UnpaintedPixels(const std::string& name, const std::string& widget) {
    const fs::path folder = fs::path(QUORVEL_ARTIFACT_DIR);
    fs::create_directories(folder);
    const fs::path seen = folder / ("analysis-" + name + "-seen.png"),
                   painted = folder / ("analysis-" + name + "-painted.png");
    const std::optional<WidgetPlace> window = m_driver.Place(kMain, kTitle, widget);
    QImage onScreen, now;
    if (!window || !m_driver.Seen(kMain, kTitle, widget, seen.string()) ||
        !m_driver.Screenshot(kMain, kTitle, painted.string()) ||
        !onScreen.load(QString::fromStdString(seen)) || !now.load(QString::fromStdString(painted)))
        return "no picture of " + widget;
    now = now.copy(window->shown.x, window->shown.y, window->shown.width, window->shown.height);
    if (now.size() != onScreen.size())
        return "pictures of other sizes";
    int differing = 0;
    QRect where;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            if (now.pixel(x, y) != onScreen.pixel(x, y)) {
                ++differing;
                where |= QRect(x, y, 1, 1);
            }
    if (differing == 0)
        return "";
    return std::to_string(differing) + " pixels of the screen differ from " + widget +
           " painted now, within " + std::to_string(where.x()) + "," + std::to_string(where.y()) + " " +
           std::to_string(where.width()) + "x" + std::to_string(where.height()) + ": " + seen.string();
}

// A text as a widget painted it, in the main window's coordinates.
struct PaintedLine {
    std::string text;
    int x, y, width, height;
};

class QuorvelWizardPageLaunchTest : public QuorvelWizardPageTest,
                                    public testing::WithParamInterface<std::string> {
protected:
    void OpenTheWizard(const PrivateDisplay& display, bool maximized = true) {
        QuorvelWizardPageTest::OpenTheWizard(display, GetParam(), maximized);
    }
    // A press with the display's pointer, which then rests there, on the page's ground where no form and no
    // window lies.
    bool PressTheGroundWithThePointer(const PrivateDisplay& display) {
        const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, "#WizardPage");
        const std::vector<int> main = display.PlaceOfWindowTitled(kTitle);
        if (!page || main.size() != 4)
            return false;
        constexpr int kRows = 10, kColumns = 50;
        for (int row = 1; row < kRows; ++row)
            for (int column = 1; column < kColumns; ++column) {
                const std::pair<double, double> at{double(column) / kColumns, double(row) / kRows};
                if (m_driver.Under(kMain, kTitle, "#WizardPage", at).Field(1) == "WizardPage")
                    return display.ClickAt(main[0] + page->whole.x + int(at.first * (page->whole.width - 1)),
                                           main[1] + page->whole.y +
                                               int(at.second * (page->whole.height - 1)));
            }
        return false;
    }
    // Scans a Single from the tool bar into the image window.
    void ScanSingle() {
        const LONG before = ImageCount();
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36400"));
        ASSERT_TRUE(
            Eventually([&] { return ImageCount() == before + 1 && ScannerState() == eScanIdle; }, 120s))
            << ImageCount() << " images";
    }
    // The lines of the step's title as its header paints them: the step's number, then the lines of its
    // description, each beginning where the number does.
    std::vector<PaintedLine> StepTitleLines() {
        const std::vector<std::string> painted = m_driver.Painted(kMain, kTitle).fields;
        std::vector<PaintedLine> lines;
        for (size_t at = 0; at + 4 < painted.size(); at += 5) {
            const PaintedLine line{painted[at], std::stoi(painted[at + 1]), std::stoi(painted[at + 2]),
                                   std::stoi(painted[at + 3]), std::stoi(painted[at + 4])};
            if (lines.empty() ? line.text.rfind("Step ", 0) == 0 : line.x == lines.front().x)
                lines.push_back(line);
            else if (!lines.empty())
                break;
        }
        return lines;
    }
};

// The first step's description of each wizard, as its page shows it.
std::string FirstStepsDescription(const std::string& wizard) {
    return wizard == "FRAP" ? "Choose the channels, format and speed of the images and set the pre-bleach, "
                              "bleach and post-bleach frames."
                            : "Set up the channels for the donor and for the acceptor and store each setting "
                              "with its button.";
}

// A press on the page brings the whole page in front of the image window over it, its header with the
// help box and the step's title as well as its forms; a press on the image window brings that back.
TEST_P(QuorvelWizardPageLaunchTest, APressOnTheWizardsPageBringsItsHeaderInFrontWithItsForms) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "page-front");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display));
    ASSERT_TRUE(ImageWindowInFront()) << HelpBoxReached() << " / " << StepTitleReached();
    Picture(kMain, kTitle, "page-front-1-opened-" + GetParam());
    // The page's own ground, where no form and no window lies.
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#WizardPage"));
    EXPECT_TRUE(HeaderInFront()) << HelpBoxReached() << " / " << StepTitleReached();
    Picture(kMain, kTitle, "page-front-2-page-pressed-" + GetParam());
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#ImageView"));
    EXPECT_TRUE(ImageWindowInFront()) << HelpBoxReached() << " / " << StepTitleReached();
    Picture(kMain, kTitle, "page-front-3-image-pressed-" + GetParam());
    EndDecliningToSave(m_driver, *program);
}

// The step's title wraps within the page's column of forms, at the main window's first size and once it is
// maximized: the person reads the description whole on the page pressed in front, none of it under
// the image window beside the column, and the forms begin below it.
TEST_P(QuorvelWizardPageLaunchTest, TheStepsTitleIsReadWholeWithinThePagesColumn) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "title");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display, false));
    const auto readWhole = [&](const std::string& size) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#WizardPage"));
        ASSERT_TRUE(HeaderInFront()) << HelpBoxReached() << " / " << StepTitleReached();
        Picture(kMain, kTitle, "title-" + size + "-" + GetParam());
        const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, "#ApplicationWindow"),
                                         forms = m_driver.Place(kMain, kTitle, "#WizardForms");
        ASSERT_TRUE(page && forms);
        const std::vector<PaintedLine> lines = StepTitleLines();
        ASSERT_GE(lines.size(), 2u) << "no step's title painted";
        std::string description;
        for (size_t line = 1; line < lines.size(); ++line)
            description += (line > 1 ? " " : "") + lines[line].text;
        EXPECT_EQ(description, FirstStepsDescription(GetParam()));
        for (const PaintedLine& line : lines) {
            SCOPED_TRACE(line.text);
            EXPECT_LE(line.x + line.width, forms->whole.x + forms->whole.width);
            EXPECT_LE(line.y + line.height, forms->whole.y);
            // What a press along the line reaches: the page, not a window over it.
            std::string over;
            for (int x = line.x; x < line.x + line.width; x += 10) {
                const DriverAnswer reached = m_driver.Under(
                    kMain, kTitle, "#ApplicationWindow",
                    std::pair{double(x - page->whole.x) / (page->whole.width - 1),
                              double(line.y + line.height / 2 - page->whole.y) / (page->whole.height - 1)});
                if (reached.Field(1) != "WizardPage")
                    over += reached.Field(1) + "/" + reached.Field(3) + " at " + std::to_string(x) + "; ";
            }
            EXPECT_EQ(over, "");
        }
    };
    ASSERT_NO_FATAL_FAILURE(readWhole("first-size"));
    ASSERT_TRUE(MaximizeTheMainWindow(display, m_driver, 1680));
    ASSERT_NO_FATAL_FAILURE(readWhole("screen"));
    EndDecliningToSave(m_driver, *program);
}

// What the help box at the top of each wizard's page says of it.
std::string WizardsBrief(const std::string& wizard) {
    return wizard == "FRAP" ? "Fluorescence recovery after bleaching regions of an image."
                            : "Energy transfer measured by bleaching the acceptor.";
}

// The help box's text wraps within the page's column of forms at the main window's first size and once it
// is maximized: on the page pressed in front the person reads it whole above the step's title, none of it
// under the image window beside the column, and the step's title and the forms keep their places.
TEST_P(QuorvelWizardPageLaunchTest, TheHelpBoxsTextIsReadWholeWithinThePagesColumn) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "help-box");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display, false));
    std::optional<int> titleTop;
    const auto readWhole = [&](const std::string& size) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#WizardPage"));
        ASSERT_TRUE(HeaderInFront()) << HelpBoxReached() << " / " << StepTitleReached();
        Picture(kMain, kTitle, "help-box-" + size + "-" + GetParam());
        const std::optional<WidgetPlace> window = m_driver.Place(kMain, kTitle, "#ApplicationWindow"),
                                         page = m_driver.Place(kMain, kTitle, "#WizardPage"),
                                         forms = m_driver.Place(kMain, kTitle, "#WizardForms");
        ASSERT_TRUE(window && page && forms);
        const std::vector<std::string> painted = m_driver.Painted(kMain, kTitle).fields;
        std::optional<PaintedLine> brief;
        for (size_t at = 0; at + 4 < painted.size(); at += 5)
            if (painted[at] == WizardsBrief(GetParam()))
                brief = PaintedLine{painted[at], std::stoi(painted[at + 1]), std::stoi(painted[at + 2]),
                                    std::stoi(painted[at + 3]), std::stoi(painted[at + 4])};
        ASSERT_TRUE(brief) << "no help text painted: " << m_driver.Painted(kMain, kTitle);
        EXPECT_LE(brief->x + brief->width, forms->whole.x + forms->whole.width);
        EXPECT_LE(brief->y + brief->height, page->whole.y);
        // What a press across the text reaches: the application's window, not a window over it.
        std::string over;
        for (int y = brief->y + 2; y < brief->y + brief->height; y += 8)
            for (int x = brief->x; x < brief->x + brief->width; x += 10) {
                const DriverAnswer reached =
                    m_driver.Under(kMain, kTitle, "#ApplicationWindow",
                                   std::pair{double(x - window->whole.x) / (window->whole.width - 1),
                                             double(y - window->whole.y) / (window->whole.height - 1)});
                if (reached.Field(1) != "ApplicationWindow")
                    over += reached.Field(1) + "/" + reached.Field(3) + " at " + std::to_string(x) + "," +
                            std::to_string(y) + "; ";
            }
        EXPECT_EQ(over, "");
        // The step's title stays where it stood at the first size, right below the help box.
        const std::vector<PaintedLine> title = StepTitleLines();
        ASSERT_FALSE(title.empty()) << "no step's title painted";
        EXPECT_EQ(title.front().y - window->whole.y, titleTop.value_or(title.front().y - window->whole.y));
        titleTop = title.front().y - window->whole.y;
        EXPECT_LE(title.back().y + title.back().height, forms->whole.y);
    };
    ASSERT_NO_FATAL_FAILURE(readWhole("first-size"));
    ASSERT_TRUE(MaximizeTheMainWindow(display, m_driver, 1680));
    ASSERT_NO_FATAL_FAILURE(readWhole("screen"));
    EndDecliningToSave(m_driver, *program);
}

// The hints a wizard's step shows beside its column of forms, as its page paints them, that lie under the
// image window the program opened.
std::vector<std::string> StepsHints(const std::string& wizard, int step) {
    if (wizard == "FRAP")
        return step == 1
                   ? std::vector<std::string>{"Take a single image or scan continuously to find and "
                                              "focus the cells. Opens the instrument parameter panel to "
                                              "set channels, lasers and detectors."}
                   : std::vector<std::string>{"Draw, select or clear the regions to bleach."};
    // The acceptor-bleaching wizard's Next keeps its first step until both settings are stored.
    return {
        "Store the current channels as the donor or the acceptor setting, or load a saved configuration."};
}

// The tester's path: a scan in the image window over the page, the page pressed with the display's pointer
// where it is empty, then Next and Back. The page comes in front with the hints beside its column, and the
// person reads each hint whole: a press anywhere on its text reaches the page, not the image window. At the
// main window's first size and once it is maximized.
TEST_P(QuorvelWizardPageLaunchTest, TheHintsBesideThePagesColumnComeInFrontWithIt) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "hints");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display, false));
    // Where a press on the hint's text reaches something other than the page; "not painted" for a hint
    // the page does not show.
    const auto overTheHint = [&](const std::string& hint) {
        const std::vector<std::string> painted = m_driver.Painted(kMain, kTitle).fields;
        const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, "#WizardPage");
        if (!page)
            return std::string("no page");
        for (size_t at = 0; at + 4 < painted.size(); at += 5) {
            if (painted[at] != hint)
                continue;
            const QRect text(std::stoi(painted[at + 1]), std::stoi(painted[at + 2]),
                             std::stoi(painted[at + 3]), std::stoi(painted[at + 4]));
            std::string over;
            for (int y = text.top() + 2; y <= text.bottom(); y += 6)
                for (int x = text.left(); x <= text.right(); x += 10) {
                    const DriverAnswer reached =
                        m_driver.Under(kMain, kTitle, "#WizardPage",
                                       std::pair{double(x - page->whole.x) / (page->whole.width - 1),
                                                 double(y - page->whole.y) / (page->whole.height - 1)});
                    if (reached.Field(1) != "WizardPage" && over.size() < 200)
                        over += reached.Field(0) + "/" + reached.Field(3) + " at " + std::to_string(x) + "," +
                                std::to_string(y) + "; ";
                }
            return over;
        }
        return std::string("not painted");
    };
    const auto readWhole = [&](const std::string& name, int step) {
        SCOPED_TRACE(name);
        for (const std::string& hint : StepsHints(GetParam(), step)) {
            SCOPED_TRACE(hint);
            std::string over;
            EXPECT_TRUE(Eventually([&] { return (over = overTheHint(hint)).empty(); }, 10s)) << over;
        }
        Picture(kMain, kTitle, "hints-" + name + "-" + GetParam());
    };
    const char *next = "#command31002", *back = "#command31001";
    for (const std::string size : {"first-size", "screen"}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(PressTheGroundWithThePointer(display));
        ASSERT_NO_FATAL_FAILURE(readWhole(size + "-1-pressed", 1));
        // Turned to its end, where Back and Next lie, below the area's edge at the first size.
        ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "#WizardPage", 0.02, 0.5, -10));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, next));
        ASSERT_NO_FATAL_FAILURE(readWhole(size + "-2-next", 2));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, back));
        ASSERT_NO_FATAL_FAILURE(readWhole(size + "-3-back", 1));
        if (size == "first-size") {
            ASSERT_TRUE(MaximizeTheMainWindow(display, m_driver, 1680));
        }
    }
    EndDecliningToSave(m_driver, *program);
}

// The image window minimized by its title bar's button lies at the document area's foot, under the lower
// part of the page's column at the main window's first size: the page pressed in front covers it there, as
// it covers the image windows over it.
TEST_P(QuorvelWizardPageLaunchTest, ThePagePressedComesInFrontOfAMinimizedImageWindow) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "page-minimized");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display, false));
    const std::optional<WidgetPlace> image = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
    const std::vector<int> main = display.PlaceOfWindowTitled(kTitle);
    ASSERT_TRUE(image && main.size() == 4);
    // Its title bar's minimize button, the first of three at its right end.
    ASSERT_TRUE(
        display.ClickAt(main[0] + image->whole.x + image->whole.width - 55, main[1] + image->whole.y + 12));
    std::optional<WidgetPlace> minimized;
    ASSERT_TRUE(Eventually([&] {
        minimized = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
        return minimized && minimized->whole.height < 40;
    })) << "the image window was not minimized";
    const std::optional<WidgetPlace> forms = m_driver.Place(kMain, kTitle, "#WizardForms");
    ASSERT_TRUE(forms);
    ASSERT_LT(minimized->whole.x, forms->whole.x + forms->whole.width) << "it lies beside the column";
    const std::string name = "page-minimized-" + GetParam();
    Picture(kMain, kTitle, name + "-1-minimized");
    ASSERT_TRUE(PressTheGroundWithThePointer(display));
    EXPECT_TRUE(Eventually([&] { return ImageWindowsOverTheColumn().empty(); }))
        << ImageWindowsOverTheColumn();
    Picture(kMain, kTitle, name + "-2-page-pressed");
    EndDecliningToSave(m_driver, *program);
}

// The Window menu lists the wizard's page beside the image windows: choosing it brings the page lost
// behind them in front, and choosing the image window brings that back.
TEST_P(QuorvelWizardPageLaunchTest, TheWindowMenuBringsTheWizardsPageInFront) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "page-menu");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display));
    ASSERT_TRUE(ImageWindowInFront()) << HelpBoxReached() << " / " << StepTitleReached();
    const std::string page = "Window/" + GetParam();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, page)) << m_driver.Menu(kMain, kTitle, page);
    EXPECT_TRUE(HeaderInFront()) << HelpBoxReached() << " / " << StepTitleReached();
    Picture(kMain, kTitle, "page-menu-1-page-chosen-" + GetParam());
    // The experiment's image window, which holds no image yet.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Empty)"));
    EXPECT_TRUE(ImageWindowInFront()) << HelpBoxReached() << " / " << StepTitleReached();
    EndDecliningToSave(m_driver, *program);
}

// With both detectors active the donor setting cannot be kept. Next before any acceptor setting asks for
// one; Acceptor, which the person then chooses, is refused for the donor's channels in words about that
// choice, and after OK the choice shows Donor again, the setting still in force, rather than an Acceptor
// that Next refuses once more.
TEST_F(QuorvelWizardPageTest, AnAcceptorChoiceRefusedForTheDonorsChannelsLeavesDonorChosen) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "fret-refused-choice");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display, "FRET by Acceptor Bleaching"));
    ASSERT_TRUE(MoveTheImageWindowRight(m_driver));
    const char *donor = "QRadioButton:Donor", *acceptor = "QRadioButton:Acceptor";
    ASSERT_EQ(m_driver.Checked(kMain, kTitle, donor).Field(0), "1") << m_driver.Checked(kMain, kTitle, donor);
    // The warning's words after OK on it.
    const auto warned = [&] {
        std::string words;
        if (!m_driver.Wait("QDialog", "Warning", 20s))
            return words;
        for (const std::string& text : m_driver.Text("QDialog", "Warning").fields)
            words += text + " ";
        EXPECT_TRUE(m_driver.Click("QDialog", "Warning", "QPushButton:OK"));
        EXPECT_TRUE(m_driver.Gone("QDialog", "Warning"));
        return words;
    };
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command31002"));
    EXPECT_NE(warned().find("The acceptor setting is not stored yet."), std::string::npos);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, acceptor));
    const std::string refused = warned();
    EXPECT_NE(refused.find("Acceptor cannot be chosen yet: choosing it keeps the channels the instrument now "
                           "uses as the donor setting, and the donor needs exactly one active channel"),
              std::string::npos)
        << refused;
    EXPECT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, donor).Field(0) == "1"; }, 10s));
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, acceptor).Field(0), "0");
    Picture(kMain, kTitle, "fret-refused-choice");
    EndDecliningToSave(m_driver, *program);
}

// The Scan Format panel opened over the acceptor-bleaching page makes the main window wait: the tool
// bar's navigation beside the wizard, Forward as well as its neighbours, then looks greyed, none of it
// drawn as dark as a usable button's caption. Forward is usable before: the page is come back to from
// the bleaching wizard's.
TEST_F(QuorvelWizardPageTest, TheScanFormatPanelOverTheFretPageGreysTheNavigationWithForward) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "page-format");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display, "FRET by Acceptor Bleaching"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:FRAP"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Prebleach").ok; }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36900"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QRadioButton:Acceptor").ok; }, 20s));
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, "#command36901").Field(0) == "1"; }));
    const std::vector<std::pair<std::string, std::string>> navigation{{"Back", "#command36900"},
                                                                      {"Forward", "#command36901"},
                                                                      {"Up", "#command36902"},
                                                                      {"Reset", "#command36903"},
                                                                      {"Help", "#command36904"}};
    ASSERT_GT(DarkPixelsSeen(m_driver, "#command36901", "analysis-page-format-usable-Forward"), 0);
    const char* format = "Scan Format";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan format..."));
    ASSERT_TRUE(m_driver.Wait(kPanel, format));
    ASSERT_EQ(m_driver.Enabled(kMain, kTitle).fields, std::vector<std::string>{"0"});
    for (const auto& [name, button] : navigation) {
        int dark = -1;
        EXPECT_TRUE(Eventually(
            [&] {
                dark = DarkPixelsSeen(m_driver, button, "analysis-page-format-waiting-" + name);
                return dark == 0;
            },
            10s))
            << name << " has " << dark << " pixels as dark as a usable caption while the main window waits";
    }
    Picture(kMain, kTitle, "page-format-waiting");
    ASSERT_TRUE(m_driver.Click(kPanel, format, "@35263"));
    ASSERT_TRUE(m_driver.Gone(kPanel, format));
    EndDecliningToSave(m_driver, *program);
}

// Before a measurement runs, the Physiology page's buttons of a run are greyed: the pointer resting on
// each has the page's header say, after the button's name, why it is greyed and what to press, in place of
// what the button would do.
TEST_F(QuorvelWizardPageTest, ThePhysiologyPagesGreyedRunButtonsSayWhyInTheHeader) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "physio-greyed");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display, "Physiology"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Start").ok; }, 20s));
    const auto header = [&] { return m_driver.Text(kMain, kTitle, "#ApplicationWindow").Field(0); };
    const std::pair<const char*, const char*> buttons[] = {{"QPushButton:Pause", "Pause"},
                                                           {"QPushButton:Stop", "Stop"},
                                                           {"QPushButton:Apply", "Apply"},
                                                           {"QCheckBox:Prepare", "Prepare"}};
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(name);
        ASSERT_EQ(m_driver.Enabled(kMain, kTitle, button).Field(0), "0");
        ASSERT_TRUE(m_driver.Hover(kMain, kTitle, button));
        const std::string said = std::string(name) + " Greyed while no measurement runs: press Start";
        EXPECT_TRUE(Eventually([&] { return header() == said; }, 10s)) << header();
    }
    Picture(kMain, kTitle, "physio-greyed-prepare");
    EndDecliningToSave(m_driver, *program);
}

// The acceptor-bleaching page's Single after its Conti scans into the image window that lies behind the
// page: the window takes the new image's name in its title in place of the live scan's, and the screen shows
// that title and the new picture, as the window paints itself now, rather than what it showed before.
TEST_F(QuorvelWizardPageTest, TheFretPagesSingleAfterItsContiRetitlesTheImageWindowBehindThePage) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "page-single");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display, "FRET by Acceptor Bleaching"));
    // The page's scan buttons lie below the image window, in reach.
    const char *single = "#command35001", *conti = "#command35003";
    for (const char* button : {single, conti})
        ASSERT_TRUE(Eventually([&] { return m_driver.Under(kMain, kTitle, button).Field(1) == button + 1; }))
            << button << " under " << m_driver.Under(kMain, kTitle, button);
    // The person tried twice.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, conti));
        ASSERT_TRUE(Eventually([] { return ScannerState() != eScanIdle; }, 60s));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, conti));
        ASSERT_TRUE(Eventually([] { return ScannerState() == eScanIdle; }, 60s)) << ScannerState();
        const LONG before = ImageCount();
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, single));
        ASSERT_TRUE(
            Eventually([&] { return ImageCount() == before + 1 && ScannerState() == eScanIdle; }, 120s))
            << ImageCount() << " images";
        char scanned[64];
        std::snprintf(scanned, sizeof scanned, "Experiment: Experiment1.xvk  (Image%03ld)", long(before + 1));
        EXPECT_TRUE(Eventually([&] { return WindowTitles() == std::vector<std::string>{scanned}; }, 10s))
            << Joined(WindowTitles());
        std::string unpainted;
        EXPECT_TRUE(Eventually(
            [&] { return (unpainted = UnpaintedPixels("page-single-" + std::to_string(round))).empty(); },
            10s))
            << unpainted;
    }
    Picture(kMain, kTitle, "page-single-scanned");
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "analysis-page-single-pattern",
                             PatternLook{.channelColours = {qRgb(0, 255, 0)}}));
    EndDecliningToSave(m_driver, *program);
}

// With two image windows over the page, a press on the page's ground brings its column in front whole:
// nothing of the image windows shows through its margins or between the help box, the step's title and
// the forms. A scan started from the page or the tool bar leaves it so; after a press on an image window,
// the page chosen from the Window menu comes back whole.
TEST_P(QuorvelWizardPageLaunchTest, ThePagePressedComesInFrontOfTwoImageWindowsWithoutGaps) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "page-whole");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
    const std::string name = "page-whole-" + GetParam();
    Picture(kMain, kTitle, name + "-1-two-image-windows");
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#WizardPage"));
    EXPECT_TRUE(Eventually([&] { return ImageWindowsOverTheColumn().empty(); }))
        << ImageWindowsOverTheColumn();
    Picture(kMain, kTitle, name + "-2-page-pressed");

    // The page's Single, in its column, and the tool bar's: the image window that shows the scan stays
    // behind the page.
    for (const char* single : {"#command35001", "#command36400"}) {
        SCOPED_TRACE(single);
        const LONG before = ImageCount();
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, single));
        ASSERT_TRUE(
            Eventually([&] { return ImageCount() == before + 1 && ScannerState() == eScanIdle; }, 120s))
            << ImageCount() << " images";
        EXPECT_TRUE(Eventually([&] { return ImageWindowsOverTheColumn().empty(); }))
            << ImageWindowsOverTheColumn();
    }
    Picture(kMain, kTitle, name + "-3-scanned");

    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#ImageView"));
    ASSERT_TRUE(ImageWindowInFront()) << HelpBoxReached() << " / " << StepTitleReached();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/" + GetParam()));
    EXPECT_TRUE(Eventually([&] { return ImageWindowsOverTheColumn().empty(); }))
        << ImageWindowsOverTheColumn();
    Picture(kMain, kTitle, name + "-4-page-chosen");
    EndDecliningToSave(m_driver, *program);
}

// The wheel turned over the page in front of two image windows scrolls the page, and the screen then
// shows the document area as it paints afresh: no strip of the image windows' pictures or colour bars
// copied down the page with it.
TEST_P(QuorvelWizardPageLaunchTest, TheWheelOverThePageInFrontOfTwoImageWindowsLeavesNoStalePixels) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "page-wheel");
    ASSERT_TRUE(program);
    // A scan shown in two image windows, which the page then moves beside its column.
    const LONG before = ImageCount();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36400"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == before + 1 && ScannerState() == eScanIdle; }, 120s))
        << ImageCount() << " images";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/New Window"));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display, false));
    const std::string name = "page-wheel-" + GetParam();
    Picture(kMain, kTitle, name + "-1-two-image-windows");
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#WizardPage"));
    const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
    ASSERT_TRUE(area);
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    const fs::path seen = folder / (name + "-seen.png"), drawn = folder / (name + "-drawn.png");
    const auto stalePixels = [&] {
        if (!m_driver.Seen(kMain, kTitle, "QMdiArea", seen.string()) ||
            !m_driver.Screenshot(kMain, kTitle, drawn.string()))
            return -1;
        const QImage screen(QString::fromStdString(seen.string()));
        const QImage fresh = QImage(QString::fromStdString(drawn.string()))
                                 .copy(area->shown.x, area->shown.y, area->shown.width, area->shown.height);
        if (screen.size() != fresh.size())
            return -1;
        int stale = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                stale += screen.pixel(x, y) != fresh.pixel(x, y);
        return stale;
    };
    const auto pageTop = [&] {
        const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, "#WizardPage");
        return page ? page->whole.y : -1;
    };
    int stale = -1;
    ASSERT_TRUE(Eventually([&] { return (stale = stalePixels()) == 0; }, 10s))
        << stale << " pixels differ before the wheel: " << seen << ", " << drawn;
    // Down by turns and up again, each turn one that the page's ground takes.
    const int top = pageTop();
    for (const int notches : {-1, -1, -1, 3}) {
        ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "#WizardPage", 0.02, 0.5, notches));
        EXPECT_TRUE(Eventually([&] { return (stale = stalePixels()) == 0; }, 10s))
            << stale << " pixels of the screen differ from the area painted afresh: " << seen << ", "
            << drawn;
        if (notches < 0) {
            EXPECT_LT(pageTop(), top) << "the page did not scroll";
        }
    }
    Picture(kMain, kTitle, name + "-2-turned");
    EXPECT_EQ(pageTop(), top) << "the page did not scroll back";
    EndDecliningToSave(m_driver, *program);
}

// The page pressed in front of the image window that opened over it and a second one from the Window menu,
// then turned by the wheel to its end: below Back and Next the screen shows the page down to the area's
// lower edge, its ground, its frame's line and the window's margin, as at its left edge in those rows,
// and nothing of the image windows behind it.
TEST_P(QuorvelWizardPageLaunchTest, ThePageTurnedToItsEndShowsItselfBelowBackAndNextOverTwoImageWindows) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "page-end");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard(display, false));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/New Window"));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
    // The new window, cascaded from the first, is moved down to lie behind the page's lower end.
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow[2]", 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.5, 0.6));
    const std::string name = "page-end-" + GetParam();
    Picture(kMain, kTitle, name + "-1-two-image-windows");
    // The page's header, in sight above the image windows.
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "#ApplicationWindow", 0.3, 0.02));
    ASSERT_TRUE(HeaderInFront()) << HelpBoxReached() << " / " << StepTitleReached();
    const auto stepButtons = [&] { return m_driver.Place(kMain, kTitle, "#WizardStepButtons"); };
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "#WizardPage", 0.02, 0.5, -10));
    ASSERT_TRUE(Eventually([&] {
        const std::optional<WidgetPlace> steps = stepButtons();
        return steps && steps->WhollyInSight();
    }));
    const std::optional<WidgetPlace> steps = stepButtons(),
                                     window = m_driver.Place(kMain, kTitle, "#ApplicationWindow"),
                                     page = m_driver.Place(kMain, kTitle, "#WizardPage");
    ASSERT_TRUE(steps && window && page);
    // The page is at its end: its lower edge is the area's.
    ASSERT_EQ(window->whole.y + window->whole.height, window->shown.y + window->shown.height);
    const int buttonsBottom = steps->whole.y + steps->whole.height;
    const QRect below(steps->whole.x, buttonsBottom, steps->whole.width,
                      window->shown.y + window->shown.height - buttonsBottom);
    ASSERT_FALSE(below.isEmpty());
    bool behind = false;
    for (const char* image : {"QMdiSubWindow", "QMdiSubWindow[2]"})
        if (const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, image))
            behind |= below.intersects(
                QRect(place->whole.x, place->whole.y, place->whole.width, place->whole.height));
    ASSERT_TRUE(behind) << "no image window behind the page below its step buttons";
    const fs::path seen = fs::path(QUORVEL_ARTIFACT_DIR) / ("analysis-" + name + "-seen.png");
    // The pixels below the buttons other than the page's just inside its frame's left line in their row.
    const int inside = page->whole.x + 2;
    const auto otherThanThePage = [&] {
        QImage screen;
        if (!m_driver.Seen(kMain, kTitle, "#ApplicationWindow", seen.string()) ||
            !screen.load(QString::fromStdString(seen.string())))
            return -1;
        const QPoint origin(window->shown.x, window->shown.y);
        int other = 0;
        for (int y = below.top(); y <= below.bottom(); ++y)
            for (int x = below.left(); x <= below.right(); ++x)
                other += screen.pixel(QPoint(x, y) - origin) != screen.pixel(QPoint(inside, y) - origin);
        return other;
    };
    int other = -1;
    EXPECT_TRUE(Eventually([&] { return (other = otherThanThePage()) == 0; }, 10s))
        << other << " pixels below Back and Next are not the page's: " << seen;
    Picture(kMain, kTitle, name + "-2-turned-to-the-end");
    EndDecliningToSave(m_driver, *program);
}

INSTANTIATE_TEST_SUITE_P(Wizards, QuorvelWizardPageLaunchTest,
                         testing::Values("FRAP", "FRET by Acceptor Bleaching"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param == "FRAP" ? std::string("Frap") : std::string("Fret");
                         });

// A page that the wheel turns at the main window's first size: the application's name among the
// applications, the Single that scans from it (the page's own, or the tool bar's for a page without) and
// the lowest of its controls.
struct SPageToGrow {
    const char* name;
    const char* single;
    const char* lowest;
};

void PrintTo(const SPageToGrow& page, std::ostream* out) {
    *out << page.name;
}

// The first word of an application's name, for the names of its tests and pictures.
std::string FirstWord(const std::string& text) {
    return text.substr(0, text.find(' '));
}

class QuorvelPageGrowLaunchTest : public QuorvelWizardPageTest,
                                  public testing::WithParamInterface<SPageToGrow> {};

// The page pressed in front of the image window over it at the main window's first size, turned down by
// the wheel and scanned from by a Single; the main window then laid over the whole screen: the screen
// shows the page as it paints itself now, filling the larger area down to its lowest controls, with
// nothing of the image window or of the page's earlier place left in its column or beside it. Made small
// again, the page scrolls to them again and is drawn whole likewise.
TEST_P(QuorvelPageGrowLaunchTest, ThePageTurnedDownIsDrawnWholeOnceTheMainWindowGrowsOrShrinks) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "page-grow");
    ASSERT_TRUE(program);
    // Chosen from the workflow bar's Applications, which stays open below the page, as a person leaves it.
    ASSERT_NO_FATAL_FAILURE(OpenTheWizardPage(m_driver, GetParam().name, "#WizardPage"));
    const std::string name = "page-grow-" + FirstWord(GetParam().name);
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#WizardPage"));
    const auto pageTop = [&] { return WholePlace(m_driver, kMain, kTitle, "#WizardPage").top(); };
    const int top = pageTop();
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "#WizardPage", 0.02, 0.5, -5));
    ASSERT_TRUE(Eventually([&] { return pageTop() < top; })) << "the page did not scroll";
    const char* single = GetParam().single;
    ASSERT_TRUE(Eventually([&] { return m_driver.Under(kMain, kTitle, single).Field(2) == "Single"; }))
        << m_driver.Under(kMain, kTitle, single);
    const LONG before = ImageCount();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, single));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == before + 1 && ScannerState() == eScanIdle; }, 120s))
        << ImageCount() << " images";
    std::string unpainted;
    ASSERT_TRUE(Eventually(
        [&] { return (unpainted = UnpaintedPixels(name + "-1-scanned", "QMdiArea")).empty(); }, 10s))
        << unpainted;
    Picture(kMain, kTitle, name + "-1-scanned");

    const auto drawnWholeDownToTheLowestControls = [&](const std::string& step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(Eventually([&] {
            const std::optional<WidgetPlace> lowest = m_driver.Place(kMain, kTitle, GetParam().lowest);
            return lowest && lowest->WhollyInSight();
        })) << GetParam().lowest
            << " out of sight";
        EXPECT_TRUE(Eventually(
            [&] { return (unpainted = UnpaintedPixels(name + "-" + step, "QMdiArea")).empty(); }, 10s))
            << unpainted;
        Picture(kMain, kTitle, name + "-" + step);
    };
    ASSERT_TRUE(MaximizeTheMainWindow(display, m_driver, 1680));
    drawnWholeDownToTheLowestControls("2-grown");
    // The page fills the larger area: its window reaches the area's right edge.
    const QRect area = WholePlace(m_driver, kMain, kTitle, "QMdiArea"),
                window = WholePlace(m_driver, kMain, kTitle, "#ApplicationWindow");
    constexpr int kAreaFrame = 4;
    EXPECT_GE(window.right(), area.right() - kAreaFrame) << Describe(window) << " in " << Describe(area);

    ASSERT_EQ(display.PlaceWindowsTitled(kTitle, 0, 0, 1120, 700), 1);
    ASSERT_TRUE(Eventually([&] { return WholePlace(m_driver, kMain, kTitle, "QMenuBar").width() == 1120; }));
    EXPECT_TRUE(Eventually(
        [&] { return (unpainted = UnpaintedPixels(name + "-3-shrunk", "QMdiArea")).empty(); }, 10s))
        << unpainted;
    Picture(kMain, kTitle, name + "-3-shrunk");
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "#WizardPage", 0.02, 0.5, -10));
    drawnWholeDownToTheLowestControls("4-turned-to-the-end");
    EndDecliningToSave(m_driver, *program);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, QuorvelPageGrowLaunchTest,
    testing::Values(SPageToGrow{"FRAP", "#command35001", "#WizardStepButtons"},
                    SPageToGrow{"FRET by Acceptor Bleaching", "#command35001", "#WizardStepButtons"},
                    SPageToGrow{"Physiology", "#command36400", "#command35003"}),
    [](const testing::TestParamInfo<SPageToGrow>& info) { return FirstWord(info.param.name); });

// A wizard whose first page has the IPS of its own: its name among the applications, a widget its page
// shows once open, and one that the wheel scrolls by to bring the page's buttons into view, if any.
struct SWizardWithIps {
    const char* name;
    const char* shownWhenOpen;
    const char* scrolledAt;
};

void PrintTo(const SWizardWithIps& wizard, std::ostream* out) {
    *out << wizard.name;
}

// The first word of the wizard's name, for the names of its test and pictures.
std::string ShortName(const SWizardWithIps& wizard) {
    return FirstWord(wizard.name);
}

class QuorvelWizardIpsLaunchTest : public QuorvelAnalysisGuiLaunchTest,
                                   public testing::WithParamInterface<SWizardWithIps> {
protected:
    void OpenTheWizard() {
        const SWizardWithIps& wizard = GetParam();
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 3.5 / 4, 0.5));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:Applications").ok; }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Applications"));
        ASSERT_TRUE(m_driver.Key({"Right"}));
        const std::string entry = std::string("QTreeWidget:") + wizard.name;
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, entry).ok; }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, entry));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, wizard.shownWhenOpen).ok; }, 20s));
        ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
        if (wizard.scrolledAt != nullptr) {
            ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, wizard.scrolledAt, 0.5, 0.5, -5));
        }
    }
};

// The page's IPS opens the instrument panel and latches, the next press closes it and releases. Closed
// with its own Close, the panel releases the page's button too, whose next press opens it again.
TEST_P(QuorvelWizardIpsLaunchTest, TheWizardsOwnIpsOpensAndClosesTheInstrumentPanel) {
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "wizard-ips");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenTheWizard());
    const char* panel = "Instrument Parameter Setting";
    // The page's button; the tool bar's has another id.
    const char* ips = "#command35007";
    const auto latched = [&] { return m_driver.Checked(kMain, kTitle, ips).Field(0); };
    ASSERT_EQ(latched(), "0");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ips));
    ASSERT_TRUE(m_driver.Wait(kPanel, panel, 20s)) << m_driver.Windows();
    EXPECT_TRUE(m_driver.Text(kPanel, panel, "QCheckBox:Active[2]")) << m_driver.Widgets(kPanel, panel);
    Picture(kPanel, panel, ShortName(GetParam()) + "-ips-panel");
    EXPECT_EQ(latched(), "1");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ips));
    EXPECT_TRUE(m_driver.Gone(kPanel, panel, 20s)) << m_driver.Windows();
    EXPECT_TRUE(Eventually([&] { return latched() == "0"; })) << latched();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ips));
    ASSERT_TRUE(m_driver.Wait(kPanel, panel, 20s)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Click(kPanel, panel, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, panel, 20s)) << m_driver.Windows();
    EXPECT_TRUE(Eventually([&] { return latched() == "0"; })) << latched();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ips));
    EXPECT_TRUE(m_driver.Wait(kPanel, panel, 20s)) << m_driver.Windows();
    EndDecliningToSave(m_driver, *program);
}

INSTANTIATE_TEST_SUITE_P(Wizards, QuorvelWizardIpsLaunchTest,
                         testing::Values(SWizardWithIps{"FRAP", "QLabel:Prebleach", nullptr},
                                         SWizardWithIps{"FRET by Acceptor Bleaching", "QRadioButton:Acceptor",
                                                        "QRadioButton:Acceptor"},
                                         SWizardWithIps{"Physiology", "QCheckBox:Chart View", nullptr}),
                         [](const testing::TestParamInfo<SWizardWithIps>& info) {
                             return ShortName(info.param);
                         });

} // namespace
