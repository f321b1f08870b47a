// What the operator reads off the real program on the simulated instrument, on a display server of the
// test's own, operated through its windows: the angle of a rotation never set, the stage of a stand
// that was told to leave it alone, the Save entry and key of a new experiment, the greyed Save As of an
// unchanged one, and the image's properties.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kProperties = "Image Properties";

class QuorvelReadingsLaunchTest : public QuorvelDesktopTest {
protected:
    void Picture(const std::string& windowClass, const std::string& title, const std::string& step) {
        quorvel_testing::Picture(m_driver, windowClass, title, "readings-" + step);
    }
    // The experiment tree's entry that starts with the name (its label adds the size); empty for none.
    std::string TreeEntry(const std::string& name) {
        std::string entry;
        for (const std::string& shown : m_driver.Text(kMain, kTitle, kTree).fields)
            if (shown.rfind(name, 0) == 0)
                entry = shown;
        return entry;
    }
    // A single scan from the Acquire menu into the active experiment, which then holds the images.
    void ScanOnce(LONG images) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        ASSERT_TRUE(Eventually([&] { return ImageCount() == images && ScannerState() == eScanIdle; }, 120s));
    }
    // Ctrl+S on the active experiment, never saved: its Save As is given the folder the file is made in.
    void SaveTheNewExperimentAs(const fs::path& file) {
        ASSERT_TRUE(m_driver.Key({"Ctrl+S"}));
        ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
        ASSERT_TRUE(m_driver.Type(file.parent_path().string()));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
        // Saved once its window bears the new name.
        ASSERT_TRUE(Eventually([&] { return fs::exists(file) && !WindowTitled(file).empty(); }));
    }
    // The title of the image window of the experiment saved in the file, as the Window menu lists it; empty
    // for none.
    std::string WindowTitled(const fs::path& file) {
        const std::string start = "Experiment: " + file.filename().string() + " ";
        for (const std::string& title : WindowTitles())
            if (title.rfind(start, 0) == 0)
                return title;
        return {};
    }
    // The box that says the experiment's file is no longer where it was saved, shown before any Save As
    // asks where; its OK opens the Save As, which is cancelled.
    void ExpectToldTheFileIsGoneThenCancel(const fs::path& file, const std::string& picture) {
        const char* box = "Quorvel - Information";
        ASSERT_TRUE(m_driver.Wait("QDialog", box, 20s)) << m_driver.Windows();
        Picture("QDialog", box, picture);
        const std::string told = m_driver.Text("QDialog", box).Field(1);
        EXPECT_NE(told.find(file.filename().string() + " is no longer at " + file.string() + " "),
                  std::string::npos)
            << told;
        EXPECT_NE(told.find("moved, renamed or deleted"), std::string::npos) << told;
        EXPECT_FALSE(m_driver.Text("QFileDialog", "Save As")) << "asked where before saying why";
        ASSERT_TRUE(m_driver.Click("QDialog", box, "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
        ASSERT_TRUE(m_driver.Key({"Escape"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    }
    PrivateDisplay m_display{"1680x1050x24"};
};

// The simulated rotator's steps miss 0 by a quarter step; the one it starts at stands for 0.
TEST_F(QuorvelReadingsLaunchTest, ARotationNeverSetReadsZeroInThePanelAndTheImage) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "rotation");
    ASSERT_TRUE(program);
    const char* rotation = "Scan Field Rotation";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan Field Rotation..."));
    ASSERT_TRUE(m_driver.Wait("QDialog", rotation));
    EXPECT_EQ(m_driver.Text("QDialog", rotation, "QLineEdit").Field(0), "0.0");
    Picture("QDialog", rotation, "rotation-at-start");
    ASSERT_TRUE(m_driver.Click("QDialog", rotation, "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", rotation));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    const std::string report = PropertiesOf("Image001", "readings");
    EXPECT_NE(report.find("Scan Field Rotation 0.00 \xC2\xB0"), std::string::npos) << report;
    EndDecliningToSave(m_driver, *program);
}

// Save stays greyed until the new experiment holds something to save, and Ctrl+S then does what the
// entry does: an experiment never saved asks for its name.
TEST_F(QuorvelReadingsLaunchTest, CtrlSSavesOnlyWhenTheSaveEntryDoes) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "save-key");
    ASSERT_TRUE(program);
    const DriverAnswer greyed = m_driver.Menu(kMain, kTitle, "File/Save");
    ASSERT_FALSE(greyed);
    EXPECT_NE(greyed.error.find("disabled"), std::string::npos) << greyed;
    ASSERT_TRUE(m_driver.Key({"Ctrl+S"}));
    EXPECT_FALSE(m_driver.Wait("QFileDialog", "Save As", 5s));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_TRUE(m_driver.Key({"Ctrl+S"}));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
    Picture("QFileDialog", "Save As", "save-key");
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save"));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    EndDecliningToSave(m_driver, *program);
}

