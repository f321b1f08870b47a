// The real program on the simulated instrument, on a display server of the test's own, ended the ways a
// desktop ends it: each end is clean, with nothing for the sanitizers to report.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"
#include "shell/app/tests/QuorvelProgram.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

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
        unsetenv("DISPLAY");
        QuorvelLaunchTest::TearDown();
    }
    // The display server that the programs started next show on.
    static void ShowOn(PrivateDisplay& display) {
        ASSERT_FALSE(display.Name().empty()) << display.Problem();
        setenv("DISPLAY", display.Name().c_str(), 1);
    }
    // Where a program writes its standard error.
    fs::path Errors() const { return Root() / "errors.txt"; }
    // A program operated through the driver, its standard error into Errors().
    Surroundings DrivenBy(UiDriverClient& driver) const {
        return {.currentFolder = {}, .errors = Errors(), .recorded = false, .driver = &driver};
    }
    void TerminateWhileTheSaveQuestionIsOpen(const std::string& name, const std::string& entry, int times);
    // Nothing that the program wrote there is a fault's report.
    void ExpectNoFaultReported() const {
        const std::string told = ReadText(Errors());
        EXPECT_FALSE(HasFaultReport(told)) << told;
    }
};

// The title of the program's save question.
constexpr const char* kQuestion = "Quorvel - Question";

// One single scan from the Acquire menu, finished.
void ScanOnce(UiDriverClient& driver) {
    ASSERT_TRUE(driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s))
        << driver.Text(kMain, kTitle, kTree);
}

// The open save question moved aside as a person moves it, then SIGTERM as often as given: each leaves
// the question open where it was moved.
void TerminateWhileTheMovedQuestionIsOpen(Program& program, PrivateDisplay& display, UiDriverClient& driver,
                                          int times) {
    ASSERT_EQ(display.MoveWindowsTitled(kQuestion, 20, 30), 1);
    ASSERT_TRUE(Eventually([&] { return display.PlaceOfWindowTitled(kQuestion).at(0) == 20; }));
    for (int signal = 1; signal <= times; ++signal) {
        SCOPED_TRACE(signal);
        program.Terminate();
        // A question closed and asked again would be gone a moment and come back in the middle.
        EXPECT_FALSE(driver.Gone("QDialog", kQuestion, 2s)) << "the question was closed";
        const std::vector<int> place = display.PlaceOfWindowTitled(kQuestion);
        ASSERT_EQ(place.size(), 4u) << driver.Windows();
        EXPECT_EQ(place[0], 20) << "the question was asked again";
        EXPECT_EQ(place[1], 30) << "the question was asked again";
    }
}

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
        ASSERT_NO_FATAL_FAILURE(ShowOn(display));
        Program program("ending", Root(), {}, {.currentFolder = {}, .errors = Errors()});
        ASSERT_TRUE(program.WaitUntilShown());
        ending.end(program, display);
        EXPECT_EQ(program.ExitCode(), ending.exitCode);
        ExpectNoFaultReported();
        fs::remove(Root() / "ending.png");
    }
}

// A start that waits for its first answer: SIGTERM ends it, as a desktop's logout does.
TEST_F(QuorvelEndingTest, SIGTERMWhileTheStartAsksItsFirstQuestionEndsTheProgram) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_NO_FATAL_FAILURE(ShowOn(display));
    UiDriverClient driver;
    Program program("asking", Root(), {}, DrivenBy(driver));
    ASSERT_TRUE(Eventually([&] {
        const DriverAnswer box = driver.Text("QDialog", "Quorvel");
        return box.ok && box.Field(1).find("Initialize Stage:") != std::string::npos;
    }));
    program.Terminate();
    EXPECT_EQ(program.ExitCode(30s), 128 + SIGTERM);
    ExpectNoFaultReported();
}

// The entries of the overview's lower pane that the branch shows now.
std::vector<std::string> Branch(UiDriverClient& driver) {
    return driver.Text(kMain, kTitle, "#ApplicationTree").fields;
}

// What a person sees of the program's windows: the windows shown, and the texts of the main window's
// widgets.
std::string WindowTexts(UiDriverClient& driver) {
    std::string texts;
    for (const DriverAnswer& answer : {driver.Windows(), driver.Widgets(kMain, kTitle)})
        for (const std::string& field : answer.fields)
            texts += field + "|";
    return texts;
}

