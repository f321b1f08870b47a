/*
 * Runs the repair disk dialog against folders that stand in for floppy disks, with source files
 * written by the fixture and free space taken from a map. RunStart presses Start in a scripted
 * modal run and keeps the status, progress and button states for the test to compare. The folders
 * queued by a test answer the dialog's folder requests in order: the first is the starting medium,
 * the next its replacement. The tests cover a full copy, no chosen folder, a refused replacement,
 * and a replacement that is large enough or too small again.
 */
#include "dialogs/DlgCreateRepairDisk.h"

#include "automation/core/AppEnvironment.h"
#include "devices/logical/RepairDiskEnvironment.h"
#include "dialogs/tests/DialogTest.h"
#include "foundation/gui/ControlId.h"
#include "workspace/core/MessageBox.h"

#include <QProgressBar>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;

namespace {

// Shown at the end of a run even if steps failed or were left out; failures are told by the
// message boxes.
constexpr auto kCompleted = "Copying files completed.";
const std::wstring kDiskFull =
    L"The disk in the destination drive is full.\n\nInsert a new floppy disk, then press OK to proceed!";
const std::wstring kErrors = L"One or more errors occurred.\nSee Quorvel log file for details.";

class RepairDiskDialogTest : public DialogTest {
protected:
    // The sizes decide the outcomes: trees, profiles and the setting take a few bytes each and fit
    // the small medium's 100, while the template's 400 bytes do not. A larger tree or a smaller
    // template would change which step meets the full disk.
    void SetUp() override {
        DialogTest::SetUp();
        const CAppEnvironment& environment = CAppEnvironment::GetInstance();
        for (const CString& name :
             {environment.GetSimulatorBelmorTreeFileName(), environment.GetSimulatorArvokaTreeFileName()})
            Write(Source(environment.GetCalibrationDataPath()) / name.ToUtf8(), "tree");
        for (const wchar_t* profile : {L"CompanyProfile", L"BasicCompanyProfile"})
            Write(Source(environment.GetUserSettingsPath()) /
                      (CString(profile) + environment.GetProfileExtension()).ToUtf8(),
                  "profile");
        // Too big for the small medium, which the trees fit on.
        Write(Source(environment.GetTemplatesPath()) / "Overview.prt", std::string(400, 't'));
        settingFile = std::string("Beads") + environment.GetIPSExtension().ToUtf8();
        Write(Source(environment.GetIPSPath()) / settingFile, "setting");
        for (const char* name : {"small", "large"}) {
            media[name] = Root() / name;
            fs::create_directories(media[name]);
        }
        // Fixed figures that copying does not reduce, so each step is measured against the same
        // space. A folder not listed here reads as 0 free bytes, because operator[] inserts a
        // zero.
        space[media["small"]] = 100;
        space[media["large"]] = 1 << 20;
        disk.SetFreeSpaceQuery(
            [this](const fs::path& root) -> std::optional<ULONGLONG> { return space[root]; });
        driver.SetFallback([this](const platform::DialogRequest& request) {
            platform::DialogAnswer answer;
            // With the queue empty the answer goes back untouched, which the dialog takes as no
            // folder chosen. Other kinds of request get the same.
            if (request.kind != platform::DialogRequest::Kind::Folder || folders.empty())
                return answer;
            answer.result = IDOK;
            answer.path = folders.front().wstring();
            folders.pop_front();
            return answer;
        });
    }
    // Creates the folder as well, because an ofstream does not create missing directories.
    static fs::path Source(const CString& folder) {
        fs::path path(folder.ToUtf8());
        fs::create_directories(path);
        return path;
    }
    static void Write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    fs::path Copied(const fs::path& medium, const CString& folderName, const std::string& file) const {
        return medium / folderName.ToUtf8() / file;
    }
    // Opens the dialog, presses "Start" and keeps what it shows afterwards.
    void RunStart(const char* screenshot = nullptr) {
        // The controls are read inside the script because the dialog is gone when RunStart
        // returns. Copying is finished when the click returns, so the status can be read on the
        // next line.
        driver.Next([&](QDialog& dialog) {
            Driver::Click(dialog, CDlgCreateRepairDisk::kItemStart);
            status = Driver::Text(dialog, CDlgCreateRepairDisk::kItemStatus);
            progress = dialog.findChild<QProgressBar*>()->value();
            buttonsEnabled = GetDlgItem(dialog, CDlgCreateRepairDisk::kItemStart)->isEnabled() &&
                             GetDlgItem(dialog, IDOK)->isEnabled();
            if (screenshot != nullptr)
                Screenshot(dialog, screenshot);
        });
        CDlgCreateRepairDisk dialog;
        // The dialog works on the fixture's own environment, so a test can read the target root
        // from disk afterwards.
        dialog.SetEnvironment(disk);
        dialog.DoModal();
    }