// An experiment whose folder was renamed on disk while it is open has no file to save into: Ctrl+S, and Yes
// to File > Close's save question, say so, naming the place the file was at, before their Save As asks
// where; cancelled, nothing is written and the experiment stays open.
TEST_F(QuorvelReadingsLaunchTest, CtrlSAfterTheExperimentsFolderWasRenamedSaysWhyItAsksWhere) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "renamed-folder");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnce(1));
    const fs::path scans = Root() / "home" / "Scans", saved = scans / "moving" / "moving.xvk";
    const fs::path moved = scans / "moved";
    fs::create_directories(scans);
    ASSERT_NO_FATAL_FAILURE(SaveTheNewExperimentAs(saved));

    // Renamed as a file manager renames it; another scan changes the experiment.
    fs::rename(saved.parent_path(), moved);
    ASSERT_NO_FATAL_FAILURE(ScanOnce(2));
    const struct {
        const char* way;
        bool byClosing;
    } kSaves[] = {{"ctrl-s", false}, {"close-yes", true}};
    for (const auto& save : kSaves) {
        SCOPED_TRACE(save.way);
        if (save.byClosing) {
            const char* question = "Quorvel - Question";
            ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
            ASSERT_TRUE(m_driver.Wait("QDialog", question, 20s)) << m_driver.Windows();
            ASSERT_TRUE(m_driver.Click("QDialog", question, "QPushButton:Yes"));
        } else {
            ASSERT_TRUE(m_driver.Key({"Ctrl+S"}));
        }
        ASSERT_NO_FATAL_FAILURE(
            ExpectToldTheFileIsGoneThenCancel(saved, std::string("renamed-folder-") + save.way));
        EXPECT_FALSE(fs::exists(saved.parent_path()));
        EXPECT_TRUE(fs::exists(moved / "moving.xvk"));
        EXPECT_EQ(WindowTitles().size(), 1u) << "the experiment closed";
    }
    EndDecliningToSave(m_driver, *program);
}

// File > Save All with two changed experiments, the folder of one renamed on disk while it is open: the other
// is saved where it is, and the moved one says so, naming the place its file was at, before its Save As asks
// where; cancelled, nothing is written for it.
TEST_F(QuorvelReadingsLaunchTest, SaveAllSaysWhyItAsksWhereForTheExperimentWhoseFolderWasRenamed) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "save-all-renamed");
    ASSERT_TRUE(program);
    const fs::path scans = Root() / "home" / "Scans", moved = scans / "moved";
    const fs::path staying = scans / "staying" / "staying.xvk", moving = scans / "moving" / "moving.xvk";
    fs::create_directories(scans);
    ASSERT_NO_FATAL_FAILURE(ScanOnce(1));
    ASSERT_NO_FATAL_FAILURE(SaveTheNewExperimentAs(staying));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return WindowTitles().size() == 2; }));
    ASSERT_NO_FATAL_FAILURE(ScanOnce(1));
    ASSERT_NO_FATAL_FAILURE(SaveTheNewExperimentAs(moving));

    // Renamed as a file manager renames it; a scan into each experiment changes both.
    fs::rename(moving.parent_path(), moved);
    ASSERT_NO_FATAL_FAILURE(ScanOnce(2));
    const std::string stayingWindow = WindowTitled(staying);
    ASSERT_FALSE(stayingWindow.empty()) << ::testing::PrintToString(WindowTitles());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/" + stayingWindow));
    ASSERT_NO_FATAL_FAILURE(ScanOnce(2));
    const fs::file_time_type stayingWritten = fs::last_write_time(staying);
    const fs::file_time_type movedWritten = fs::last_write_time(moved / "moving.xvk");

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save All"));
    ASSERT_NO_FATAL_FAILURE(ExpectToldTheFileIsGoneThenCancel(moving, "save-all-renamed-folder"));
    EXPECT_TRUE(Eventually([&] { return fs::last_write_time(staying) != stayingWritten; }))
        << "the experiment in its place was not saved";
    EXPECT_FALSE(fs::exists(moving.parent_path()));
    EXPECT_EQ(fs::last_write_time(moved / "moving.xvk"), movedWritten);
    EXPECT_EQ(WindowTitles().size(), 2u);
    EndDecliningToSave(m_driver, *program);
}