// Opens the entry of the overview's lower pane as a person does: a click on a group and the arrow key
// that unfolds it, a click on an operation, whose window then shows.
void OpenEntry(UiDriverClient& driver, const std::string& entry, bool opensWindow) {
    const std::string item = "QTreeWidget:" + entry;
    ASSERT_TRUE(Eventually([&] { return driver.Text(kMain, kTitle, item).ok; }, 20s))
        << entry << " is not among " << ::testing::PrintToString(Branch(driver));
    // An entry below the pane's lower edge is scrolled into sight first.
    for (int notch = 0; notch < 20; ++notch) {
        const std::optional<WidgetPlace> place = driver.Place(kMain, kTitle, item);
        if (place && place->MiddleInSight())
            break;
        ASSERT_TRUE(driver.Wheel(kMain, kTitle, "#ApplicationTree", 0.5, 0.5, -1));
    }
    const std::string before = WindowTexts(driver);
    ASSERT_TRUE(driver.Click(kMain, kTitle, item)) << entry;
    if (!opensWindow) {
        ASSERT_TRUE(driver.Key({"Right"}));
    } else {
        if (!Eventually([&] { return WindowTexts(driver) != before; }, 30s)) {
            Picture(driver, kMain, kTitle, "ending-" + entry + "-showed-nothing");
            ADD_FAILURE() << entry << " showed nothing";
        }
    }
}

// The images of the overview: its entries that name one.
size_t ImagesInOverview(UiDriverClient& driver) {
    const std::vector<std::string> entries = driver.Text(kMain, kTitle, "QTreeWidget").fields;
    return size_t(std::count_if(entries.begin(), entries.end(),
                                [](const std::string& entry) { return entry.rfind("Image", 0) == 0; }));
}

