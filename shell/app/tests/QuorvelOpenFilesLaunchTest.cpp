// An experiment's file while it is open, in the real program on a display server of the test's own,
// operated through its menus, file dialogs and message boxes: another experiment saved over it, and the
// file opened once more.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

// Every file of the folder with its bytes.
std::map<fs::path, std::string> FolderContent(const fs::path& folder) {
    std::map<fs::path, std::string> content;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            content[entry.path().filename()] = ReadText(entry.path());
    return content;
}

class QuorvelOpenFilesLaunchTest : public QuorvelDesktopTest {
protected:
    void TearDown() override {
        if (m_program && m_program->Running())
            EndDecliningToSave(m_driver, *m_program);
        m_program.reset();
        QuorvelDesktopTest::TearDown();
    }
    // The experiment tree's entries that start with the text (their labels add the size).
    std::vector<std::string> TreeEntries(const std::string& start) {
        std::vector<std::string> entries;
        for (const std::string& shown : m_driver.Text(kMain, kTitle, kTree).fields)
            if (shown.rfind(start, 0) == 0)
                entries.push_back(shown);
        return entries;
    }
    // Types the path into the file dialog of the title and presses Return.
    void ChooseInTheFileDialog(const std::string& title, const fs::path& path) {
        ASSERT_TRUE(m_driver.Wait("QFileDialog", title));
        ASSERT_TRUE(m_driver.Type(path.string()));
        ASSERT_TRUE(m_driver.Key({"Return"}));
    }
    void ScanSingle() {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    }
    // File > Save As, the path typed into its dialog.
    void SaveAs(const fs::path& path) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
        ASSERT_NO_FATAL_FAILURE(ChooseInTheFileDialog("Save As", path));
    }
    // File > New..., and a single scan into the new experiment.
    void ScanIntoANewExperiment() {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
        ASSERT_TRUE(Eventually([&] { return ImageCount() == 0; }));
        ASSERT_NO_FATAL_FAILURE(ScanSingle());
    }
    // A single scan saved through File > Save As under the name run1, which puts it in a folder of that
    // name; it stays open.
    void ScanAndSave() {
        m_program = StartWithAnExperimentOn(m_display, "open-files");
        ASSERT_TRUE(m_program);
        fs::create_directories(Saved().parent_path().parent_path());
        ASSERT_NO_FATAL_FAILURE(ScanSingle());
        ASSERT_NO_FATAL_FAILURE(SaveAs(Saved().parent_path()));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
        ASSERT_TRUE(Eventually([&] { return fs::exists(Saved()); }));
        ASSERT_TRUE(Eventually([&] { return TreeEntries("run1.xvk").size() == 1; }));
    }
    // File > Save As, the type "Tagged image files" chosen in the dialog's type list, the path typed.
    void SaveAsTaggedImageFile(const fs::path& path) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
        ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
        ASSERT_TRUE(m_driver.Click("QFileDialog", "Save As", "#fileTypeCombo"));
        ASSERT_TRUE(m_driver.Wait("QComboBoxPrivateContainer", ""));
        ASSERT_TRUE(m_driver.Click("QComboBoxPrivateContainer", "", "QListView:Tagged image files (*.tif)"))
            << m_driver.Texts("QComboBoxPrivateContainer", "");
        ASSERT_TRUE(m_driver.Gone("QComboBoxPrivateContainer", ""));
        ASSERT_TRUE(m_driver.Click("QFileDialog", "Save As", "#fileNameEdit"));
        ASSERT_NO_FATAL_FAILURE(ChooseInTheFileDialog("Save As", path));
    }
    // How a question is answered. The driver's right click returns only once the menu's command has run,
    // so that in the windows that command opens the mouse still counts as held: there keys answer.
    enum class Answer { kClick, kKey };
    // Answers Yes to the file dialog's question whether to replace the file, and the dialog closes.
    void ConfirmReplacing(const fs::path& file, Answer answer = Answer::kClick) {
        const auto asked = [&] {
            const DriverAnswer label = m_driver.Text("QMessageBox", "Save As", "#qt_msgbox_label");
            return label.ok &&
                   label.Field(0).find(file.filename().string() + " already exists.") != std::string::npos;
        };
        ASSERT_TRUE(Eventually(asked)) << m_driver.Windows();
        ASSERT_TRUE(answer == Answer::kClick ? m_driver.Click("QMessageBox", "Save As", "QPushButton:Yes")
                                             : m_driver.Key({"Alt+Y"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As")) << m_driver.Windows();
    }
    // The refusal of a save over a file of the open experiment run1 that is not its listing.
    std::string BelongsText(const fs::path& file) const {
        return "The file \"" + file.string() + "\" belongs to the open document \"" + Saved().string() +
               "\": replacing it would destroy that document's data. Close it first or choose another name.";
    }
    // What a refused File > Save As of the experiment of the name to the path says: that nothing was
    // saved, then why (the box's lines joined).
    static std::string NotSavedText(const std::string& name, const fs::path& path, const std::string& why) {
        return name + " was not saved as \"" + path.string() + "\" and keeps its name. " + why;
    }
    // Whether the message box of the class and title, once shown, says the text in the widget (all of
    // its widgets when none is named); its picture is kept, and its OK closes it.
    ::testing::AssertionResult BoxSays(const std::string& windowClass, const std::string& title,
                                       const std::string& widget, const std::string& text,
                                       const std::string& step, Answer answer = Answer::kClick) {
        if (!m_driver.Wait(windowClass, title, 20s))
            return ::testing::AssertionFailure() << "no " << title << "; " << m_driver.Windows();
        quorvel_testing::Picture(m_driver, windowClass, title, "open-files-" + step);
        const DriverAnswer shown = m_driver.Text(windowClass, title, widget);
        EXPECT_TRUE(answer == Answer::kClick ? m_driver.Click(windowClass, title, "QPushButton:OK")
                                             : m_driver.Key({"Return"}));
        EXPECT_TRUE(m_driver.Gone(windowClass, title));
        if (std::find(shown.fields.begin(), shown.fields.end(), text) == shown.fields.end())
            return ::testing::AssertionFailure() << "the box shows " << shown;
        return ::testing::AssertionSuccess();
    }

    PrivateDisplay m_display{"1680x1050x24"};
    std::unique_ptr<Program> m_program;
    fs::path Saved() const { return Root() / "home" / "Scans" / "run1" / "run1.xvk"; }
};

// A new experiment saved through File > Save As over the file of the experiment still open, the file
// dialog's question whether to replace it answered Yes: the program refuses, saying that the file is
// open, and the open experiment's files stay as they were.
TEST_F(QuorvelOpenFilesLaunchTest, SavingANewExperimentOverTheFileOfAnOpenOneIsRefusedAndLeavesItsFiles) {
    ASSERT_NO_FATAL_FAILURE(ScanAndSave());
    const std::map<fs::path, std::string> before = FolderContent(Saved().parent_path());
    ASSERT_EQ(before.count("run1_Image001_ch00.tif"), 1u);

    ASSERT_NO_FATAL_FAILURE(ScanIntoANewExperiment());
    ASSERT_NO_FATAL_FAILURE(SaveAs(Saved()));
    ASSERT_NO_FATAL_FAILURE(ConfirmReplacing(Saved()));

    EXPECT_TRUE(BoxSays(
        "QDialog", kTitle, "",
        NotSavedText("Experiment2.xvk", Saved(),
                     "The file \"" + Saved().string() +
                         "\" is open in another document: replacing it would destroy that document's data. "
                         "Close it first or choose another name."),
        "save-over-refused"));
    // The refused save leaves no progress behind.
    EXPECT_TRUE(Eventually([&] { return !m_driver.Text("QWidget", "Progress").ok; }, 10s))
        << m_driver.Windows();
    EXPECT_TRUE(FolderContent(Saved().parent_path()) == before) << "the open experiment's files changed";
    EXPECT_EQ(TreeEntries("run1.xvk").size(), 1u) << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_EQ(ImageCount(), 1);
}

// A new experiment saved through File > Save As under a name of its own in the folder of the experiment
// still open, a name its plane files start with: it is saved in a folder of its name there, and the open
// experiment's files stay as they were.
TEST_F(QuorvelOpenFilesLaunchTest, SavingANewExperimentUnderAnotherNameBesideAnOpenOneLeavesItsFiles) {
    ASSERT_NO_FATAL_FAILURE(ScanAndSave());
    const std::map<fs::path, std::string> before = FolderContent(Saved().parent_path());
    ASSERT_EQ(before.count("run1_Image001_ch00.tif"), 1u);

    ASSERT_NO_FATAL_FAILURE(ScanIntoANewExperiment());
    ASSERT_NO_FATAL_FAILURE(SaveAs(Saved().parent_path() / "run1_Image001.xvk"));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));

    const fs::path other = Saved().parent_path() / "run1_Image001" / "run1_Image001.xvk";
    ASSERT_TRUE(Eventually([&] { return TreeEntries("run1_Image001.xvk").size() == 1; }))
        << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(other.parent_path() / "run1_Image001_Image001_ch00.tif"));
    EXPECT_TRUE(FolderContent(Saved().parent_path()) == before) << "the open experiment's files changed";
    EXPECT_EQ(TreeEntries("run1.xvk").size(), 1u) << m_driver.Text(kMain, kTitle, kTree);
}