// Save and Save As save only an experiment that has changed: one opened and unchanged since is on disk as
// it stands. Their greyed entries say so where the mouse rests on them, and offer themselves again once
// the experiment changes.
TEST_F(QuorvelReadingsLaunchTest, TheGreyedSaveAsOfAnUnchangedExperimentSaysWhy) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "save-as-unchanged");
    ASSERT_TRUE(program);
    const fs::path scans = Root() / "home" / "Scans";
    fs::create_directories(scans);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
    ASSERT_TRUE(m_driver.Type((scans / "kept").string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    const fs::path kept = scans / "kept" / "kept.xvk";
    ASSERT_TRUE(Eventually([&] { return fs::exists(kept); }));
    // Opened again, as it was saved.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Image001").empty(); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Open"));
    ASSERT_TRUE(m_driver.Type(kept.string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Open"));
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Image001").empty(); }, 60s));

    // The tool tip comes once the mouse rests on the entry.
    const auto greyedAndWhy = [&](const std::string& entry) {
        const DriverAnswer greyed = m_driver.Menu(kMain, kTitle, "File/" + entry);
        EXPECT_NE(greyed.error.find("disabled"), std::string::npos) << entry << ": " << greyed;
        EXPECT_TRUE(m_driver.Click(kMain, kTitle, "QMenuBar:File"));
        EXPECT_TRUE(m_driver.Wait("QMenu", "", 10s));
        EXPECT_TRUE(m_driver.Hover("QMenu", "", ":" + entry));
        const std::string said = TipShown(m_driver);
        Picture("QMenu", "", "greyed-" + entry);
        Picture("QTipLabel", "", "greyed-" + entry + "-why");
        EXPECT_TRUE(m_driver.Key({"Escape"}));
        EXPECT_TRUE(m_driver.Gone("QMenu", "", 10s));
        return said;
    };
    for (const std::string entry : {"Save As...", "Save"})
        EXPECT_NE(greyedAndWhy(entry).find("kept.xvk is unchanged since it was last saved"),
                  std::string::npos)
            << entry;

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 2 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    EndDecliningToSave(m_driver, *program);
}

// A name typed into the Image Properties leaves Apply grey, which is about the instrument's settings:
// Apply and the name's field say that the name is taken when the dialog closes, and Close takes it.
TEST_F(QuorvelReadingsLaunchTest, TheImagePropertiesSayWhenATypedNameIsTakenAndCloseTakesIt) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "properties-rename");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Image001")), "right"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Properties"));
    ASSERT_TRUE(m_driver.Wait("QDialog", kProperties));
    const std::string nameField = "@1364";
    ASSERT_TRUE(m_driver.Click("QDialog", kProperties, nameField));
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type("Bead field A"));
    const auto tipOf = [&](const std::string& widget, const std::string& step) {
        EXPECT_TRUE(m_driver.Hover("QDialog", kProperties, widget)) << widget;
        const std::string said = TipShown(m_driver);
        Picture("QTipLabel", "", "rename-tip-" + step);
        // Away from it, so that the next widget's tip is one of its own.
        EXPECT_TRUE(m_driver.Hover("QDialog", kProperties, "QTextBrowser"));
        EXPECT_TRUE(Eventually([&] { return !m_driver.Text("QTipLabel", "").ok; }, 10s));
        return said;
    };
    const std::string takenAtClose = "taken when the dialog closes (Close or Enter)";
    EXPECT_NE(tipOf("QPushButton:Apply", "apply").find(takenAtClose), std::string::npos);
    EXPECT_NE(tipOf(nameField, "name").find(takenAtClose), std::string::npos);
    Picture("QDialog", kProperties, "rename-typed");
    ASSERT_TRUE(m_driver.Click("QDialog", kProperties, "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", kProperties, 10s));
    EXPECT_TRUE(Eventually([&] { return !TreeEntry("Bead field A (").empty(); }, 10s))
        << m_driver.Text(kMain, kTitle, kTree);
    EndDecliningToSave(m_driver, *program);
}