// A single scan from the Acquire menu, then an image tool, the histogram and every application of the
// workflow bar opened in turn from the overview, as a person opens them; the last stays open.
void OpenEveryWindow(UiDriverClient& driver) {
    ASSERT_TRUE(driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(
        Eventually([&] { return ImagesInOverview(driver) == 1 && ScannerState() == eScanIdle; }, 120s));
    constexpr int kProcess = 1, kQuantify = 2, kApplications = 3;
    ASSERT_TRUE(ChooseMode(driver, kProcess));
    for (const char* entry : {"Process", "Enhance"})
        ASSERT_NO_FATAL_FAILURE(OpenEntry(driver, entry, false));
    ASSERT_NO_FATAL_FAILURE(OpenEntry(driver, "Contrast and Brightness", true));
    ASSERT_TRUE(ChooseMode(driver, kQuantify));
    ASSERT_NO_FATAL_FAILURE(OpenEntry(driver, "Quantify", false));
    ASSERT_NO_FATAL_FAILURE(OpenEntry(driver, "Histogram", true));
    ASSERT_TRUE(ChooseMode(driver, kApplications));
    ASSERT_NO_FATAL_FAILURE(OpenEntry(driver, "Applications", false));
    std::vector<std::string> applications;
    ASSERT_TRUE(Eventually([&] { return (applications = Branch(driver)).size() > 1; }, 20s));
    for (const std::string& application : applications)
        if (application != "Applications") {
            ASSERT_NO_FATAL_FAILURE(OpenEntry(driver, application, true));
        }
}

// Every window opened through the windows and a scan, then the program is ended from its menu, by
// closing its main window, or by losing its display: the end is clean, and the user's end a success.
TEST_F(QuorvelEndingTest, WithEveryWindowOpenedAndAScanTheProgramEndsCleanlyByExitClosingOrLosingItsDisplay) {
    struct WindowsEnding {
        const char* how;
        void (*end)(PrivateDisplay& display, UiDriverClient& driver);
        int exitCode;
    };
    const WindowsEnding endings[] = {
        {"File > Exit",
         [](PrivateDisplay&, UiDriverClient& driver) {
             EXPECT_TRUE(driver.Menu(kMain, kTitle, "File/Exit"));
         },
         0},
        {"the main window closed",
         [](PrivateDisplay& display, UiDriverClient&) { EXPECT_GT(display.CloseWindowsTitled(kTitle), 0); },
         0},
        // The platform layer ends the process with exit(1) when its display goes; the last application's
        // form still reads the instrument then.
        {"its display server stopped", [](PrivateDisplay& display, UiDriverClient&) { display.Stop(); }, 1},
    };
    InstallStore();
    for (const WindowsEnding& ending : endings) {
        SCOPED_TRACE(ending.how);
        PrivateDisplay display;
        ASSERT_NO_FATAL_FAILURE(ShowOn(display));
        UiDriverClient driver;
        Program program("windows", Root(), {}, DrivenBy(driver));
        // The first end by the user keeps the profile: the later starts ask nothing of it.
        ASSERT_TRUE(&ending == endings ? PassFirstStart(driver) : PassLaterStart(driver));
        ASSERT_NO_FATAL_FAILURE(OpenEveryWindow(driver));
        if (ending.exitCode == 0)
            Picture(driver, kMain, kTitle, "ending-every-window");
        ending.end(display, driver);
        // The scan is not kept.
        if (ending.exitCode == 0) {
            while (driver.Wait("QDialog", kQuestion, 10s))
                ASSERT_TRUE(driver.Click("QDialog", kQuestion, "QPushButton:No"));
        }
        const int exitCode = program.ExitCode(60s);
        EXPECT_EQ(exitCode, ending.exitCode);
        // A program still up tells which of its windows are shown.
        if (exitCode == -1)
            ADD_FAILURE() << "still up with " << driver.Windows();
        ExpectNoFaultReported();
        fs::remove(Root() / "windows.png");
    }
}

// The experiments whose save question the program asked until it ended, each answered No.
std::vector<std::string> AskedToSaveUntilTheEnd(UiDriverClient& driver, Program& program) {
    std::vector<std::string> asked;
    while (driver.Wait("QDialog", kQuestion, 10s)) {
        const std::string message = driver.Text("QDialog", kQuestion).Field(1);
        // The document's name heads the question.
        asked.push_back(message.substr(0, message.find_first_of(" \n")));
        if (!driver.Click("QDialog", kQuestion, "QPushButton:No"))
            break;
    }
    EXPECT_EQ(program.ExitCode(60s), 0) << driver.Windows();
    return asked;
}

// A scan, then the image's properties opened from the experiment tree's menu as a person opens them; the
// program is ended while that dialog runs: the end is clean, and SIGTERM still asks about the changed
// experiment (the display's loss leaves no one to ask).
TEST_F(QuorvelEndingTest, EndedWhileTheImagePropertiesShowTheProgramTearsDownCleanly) {
    constexpr const char* kProperties = "Image Properties";
    const Ending endings[] = {
        {"SIGTERM", [](Program& program, PrivateDisplay&) { program.Terminate(); }, 0},
        {"its display server stopped", [](Program&, PrivateDisplay& display) { display.Stop(); }, 1},
    };
    InstallStore();
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.how);
        PrivateDisplay display;
        ASSERT_NO_FATAL_FAILURE(ShowOn(display));
        UiDriverClient driver;
        Program program("properties", Root(), {}, DrivenBy(driver));
        ASSERT_TRUE(&ending == endings ? PassFirstStart(driver) : PassLaterStart(driver));
        ASSERT_NO_FATAL_FAILURE(ScanOnce(driver));
        std::string image;
        for (const std::string& entry : driver.Text(kMain, kTitle, kTree).fields)
            if (entry.rfind("Image", 0) == 0)
                image = entry;
        ASSERT_FALSE(image.empty()) << driver.Text(kMain, kTitle, kTree);
        ASSERT_TRUE(driver.Click(kMain, kTitle, kTree + (":" + image), "right"));
        ASSERT_TRUE(driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(driver.Click("QMenu", "", ":Properties"));
        ASSERT_TRUE(driver.Wait("QDialog", kProperties));
        ending.end(program, display);
        if (ending.exitCode == 0) {
            EXPECT_EQ(AskedToSaveUntilTheEnd(driver, program), std::vector<std::string>{"Experiment1.xvk"});
        }
        EXPECT_EQ(program.ExitCode(60s), ending.exitCode);
        ExpectNoFaultReported();
        fs::remove(Root() / "properties.png");
    }
}