    CRepairDiskEnvironment disk;
    std::map<fs::path, ULONGLONG> space;
    std::map<std::string, fs::path> media;
    std::deque<fs::path> folders;
    std::string settingFile;
    QString status;
    // Starts at -1, so that a script that never ran cannot pass for a progress of 0.
    int progress = -1;
    bool buttonsEnabled = false;
};

TEST_F(RepairDiskDialogTest, ARunWithoutFileErrorsCopiesEveryStepAndShowsNoMessage) {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    folders = {media["large"]};
    RunStart("repair-disk.png");
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(status, kCompleted);
    EXPECT_EQ(progress, CDlgCreateRepairDisk::kLastPosition);
    EXPECT_TRUE(buttonsEnabled);
    EXPECT_EQ(disk.GetTargetRoot(), media["large"]);
    EXPECT_TRUE(fs::exists(Copied(media["large"], environment.GetTemplatesFolderName(), "Overview.prt")));
    EXPECT_TRUE(fs::exists(Copied(media["large"], environment.GetIPSFolderName(), settingFile)));
    EXPECT_TRUE(fs::exists(Copied(media["large"], environment.GetCalibrationDataFolderName(),
                                  environment.GetSimulatorArvokaTreeFileName().ToUtf8())));
}

TEST_F(RepairDiskDialogTest, WithoutAChosenFolderNothingIsCopied) {
    RunStart();
    EXPECT_TRUE(BoxTexts().empty());
    // The opening prompt is still shown, and progress stays at 0: without a folder the run does
    // not begin.
    EXPECT_EQ(status, "Please insert an empty floppy disk into drive a: and click on start:");
    EXPECT_EQ(progress, 0);
    EXPECT_TRUE(fs::is_empty(media["small"]));
}

TEST_F(RepairDiskDialogTest, CancellingTheNewMediumLeavesTheLaterStepsUndoneAndCountsAsFailed) {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    folders = {media["small"]};
    // The second button refuses a new medium when the template does not fit. The trees were copied
    // before that step and remain; the setting belongs to a later step and is missing, and
    // progress stops at 3.
    boxes.Answer(kMessageBoxSecondButton);
    RunStart();
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{kDiskFull, kErrors}));
    EXPECT_EQ(status, kCompleted);
    EXPECT_EQ(progress, 3);
    EXPECT_TRUE(fs::exists(Copied(media["small"], environment.GetCalibrationDataFolderName(),
                                  environment.GetSimulatorArvokaTreeFileName().ToUtf8())));
    EXPECT_FALSE(fs::exists(Copied(media["small"], environment.GetIPSFolderName(), settingFile)));
}

TEST_F(RepairDiskDialogTest, AFullMediumIsReplacedOnceAndTheStepRunsAgainOnTheNewOne) {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    struct Case {
        const char* second;
        std::vector<std::wstring> texts;
        bool templateCopied;
    };
    // On the large replacement the repeated step succeeds. On a second small one it fails again
    // without another request for a disk: the step counts as an error, and the run still goes on
    // to its last position.
    for (const Case& c : {Case{"large", {kDiskFull}, true}, Case{"small", {kDiskFull, kErrors}, false}}) {
        // A recorder for each pass, so that the texts compared below come from this run alone.
        platform::testing::MessageBoxRecorder recorder;
        // The first folder answers Start, the second the request after the full disk message.
        folders = {media["small"], media[c.second]};
        RunStart();
        std::vector<std::wstring> texts;
        for (const auto& box : recorder.Shown())
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.texts) << c.second;
        EXPECT_EQ(status, kCompleted);
        EXPECT_EQ(progress, CDlgCreateRepairDisk::kLastPosition);
        EXPECT_EQ(fs::exists(Copied(media[c.second], environment.GetTemplatesFolderName(), "Overview.prt")),
                  c.templateCopied)
            << c.second;
        // The steps after the full one went on on the new medium.
        EXPECT_TRUE(fs::exists(Copied(media[c.second], environment.GetIPSFolderName(), settingFile)))
            << c.second;
    }
}

} // namespace