// The properties of a single scan name each value once, under a name that does not contradict its unit,
// and give no length in metres.
TEST_F(QuorvelReadingsLaunchTest, TheImagePropertiesNameEachValueOnceInItsOwnUnit) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "properties");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    const std::string report = PropertiesOf("Image001", "readings");
    const auto shows = [&report](const std::string& text) { return report.find(text) != std::string::npos; };
    EXPECT_TRUE(shows(" Scan Mode xy ")) << report;
    EXPECT_FALSE(shows("ScanMode")) << report;
    // The objective by its name alone, not also by its key in the stand's tree.
    EXPECT_TRUE(shows("Objective PL FLUOR 10.0x0.30 DRY")) << report;
    EXPECT_FALSE(shows("Dummy")) << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("Pinhole [0-9]+\\.[0-9]{2} \xC2\xB5m"))) << report;
    EXPECT_FALSE(shows("Pinhole [m]")) << report;
    // The detector's offset as the file keeps it, the driver's value, with the percent of its range that
    // the instrument's panel shows beside it.
    EXPECT_TRUE(
        std::regex_search(report, std::regex("PMT 1 \\(Offset\\) [0-9]+\\.[0-9]{2} \\([0-9]+\\.[0-9] %\\)")))
        << report;
    // Zero lengths in micrometres like the others; the dimensions' lengths carry their units, so that
    // their table has no empty Unit column.
    EXPECT_TRUE(shows("Voxel-Depth 0.00 \xC2\xB5m")) << report;
    EXPECT_FALSE(std::regex_search(report, std::regex("[0-9] m "))) << report;
    EXPECT_TRUE(shows("Name Size Length Origin X 512 Pixel")) << report;
    // The laser's wavelength in nanometres; the stand's contrast codes, which no panel shows as numbers,
    // left out.
    EXPECT_TRUE(shows("Laser wavelength 800 nm")) << report;
    EXPECT_FALSE(shows("TLD_Settings")) << report;
    EXPECT_FALSE(shows("RLD_Settings")) << report;
    // The time the image was scanned, told apart from the time of the report.
    EXPECT_TRUE(
        std::regex_search(report, std::regex("Scanned [0-9]{2}:[0-9]{2}:[0-9]{2} \\([0-9]{4}/[0-9]{2}/"
                                             "[0-9]{2}\\) ")))
        << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("Report of [0-9]{4}-[0-9]{2}-[0-9]{2} "))) << report;
    EndDecliningToSave(m_driver, *program);
}

// A single scan taken after a z stack is one section: its properties carry none of the stack's z.
TEST_F(QuorvelReadingsLaunchTest, ASingleScanAfterAZStackHasNoSectionsOrDepth) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "single-after-stack");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    ASSERT_NO_FATAL_FAILURE(StartAStackFromTheSeriesPanel(m_driver));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    const std::string stack = PropertiesOf("Series001", "readings");
    ASSERT_NE(stack.find("Section Z 3"), std::string::npos) << stack;

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 2 && ScannerState() == eScanIdle; }, 120s));
    const std::string single = PropertiesOf("Image002", "readings");
    const auto shows = [&single](const std::string& text) { return single.find(text) != std::string::npos; };
    EXPECT_TRUE(shows("Section Z 1")) << single;
    EXPECT_TRUE(shows("StepSize 0.00 \xC2\xB5m")) << single;
    EXPECT_TRUE(shows("Voxel-Depth 0.00 \xC2\xB5m")) << single;
    EndDecliningToSave(m_driver, *program);
}