// Tools > Customize runs beside the other windows, whose bars stay live for its drags, while its caller
// waits as for a modal dialog: SIGTERM then ends it as it ends a modal one, and the program asks about
// the changed experiment and ends cleanly.
TEST_F(QuorvelEndingTest, SIGTERMWhileCustomizeRunsEndsItAndStillAsksAboutTheChangedExperiment) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_NO_FATAL_FAILURE(ShowOn(display));
    UiDriverClient driver;
    Program program("customize", Root(), {}, DrivenBy(driver));
    ASSERT_TRUE(PassFirstStart(driver));
    ASSERT_NO_FATAL_FAILURE(ScanOnce(driver));
    ASSERT_TRUE(driver.Menu(kMain, kTitle, "Tools/Customize..."));
    ASSERT_TRUE(driver.Wait("QDialog", "Customize"));
    program.Terminate();
    EXPECT_EQ(AskedToSaveUntilTheEnd(driver, program), std::vector<std::string>{"Experiment1.xvk"});
    EXPECT_EQ(program.ExitCode(60s), 0);
    ExpectNoFaultReported();
}

// A live scan from the tool bar's Conti, then SIGTERM as a logout sends it: the scan stops as Conti stops
// it, and the program ends as File > Exit does, asking about the changed experiment, where its refusal to
// close during a scan kept it up with a box nobody may be there to answer.
TEST_F(QuorvelEndingTest, SIGTERMDuringALiveScanStopsTheScanAndEndsTheProgram) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_NO_FATAL_FAILURE(ShowOn(display));
    UiDriverClient driver;
    Program program("live", Root(), {}, DrivenBy(driver));
    ASSERT_TRUE(PassFirstStart(driver));
    ASSERT_TRUE(driver.Click(kMain, kTitle, "#command36402"));
    ASSERT_TRUE(Eventually([] { return ScannerState() == eScanContinuous; }));
    program.Terminate();
    EXPECT_EQ(AskedToSaveUntilTheEnd(driver, program), std::vector<std::string>{"Experiment1.xvk"});
    ExpectNoFaultReported();
}

// A scan, then the menu's entry, whose question whether to save the changed experiment is moved aside and
// left open through SIGTERM as often as given: its answer No ends the program, having asked about that one
// experiment.
void QuorvelEndingTest::TerminateWhileTheSaveQuestionIsOpen(const std::string& name, const std::string& entry,
                                                            int times) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_NO_FATAL_FAILURE(ShowOn(display));
    UiDriverClient driver;
    Program program(name, Root(), {}, DrivenBy(driver));
    ASSERT_TRUE(PassFirstStart(driver));
    ASSERT_NO_FATAL_FAILURE(ScanOnce(driver));
    ASSERT_TRUE(driver.Menu(kMain, kTitle, entry));
    ASSERT_TRUE(driver.Wait("QDialog", kQuestion));
    ASSERT_NO_FATAL_FAILURE(TerminateWhileTheMovedQuestionIsOpen(program, display, driver, times));
    EXPECT_EQ(AskedToSaveUntilTheEnd(driver, program), std::vector<std::string>{"Experiment1.xvk"});
    ExpectNoFaultReported();
}

// A scan, then File > Exit: SIGTERM while its question whether to save the changed experiment is open
// leaves that question to be answered, where the person moved it, rather than closing it and asking
// again; each SIGTERM more does the same, and the answer No ends the program cleanly.
TEST_F(QuorvelEndingTest, SIGTERMWhileFileExitAsksToSaveLeavesItsQuestionOpenAndEndsAtTheAnswer) {
    TerminateWhileTheSaveQuestionIsOpen("exit-asks", "File/Exit", 3);
}

// A scan, then File > Close: SIGTERM while its question whether to save the changed experiment is open
// leaves that one question where the person moved it, and its answer No closes the experiment and goes on
// to end the program, with nothing more to ask.
TEST_F(QuorvelEndingTest, SIGTERMWhileFileCloseAsksToSaveLeavesItsQuestionOpenAndEndsAtTheAnswer) {
    TerminateWhileTheSaveQuestionIsOpen("close-asks", "File/Close", 2);
}

// Two changed experiments: a single scan in the one the start opens, another in one from File > New.
void ScanTwoExperiments(UiDriverClient& driver) {
    for (int experiment = 1; experiment <= 2; ++experiment) {
        if (experiment == 2) {
            ASSERT_TRUE(driver.Menu(kMain, kTitle, "File/New..."));
        }
        ASSERT_NO_FATAL_FAILURE(ScanOnce(driver));
    }
}