// A new experiment saved through File > Save As as a single TIFF file over a plane file of the
// experiment still open, the file dialog's question whether to replace it answered Yes: the program
// refuses, naming the file and the experiment it belongs to, and the plane file stays as it was.
TEST_F(QuorvelOpenFilesLaunchTest, SavingASingleImageFileOverAPlaneFileOfAnOpenExperimentIsRefused) {
    ASSERT_NO_FATAL_FAILURE(ScanAndSave());
    const fs::path plane = Saved().parent_path() / "run1_Image001_ch00.tif";
    const std::map<fs::path, std::string> before = FolderContent(Saved().parent_path());
    ASSERT_EQ(before.count(plane.filename()), 1u);

    ASSERT_NO_FATAL_FAILURE(ScanIntoANewExperiment());
    ASSERT_NO_FATAL_FAILURE(SaveAsTaggedImageFile(plane));
    ASSERT_NO_FATAL_FAILURE(ConfirmReplacing(plane));

    EXPECT_TRUE(BoxSays("QDialog", kTitle, "", NotSavedText("Experiment2.xvk", plane, BelongsText(plane)),
                        "single-file-over-plane-refused"));
    EXPECT_TRUE(Eventually([&] { return !m_driver.Text("QWidget", "Progress").ok; }, 10s))
        << m_driver.Windows();
    EXPECT_TRUE(FolderContent(Saved().parent_path()) == before) << "the open experiment's files changed";
    EXPECT_EQ(TreeEntries("run1.xvk").size(), 1u) << m_driver.Text(kMain, kTitle, kTree);
}