// A stack exported from its entry's menu in the tree as an AVI movie: the frame-rate dialog proposes the
// program's own movie rate and says that it is not the image window's Movie rate; Cancel writes nothing.
TEST_F(QuorvelReadingsLaunchTest, TheAviFrameRateDialogSaysItsRateIsTheMovieFilesOwn) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "avi-rate");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    ASSERT_NO_FATAL_FAILURE(StartAStackFromTheSeriesPanel(m_driver));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    const fs::path movie = Root() / "home" / "movie.avi";
    fs::create_directories(movie.parent_path());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Series001")), "right"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Export"));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
    ASSERT_TRUE(m_driver.Type(movie.string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    const char* rate = "AVI movie frame rate";
    ASSERT_TRUE(m_driver.Wait("QDialog", rate));
    EXPECT_EQ(m_driver.Text("QDialog", rate, "QLineEdit").Field(0), "5");
    std::string texts;
    for (const std::string& text : m_driver.Texts("QDialog", rate).fields)
        texts += text + " ";
    for (const char* said : {"The movie file's own rate, kept for the next export.",
                             "The Movie tab's rate sets only how the image window plays."})
        EXPECT_NE(texts.find(said), std::string::npos) << said << " in " << texts;
    Picture("QDialog", rate, "avi-frame-rate");
    ASSERT_TRUE(m_driver.Click("QDialog", rate, "QPushButton:Cancel"));
    ASSERT_TRUE(m_driver.Gone("QDialog", rate));
    EXPECT_FALSE(fs::exists(movie));
    EndDecliningToSave(m_driver, *program);
}

// File > Close closes the experiment the operator picked in the tree, not the one opened last.
TEST_F(QuorvelReadingsLaunchTest, FileCloseClosesTheExperimentPickedInTheTree) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "close-picked");
    ASSERT_TRUE(program);
    for (const char* name : {"Experiment2", "Experiment3"}) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
        ASSERT_TRUE(Eventually([&] { return !TreeEntry(name).empty(); })) << name;
    }
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Experiment1"))));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Experiment1").empty(); }));
    EXPECT_FALSE(TreeEntry("Experiment2").empty());
    EXPECT_FALSE(TreeEntry("Experiment3").empty());
    Picture(kMain, kTitle, "picked-closed");
    EndDecliningToSave(m_driver, *program);
}

// The simulated instrument has no configuration program of the stand's maker: Configure says that it is
// needed, and the stand comes up again with its stage as the operator left it at start, unasked.
TEST_F(QuorvelReadingsLaunchTest, ConfigureSaysWhatItNeedsAndTheStandComesUpAgainWithoutTheStageQuestion) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "configure");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QStatusBar"));
    ASSERT_TRUE(m_driver.Key({"Ctrl+M"}));
    ASSERT_TRUE(m_driver.Wait("QDialog", ""));
    ASSERT_TRUE(m_driver.Click("QDialog", "", "QPushButton:Configure"));
    // The boxes that follow, in turn: what they say, until the stand says it is initialized.
    std::vector<std::string> said;
    const auto next = [&] {
        std::string label;
        const bool shown = Eventually([&] {
            const DriverAnswer box = m_driver.Text("QDialog", "Quorvel");
            label = box.Field(1);
            return box.ok && (said.empty() || label != said.back());
        });
        if (shown)
            said.push_back(label);
        return shown;
    };
    // Without the configuration program the box says one thing: what is missing and what to do, with
    // no error code that reads as none (its line ends read as blanks).
    ASSERT_TRUE(next());
    EXPECT_EQ(
        said.back(),
        "Error starting Brevanta, check installation: Brevanta, its maker's configuration program with "
        "which the stand is configured, is not installed here. Install it, then press Configure again.  "
        "The stand is now initialized again as it was.");
    Picture("QDialog", "Quorvel", "configure-error");
    // Opened over the stand's dialog, the error's OK holds the focus: Space presses it.
    ASSERT_TRUE(m_driver.Key({"Space"}));
    // The stage in use is initialized again, with the warning before it moves, but not asked for.
    ASSERT_TRUE(next());
    EXPECT_EQ(said.back().find("Initialize Stage:"), std::string::npos) << said.back();
    EXPECT_NE(said.back().find("manual microscope"), std::string::npos) << said.back();
    ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel", "QPushButton:OK"));
    // Then the stand dialog closes, saying that the stand is initialized.
    const char* notice = "Quorvel - Information";
    ASSERT_TRUE(m_driver.Wait("QDialog", notice)) << m_driver.Windows();
    const DriverAnswer told = m_driver.Text("QDialog", notice);
    EXPECT_NE(told.Field(1).find("is correctly initialized."), std::string::npos) << told;
    ASSERT_TRUE(m_driver.Click("QDialog", notice, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", notice));
    EndDecliningToSave(m_driver, *program);
}

// The speed list holds the speeds on offer for the present format and names the controller's speeds
// that the format leaves out: a start at another format lists fewer, and says why.
TEST_F(QuorvelReadingsLaunchTest, TheSpeedListNamesTheSpeedsThePresentFormatLeavesOut) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "speeds");
    ASSERT_TRUE(program);
    const char* speedPanel = "Scan Speed";
    // The panel's list and its note, from the panel opened and closed again as a person does.
    const auto offered = [&](const std::string& step) {
        std::vector<std::string> shown;
        EXPECT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan speed..."));
        EXPECT_TRUE(m_driver.Wait(kPanel, speedPanel));
        if (m_driver.Click(kPanel, speedPanel, "QComboBox") && m_driver.Wait("QComboBoxPrivateContainer", ""))
            shown = m_driver.Text("QComboBoxPrivateContainer", "", "QListView").fields;
        EXPECT_TRUE(m_driver.Key({"Escape"}));
        EXPECT_TRUE(m_driver.Gone("QComboBoxPrivateContainer", ""));
        shown.push_back(m_driver.Text(kPanel, speedPanel, "@113").Field(0));
        Picture(kPanel, speedPanel, "speeds-" + step);
        EXPECT_TRUE(m_driver.Click(kPanel, speedPanel, "@35265"));
        EXPECT_TRUE(m_driver.Gone(kPanel, speedPanel));
        return shown;
    };
    const std::vector<std::string> whole{"333 Hz", "666 Hz", "999 Hz", ""};
    EXPECT_EQ(offered("at-512"), whole);
    // The simulated controller scans 1024 x 1024 with two channels at its lowest speed only.
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat("1024 * 1024"));
    // The wrapping note keeps the format and the last speed with its unit each on one line.
    EXPECT_EQ(offered("at-1024"),
              (std::vector<std::string>{"333 Hz", "Not at 1024\u00a0x\u00a01024: 666, 999\u00a0Hz"}));
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat("512 * 512"));
    EXPECT_EQ(offered("at-512-again"), whole);
    EndDecliningToSave(m_driver, *program);
}