// Two experiments with a scan each, then File > Exit with another kind of window in front: each changed
// experiment asks whether to save it before the program ends.
TEST_F(QuorvelEndingTest, FileExitAsksToSaveEveryChangedExperimentWhateverWindowIsInFront) {
    struct State {
        const char* name;
        void (*take)(UiDriverClient& driver);
    };
    const State states[] = {
        {"the image window's histogram",
         [](UiDriverClient& driver) {
             ASSERT_TRUE(ClickInSight(driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
             ASSERT_TRUE(driver.Click(kMain, kTitle, "#command35060"));
             ASSERT_TRUE(
                 Eventually([&] { return driver.Text(kMain, kTitle, "#QuantificationTable").ok; }, 30s));
             ASSERT_TRUE(driver.Menu(kMain, kTitle, "Window/Histogram"));
         }},
        {"an annotation sheet",
         [](UiDriverClient& driver) {
             ASSERT_TRUE(ClickInSight(driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
             ASSERT_TRUE(driver.Click(kMain, kTitle, "#command35066"));
             ASSERT_TRUE(driver.Menu(kMain, kTitle, "Window/Annotation: Annotation1.ano"));
         }},
    };
    InstallStore();
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        PrivateDisplay display;
        ASSERT_NO_FATAL_FAILURE(ShowOn(display));
        UiDriverClient driver;
        Program program("asks", Root(), {}, DrivenBy(driver));
        ASSERT_TRUE(&state == states ? PassFirstStart(driver) : PassLaterStart(driver));
        ASSERT_NO_FATAL_FAILURE(ScanTwoExperiments(driver));
        ASSERT_NO_FATAL_FAILURE(state.take(driver));
        Picture(driver, kMain, kTitle, std::string("ending-asks-") + (&state == states ? "1" : "2"));
        ASSERT_TRUE(driver.Menu(kMain, kTitle, "File/Exit"));
        std::vector<std::string> asked = AskedToSaveUntilTheEnd(driver, program);
        std::sort(asked.begin(), asked.end());
        std::erase(asked, "Annotation1.ano");
        EXPECT_EQ(asked, (std::vector<std::string>{"Experiment1.xvk", "Experiment2.xvk"}));
        fs::remove(Root() / "asks.png");
    }
}

// Answers the save question that File > Exit asks next with the button; the name of the document it
// asked about, empty when none asked.
std::string AnswerSaveQuestion(UiDriverClient& driver, const std::string& button) {
    if (!driver.Wait("QDialog", kQuestion, 30s))
        return {};
    const std::string message = driver.Text("QDialog", kQuestion).Field(1);
    EXPECT_TRUE(driver.Click("QDialog", kQuestion, "QPushButton:" + button)) << driver.Windows();
    return message.substr(0, message.find_first_of(" \n"));
}

// Whether the experiment tree lists an entry that starts with the name.
bool TreeLists(UiDriverClient& driver, const std::string& name) {
    const std::vector<std::string> entries = driver.Text(kMain, kTitle, kTree).fields;
    return std::any_of(entries.begin(), entries.end(),
                       [&name](const std::string& entry) { return entry.rfind(name, 0) == 0; });
}

// Two changed experiments, then File > Exit: every question comes before any window closes, so that a
// Cancel at the second keeps both experiments open and the program running, whether the first was
// answered No or Yes (the one saved stays saved).
TEST_F(QuorvelEndingTest, ACancelAtTheSecondSaveQuestionOfFileExitKeepsBothExperimentsOpen) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_NO_FATAL_FAILURE(ShowOn(display));
    UiDriverClient driver;
    Program program("cancel", Root(), {}, DrivenBy(driver));
    ASSERT_TRUE(PassFirstStart(driver));
    ASSERT_NO_FATAL_FAILURE(ScanTwoExperiments(driver));
    const fs::path saved = Root() / "kept";
    std::string unsaved;
    for (const char* first : {"No", "Yes"}) {
        SCOPED_TRACE(first);
        ASSERT_TRUE(driver.Menu(kMain, kTitle, "File/Exit"));
        const std::string answered = AnswerSaveQuestion(driver, first);
        ASSERT_FALSE(answered.empty()) << driver.Windows();
        if (std::string(first) == "Yes") {
            ASSERT_TRUE(driver.Wait("QFileDialog", "Save As"));
            ASSERT_TRUE(driver.Type(saved.string()));
            ASSERT_TRUE(driver.Key({"Return"}));
            ASSERT_TRUE(driver.Gone("QFileDialog", "Save As"));
        }
        unsaved = AnswerSaveQuestion(driver, "Cancel");
        ASSERT_FALSE(unsaved.empty()) << "no second question: " << driver.Windows();
        EXPECT_NE(unsaved, answered);
        ASSERT_TRUE(driver.Gone("QDialog", kQuestion, 10s));
        Picture(driver, kMain, kTitle, std::string("ending-cancel-after-") + first);
        EXPECT_TRUE(program.Running());
        EXPECT_TRUE(TreeLists(driver, unsaved)) << driver.Text(kMain, kTitle, kTree);
        EXPECT_TRUE(TreeLists(driver, std::string(first) == "Yes" ? "kept" : answered))
            << driver.Text(kMain, kTitle, kTree);
    }
    EXPECT_TRUE(fs::exists(saved)) << "the experiment answered Yes was not saved";
    // Only the experiment left unsaved asks now.
    ASSERT_TRUE(driver.Menu(kMain, kTitle, "File/Exit"));
    EXPECT_EQ(AskedToSaveUntilTheEnd(driver, program), std::vector<std::string>{unsaved});
    ExpectNoFaultReported();
    fs::remove(Root() / "cancel.png");
}

// How many widgets of the name the main window shows: the image windows' pictures ("ImageView") or the
// quantifications' windows ("QuantificationWindow").
int ShownCount(UiDriverClient& driver, const std::string& name) {
    const std::vector<std::string> widgets = driver.Widgets(kMain, kTitle).fields;
    int count = 0;
    // Each widget comes as its class, its name and its text.
    for (size_t field = 1; field < widgets.size(); field += 3)
        count += widgets[field] == name ? 1 : 0;
    return count;
}

// Two changed experiments, each with the histogram that Hist in its image window's strip opened, and a
// histogram brought in front to read it. File > Exit asks about both with every window still shown, and
// a Cancel at the second question leaves both image windows and both histograms measuring. The Exit
// answered No twice then ends the program cleanly: each image window's histogram goes with it, not after
// the next experiment has come in front and repainted it from the closing window's freed regions.
TEST_F(QuorvelEndingTest, FileExitWithAHistogramInEachExperimentKeepsThemOnCancelAndEndsCleanly) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_NO_FATAL_FAILURE(ShowOn(display));
    UiDriverClient driver;
    Program program("histograms", Root(), {}, DrivenBy(driver));
    ASSERT_TRUE(PassFirstStart(driver));
    for (int experiment = 1; experiment <= 2; ++experiment) {
        if (experiment == 2) {
            ASSERT_TRUE(driver.Menu(kMain, kTitle, "File/New..."));
        }
        ASSERT_NO_FATAL_FAILURE(ScanOnce(driver));
        ASSERT_TRUE(driver.Click(kMain, kTitle, "#command35060"));
        ASSERT_TRUE(Eventually([&] { return ShownCount(driver, "QuantificationWindow") == experiment; }, 30s))
            << driver.Widgets(kMain, kTitle);
    }
    ASSERT_TRUE(driver.Menu(kMain, kTitle, "Window/Histogram"));
    const auto everyWindowShown = [&] {
        EXPECT_EQ(ShownCount(driver, "ImageView"), 2);
        EXPECT_EQ(ShownCount(driver, "QuantificationWindow"), 2);
    };

    ASSERT_TRUE(driver.Menu(kMain, kTitle, "File/Exit"));
    const std::string answered = AnswerSaveQuestion(driver, "No");
    ASSERT_FALSE(answered.empty()) << driver.Windows();
    ASSERT_TRUE(driver.Wait("QDialog", kQuestion, 30s)) << "no second question: " << driver.Windows();
    everyWindowShown();
    Picture(driver, kMain, kTitle, "ending-histograms-second-question");
    const std::string kept = AnswerSaveQuestion(driver, "Cancel");
    EXPECT_NE(kept, answered);
    ASSERT_TRUE(driver.Gone("QDialog", kQuestion, 10s));
    EXPECT_TRUE(program.Running());
    everyWindowShown();
    EXPECT_TRUE(TreeLists(driver, answered)) << driver.Text(kMain, kTitle, kTree);
    EXPECT_TRUE(TreeLists(driver, kept)) << driver.Text(kMain, kTitle, kTree);
    // The histogram in front still measures the whole frame of its scan.
    EXPECT_TRUE(Eventually([&] { return PixelCount(driver) == 262144.0; })) << PixelCount(driver);
    Picture(driver, kMain, kTitle, "ending-histograms-cancelled");

    ASSERT_TRUE(driver.Menu(kMain, kTitle, "File/Exit"));
    std::vector<std::string> asked = AskedToSaveUntilTheEnd(driver, program);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"Experiment1.xvk", "Experiment2.xvk"}));
    ExpectNoFaultReported();
    fs::remove(Root() / "histograms.png");
}

