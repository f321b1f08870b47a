// The real program on the simulated instrument, on a display server of the test's own, ended the ways a
// desktop ends it: each end is clean, with nothing for the sanitizers to report.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelProgram.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

class QuorvelEndingTest : public QuorvelLaunchTest {
protected:
    void SetUp() override {
        QuorvelLaunchTest::SetUp();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    void TearDown() override {
        for (const char* name :
             {"DISPLAY", "VARNOK_TEST_OPEN_APPLICATION", "VARNOK_TEST_APPLICATION_SCREENSHOT"})
            unsetenv(name);
        QuorvelLaunchTest::TearDown();
    }
};

struct Ending {
    const char* how;
    void (*end)(Program& program, PrivateDisplay& display);
    int exitCode;
};

TEST_F(QuorvelEndingTest, EndedAnyWayTheProgramTearsDownCleanly) {
    const Ending endings[] = {
        // The platform layer ends the process with exit(1) when its display goes.
        {"its display server stopped", [](Program&, PrivateDisplay& display) { display.Stop(); }, 1},
        {"SIGTERM", [](Program& program, PrivateDisplay&) { program.Terminate(); }, 0},
        {"the main window closed",
         [](Program&, PrivateDisplay& display) { EXPECT_GT(display.CloseWindowsTitled("Quorvel"), 0); }, 0},
    };
    InstallStore();
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.how);
        PrivateDisplay display;
        ASSERT_FALSE(display.Name().empty()) << display.Problem();
        setenv("DISPLAY", display.Name().c_str(), 1);
        const fs::path errors = Root() / "errors.txt";
        Program program("ending", Root(), {}, {.currentFolder = {}, .errors = errors});
        ASSERT_TRUE(program.WaitUntilShown());
        ending.end(program, display);
        EXPECT_EQ(program.ExitCode(), ending.exitCode);
        const std::string told = ReadText(errors);
        EXPECT_FALSE(HasFaultReport(told)) << told;
        fs::remove(Root() / "ending.png");
    }
}

// A single scan into a new experiment, which is then closed so that the end asks nothing.
void ScanOnce() {
    const Object root = CreateRoot();
    ASSERT_NE(root.get(), nullptr);
    const Object experiments(GetProperty(root.get(), u"Experiments"));
    ASSERT_EQ(CallByName(experiments.get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
    const Object scanner(GetProperty(root.get(), u"Scanner"));
    const Outcome scanned =
        CallByName(scanner.get(), u"StartSingleScan", DISPATCH_METHOD, {COleVariant(LONG(-1))});
    ASSERT_EQ(scanned.hr, S_OK) << Narrow(scanned.description);
    const Object experiment(GetProperty(root.get(), u"ActiveExperiment"));
    const Object images(GetProperty(experiment.get(), u"Images"));
    EXPECT_EQ(GetProperty(images.get(), u"Count").result.lVal, 1);
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
}

// Every wizard and application window opened in turn (the last one still open) and a scan, then the
// program is ended from its menu or loses its display: the end is clean, and the user's end a success.
TEST_F(QuorvelEndingTest, WithEveryWindowOpenedAndAScanTheProgramEndsCleanlyByExitOrLosingItsDisplay) {
    // Quantification and an image tool among the wizards; each ending leaves another wizard open.
    const std::string others = "__FRAP_XYT_ROI,__FRET_PbDIM,__FRET_SEM_PbDIM,__FCS_PbDIM,__QProfile,"
                               "__ContrastAndBrightness,";
    struct WindowsEnding {
        const char* how;
        std::string windows;
        void (*end)(PrivateDisplay& display, UiDriverClient& driver);
        int exitCode;
    };
    const WindowsEnding endings[] = {
        {"File > Exit", others + "__APP_PHYSIOLOGY,__FLIP,__FRAP_XT_ROI",
         [](PrivateDisplay&, UiDriverClient& driver) {
             EXPECT_TRUE(driver.Menu("QMainWindow", "Quorvel", "File/Exit"));
         },
         0},
        // The platform layer ends the process with exit(1) when its display goes; the physiology form's
        // live count still reads the instrument then.
        {"its display server stopped", others + "__FRAP_XT_ROI,__FLIP,__APP_PHYSIOLOGY",
         [](PrivateDisplay& display, UiDriverClient&) { display.Stop(); }, 1},
    };
    InstallStore();
    for (const WindowsEnding& ending : endings) {
        SCOPED_TRACE(ending.how);
        PrivateDisplay display;
        ASSERT_FALSE(display.Name().empty()) << display.Problem();
        setenv("DISPLAY", display.Name().c_str(), 1);
        const fs::path picture = Root() / "every-window.png";
        fs::remove(picture);
        setenv("VARNOK_TEST_OPEN_APPLICATION", ending.windows.c_str(), 1);
        setenv("VARNOK_TEST_APPLICATION_SCREENSHOT", picture.c_str(), 1);
        const fs::path errors = Root() / "errors.txt";
        UiDriverClient driver;
        Program program("windows", Root(), {},
                        {.currentFolder = {}, .errors = errors, .recorded = true, .driver = &driver});
        ASSERT_TRUE(program.WaitUntilShown());
        // Pictured once the last of them is the current application.
        ASSERT_TRUE(Eventually([&] { return fs::exists(picture); }, 180s)) << ReadText(errors);
        ScanOnce();
        ending.end(display, driver);
        const int exitCode = program.ExitCode(30s);
        EXPECT_EQ(exitCode, ending.exitCode);
        // A program still up tells which of its windows are shown.
        if (exitCode == -1)
            ADD_FAILURE() << "still up with " << driver.Windows();
        const std::string told = ReadText(errors);
        EXPECT_FALSE(HasFaultReport(told)) << told;
        fs::remove(Root() / "windows.png");
    }
}

} // namespace