// Marks 1 um apart lie a pixel apart in a range of 200 um: the texts of the focus and the marks stand
// apart, each whole inside the series panel's picture.
TEST_F(QuorvelReadingsLaunchTest, ThePlaneTextsOfCloseMarksStandApart) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "plane-texts");
    ASSERT_TRUE(program);
    const char* series = "Series Scan Overview";
    const char* picture = "@3456";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
    ASSERT_TRUE(m_driver.Wait(kPanel, series));
    for (const auto& [field, value] : {std::pair{"@3463", "0.5"}, std::pair{"@3464", "-0.5"}}) {
        ASSERT_TRUE(m_driver.Click(kPanel, series, field));
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(value));
        ASSERT_TRUE(m_driver.Key({"Return"}));
    }
    // The picture names its texts, then says where it drew each: "0.51 µm at l,t,r,b; ...".
    struct Place {
        std::string text;
        int left, top, right, bottom;
    };
    std::vector<Place> places;
    ASSERT_TRUE(Eventually([&] {
        places.clear();
        const DriverAnswer shown = m_driver.Text(kPanel, series, picture);
        std::stringstream described(shown.Field(1));
        for (std::string item; std::getline(described, item, ';');) {
            Place place;
            const size_t at = item.rfind(" at ");
            if (at == std::string::npos || std::sscanf(item.c_str() + at + 4, "%d,%d,%d,%d", &place.left,
                                                       &place.top, &place.right, &place.bottom) != 4)
                return false;
            place.text = item.substr(item.find_first_not_of(' '), at - item.find_first_not_of(' '));
            places.push_back(place);
        }
        return places.size() == 3;
    })) << m_driver.Text(kPanel, series, picture);
    const std::optional<WidgetPlace> whole = m_driver.Place(kPanel, series, picture);
    ASSERT_TRUE(whole.has_value());
    for (size_t i = 0; i < places.size(); ++i) {
        const Place& a = places[i];
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= whole->whole.width &&
                    a.bottom <= whole->whole.height)
            << a.text;
        for (size_t j = i + 1; j < places.size(); ++j) {
            const Place& b = places[j];
            EXPECT_TRUE(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top)
                << a.text << " and " << b.text << " overlap";
        }
    }
    Picture(kPanel, series, "plane-texts");
    EndDecliningToSave(m_driver, *program);
}

} // namespace