// File > Exit brings each window it asks about in front; a Cancel gives the person back the window they
// had in front, whichever window was asked about last.
TEST_F(QuorvelEndingTest, ACancelOfFileExitLeavesInFrontTheWindowThatWasInFront) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_NO_FATAL_FAILURE(ShowOn(display));
    UiDriverClient driver;
    Program program("cancelfront", Root(), {}, DrivenBy(driver));
    ASSERT_TRUE(PassFirstStart(driver));
    ASSERT_NO_FATAL_FAILURE(ScanTwoExperiments(driver));
    // The Window menu ticks the window in front.
    const auto ticked = [&](const std::string& window) {
        if (!driver.Menu(kMain, kTitle, "Window") || !driver.Wait("QMenu", "", 10s))
            return false;
        const bool on = driver.Checked("QMenu", "", ":" + window).Field(0) == "1";
        EXPECT_TRUE(driver.Key({"Escape"}));
        EXPECT_TRUE(driver.Gone("QMenu", ""));
        return on;
    };
    const std::string first = "Experiment: Experiment1.xvk  (Image001)";
    const std::string second = "Experiment: Experiment2.xvk  (Image001)";
    ASSERT_TRUE(driver.Menu(kMain, kTitle, "Window/" + first));
    ASSERT_TRUE(Eventually([&] { return ticked(first) && !ticked(second); }, 10s));

    ASSERT_TRUE(driver.Menu(kMain, kTitle, "File/Exit"));
    EXPECT_EQ(AnswerSaveQuestion(driver, "No"), "Experiment1.xvk");
    EXPECT_EQ(AnswerSaveQuestion(driver, "Cancel"), "Experiment2.xvk");
    ASSERT_TRUE(driver.Gone("QDialog", kQuestion, 10s));
    EXPECT_TRUE(Eventually([&] { return ticked(first) && !ticked(second); }, 10s))
        << "the second experiment's window stayed in front";
    Picture(driver, kMain, kTitle, "ending-cancel-in-front");
    ASSERT_TRUE(driver.Menu(kMain, kTitle, "File/Exit"));
    EXPECT_EQ(AskedToSaveUntilTheEnd(driver, program).size(), 2u);
    fs::remove(Root() / "cancelfront.png");
}