// A two-channel scan saved through File > Save As as one tagged image file, which holds one plane: the
// program refuses, saying why and how to keep both channels, and writes no file.
TEST_F(QuorvelOpenFilesLaunchTest, SavingATwoChannelScanAsOneTaggedImageFileIsRefusedWithTheReason) {
    m_program = StartWithAnExperimentOn(m_display, "open-files");
    ASSERT_TRUE(m_program);
    const fs::path file = Root() / "home" / "Scans" / "scan.tif";
    fs::create_directories(file.parent_path());
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    ASSERT_NO_FATAL_FAILURE(SaveAsTaggedImageFile(file));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));

    EXPECT_TRUE(BoxSays("QDialog", kTitle, "",
                        NotSavedText("Experiment1.xvk", file,
                                     "Write image failed: a single image file holds one plane, and the image "
                                     "'Image001' has 2. Save it as an experiment, or export it as a stack."),
                        "two-channels-in-one-tif-refused"));
    EXPECT_FALSE(fs::exists(file));
}

// An image exported from its entry's menu in the tree over a plane file of its own experiment, which stays
// open under its listing, the question whether to replace it answered Yes: refused the same way.
TEST_F(QuorvelOpenFilesLaunchTest, ExportingAnImageOverAPlaneFileOfAnOpenExperimentIsRefused) {
    ASSERT_NO_FATAL_FAILURE(ScanAndSave());
    const fs::path plane = Saved().parent_path() / "run1_Image001_ch00.tif";
    const std::map<fs::path, std::string> before = FolderContent(Saved().parent_path());
    ASSERT_EQ(before.count(plane.filename()), 1u);
    const std::vector<std::string> image = TreeEntries("Image001");
    ASSERT_EQ(image.size(), 1u) << m_driver.Text(kMain, kTitle, kTree);

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + image.front()), "right"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Export"));
    ASSERT_NO_FATAL_FAILURE(ChooseInTheFileDialog("Save As", plane));
    ASSERT_NO_FATAL_FAILURE(ConfirmReplacing(plane));

    EXPECT_TRUE(BoxSays("QDialog", "Quorvel - Warning", "", BelongsText(plane), "export-over-plane-refused"));
    EXPECT_TRUE(FolderContent(Saved().parent_path()) == before) << "the open experiment's files changed";
}

// The regions of the image window saved through their menu's Save All over a plane file of the experiment
// it shows, which stays open, the file dialog's question whether to replace it answered Yes: refused the
// same way, and the plane file keeps its bytes.
TEST_F(QuorvelOpenFilesLaunchTest, SavingRegionsOverAPlaneFileOfAnOpenExperimentIsRefused) {
    ASSERT_NO_FATAL_FAILURE(ScanAndSave());
    const fs::path plane = Saved().parent_path() / "run1_Image001_ch00.tif";
    const std::map<fs::path, std::string> before = FolderContent(Saved().parent_path());
    ASSERT_EQ(before.count(plane.filename()), 1u);

    // A rectangle drawn with its button once the histogram takes regions, and its menu opened on its
    // outline.
    const char* image = "#ImageView";
    for (const UINT button : {35060u, 35062u})
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command" + std::to_string(button))) << button;
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, image, 0.1, 0.3, 0.3, 0.6));
    const auto regionMenu = [&] {
        if (!m_driver.ClickAt(kMain, kTitle, image, 0.2, 0.3, "right") || !m_driver.Wait("QMenu", "", 2s))
            return false;
        if (m_driver.Text("QMenu", "", ":Save All...").ok)
            return true;
        m_driver.Key({"Escape"});
        m_driver.Gone("QMenu", "");
        return false;
    };
    ASSERT_TRUE(Eventually(regionMenu, 20s)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Save All...")) << m_driver.Text("QMenu", "");
    ASSERT_NO_FATAL_FAILURE(ChooseInTheFileDialog("Save As", plane));
    ASSERT_NO_FATAL_FAILURE(ConfirmReplacing(plane, Answer::kKey));

    EXPECT_TRUE(
        BoxSays("QDialog", kTitle, "", BelongsText(plane), "regions-over-plane-refused", Answer::kKey));
    EXPECT_TRUE(FolderContent(Saved().parent_path()) == before) << "the open experiment's files changed";
}

// File > Open of the file of an experiment that is open is refused with a message naming the file.
TEST_F(QuorvelOpenFilesLaunchTest, OpeningTheFileOfAnOpenExperimentAgainNamesTheFile) {
    ASSERT_NO_FATAL_FAILURE(ScanAndSave());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    ASSERT_NO_FATAL_FAILURE(ChooseInTheFileDialog("Open", Saved()));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Open"));
    EXPECT_TRUE(BoxSays("QDialog", "Quorvel - Warning", "",
                        "The document \"" + Saved().string() + "\" is already open.", "open-twice-refused"));
    EXPECT_EQ(TreeEntries("run1.xvk").size(), 1u) << m_driver.Text(kMain, kTitle, kTree);
}

// File > Open of a damaged experiment file, one of garbage and one cut short inside its header, is
// refused with the reader's words and the file named whole; the open experiment stays.
TEST_F(QuorvelOpenFilesLaunchTest, OpeningADamagedExperimentFileNamesTheFile) {
    ASSERT_NO_FATAL_FAILURE(ScanAndSave());
    const fs::path folder = Saved().parent_path().parent_path();
    const struct {
        std::string step;
        fs::path file;
        std::string content;
        std::string why;
    } kDamaged[] = {{"garbage", folder / "filled-with-garbage.xvk", std::string(4096, '#'),
                     "does not begin as an experiment file does."},
                    {"cut-short", folder / "cut-short.xvk", ReadText(Saved()).substr(0, 10),
                     "is shorter than an experiment file's header."}};
    for (const auto& damaged : kDamaged) {
        SCOPED_TRACE(damaged.step);
        std::ofstream(damaged.file, std::ios::binary) << damaged.content;
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
        ASSERT_NO_FATAL_FAILURE(ChooseInTheFileDialog("Open", damaged.file));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Open"));
        EXPECT_TRUE(BoxSays("QDialog", "Quorvel - Warning", "",
                            "Bad file format. The file '" + damaged.file.string() + "' " + damaged.why,
                            "damaged-" + damaged.step));
    }
    EXPECT_EQ(TreeEntries("run1.xvk").size(), 1u) << m_driver.Text(kMain, kTitle, kTree);
}

} // namespace