// The experiment tree's Close All asks about every changed experiment before it closes any: a Cancel at
// the second keeps both open, the one answered No too.
TEST_F(QuorvelEndingTest, ACancelAtTheSecondQuestionOfTheTreesCloseAllKeepsBothExperimentsOpen) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_NO_FATAL_FAILURE(ShowOn(display));
    UiDriverClient driver;
    Program program("closeall", Root(), {}, DrivenBy(driver));
    ASSERT_TRUE(PassFirstStart(driver));
    ASSERT_NO_FATAL_FAILURE(ScanTwoExperiments(driver));
    // The tree's menu below its entries, above its sideways scroll bar.
    ASSERT_TRUE(driver.ClickAt(kMain, kTitle, kTree, 0.5, 0.8, "right"));
    ASSERT_TRUE(driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(driver.Click("QMenu", "", ":CloseAll"));
    const std::string answered = AnswerSaveQuestion(driver, "No");
    ASSERT_FALSE(answered.empty()) << driver.Windows();
    const std::string kept = AnswerSaveQuestion(driver, "Cancel");
    ASSERT_FALSE(kept.empty()) << "no second question: " << driver.Windows();
    EXPECT_NE(kept, answered);
    ASSERT_TRUE(driver.Gone("QDialog", kQuestion, 10s));
    Picture(driver, kMain, kTitle, "ending-close-all-cancelled");
    EXPECT_TRUE(TreeLists(driver, answered)) << driver.Text(kMain, kTitle, kTree);
    EXPECT_TRUE(TreeLists(driver, kept)) << driver.Text(kMain, kTitle, kTree);
    EndDecliningToSave(driver, program);
    fs::remove(Root() / "closeall.png");
}

} // namespace
