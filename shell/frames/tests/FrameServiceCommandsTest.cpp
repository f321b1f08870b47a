// The main frame's service and test commands that have no menu entry, and the modes of its menu, on the
// simulated instrument.
#include "shell/frames/tests/MainFrameOnInstrumentTest.h"

#include "automation/core/AppEnvironment.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/windows/ModelImageViewer.h"
#include "controls/bars/ArrowBar.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/HardwareManipulation.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/testing/DialogRecorder.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "shell/core/MyAppClass.h"
#include "shell/frames/tests/FrameControls.h"
#include "shell/views/ViewProgressControl.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockingBars.h"
#include "workspace/core/MessageBox.h"

#include <QProgressBar>
#include <QTest>
#include <filesystem>
#include <fstream>

namespace {

// The application object the frame tells to end without saving the hardware tree.
struct ExitRecordingApp : CMyAppClass {
    // Keeps the last value passed. The flag starts as false, so a false reading afterwards means
    // that the frame did not ask for an exit without saving.
    void SetExitWithoutSaving(bool exit) override { withoutSaving = exit; }
    bool withoutSaving = false;
};

// Each test sends the frame a command id directly through OnCommand, as no menu entry leads to it,
// and then reads the result from the recorded boxes, the files under the calibration folder or the
// objects the command reached.
class FrameServiceCommandsTest : public MainFrameOnInstrumentTest {
protected:
    // Only names the folder. It need not exist, so a test that writes into it has to create it
    // first.
    static std::filesystem::path CalibrationFolder() {
        return CAppEnvironment::GetInstance().GetCalibrationDataPath().ToUtf8();
    }
    // Must stay the name under which the update command writes its backup, because the tests check
    // for that file and also block it by putting a directory in its place.
    static std::filesystem::path BackupFile() { return CalibrationFolder() / "HWTMBackupMachine.KZF.1538"; }
    // A 4Pi stack of 2 x 2 x 2 samples: sizes and range in its header, then the samples, all big-endian.
    std::filesystem::path Write4PiFile() const {
        // The name is fixed, so a second call overwrites the first stack with the same content.
        const std::filesystem::path path = Root() / "stack.oni";
        std::ofstream file(path, std::ios::binary);
        // Thirteen words make 26 bytes: three sizes, the range 800 and 0, then 2 * 2 * 2 = 8
        // samples. The high byte goes first on every host, so 800 (0x0320) is written as 03 20.
        // Changing a size means changing the number of samples with it.
        for (const uint16_t word : {2, 2, 2, 800, 0, 0, 100, 200, 300, 400, 500, 600, 800})
            file.put(char(word >> 8)).put(char(word & 0xFF));
        // The stream is closed when the function returns, so the caller gets the path of a
        // complete file.
        return path;
    }
};

TEST_F(FrameServiceCommandsTest, TheProgressTestCountsTheProgressViewThroughToReady) {
    frame->OnCommand(CFrameMain::kCommandProgressTest);
    ASSERT_NE(frame->GetProgressView(), nullptr);
    // Kept as a plain pointer to compare with the panel after the second run.
    QWidget* panel = frame->GetProgressView()->GetFrame();
    ASSERT_NE(panel, nullptr);
    CViewProgressControl* view = nullptr;
    // The search covers children at every depth and takes the first one that is a progress
    // control. The loop runs on after a match, but the null check keeps the first.
    for (QWidget* child : panel->findChildren<QWidget*>())
        if (view == nullptr)
            view = dynamic_cast<CViewProgressControl*>(child);
    ASSERT_NE(view, nullptr);
    // The count advances while messages are delivered, so the test drains the queue until the
    // closing text appears. If it does not appear within DrainUntil's limit, the test stops here.
    ASSERT_TRUE(
        DrainUntil([view] { return view->GetDetailText() == CString(CFrameMain::kProgressTestEnd); }));
    EXPECT_EQ(view->GetProgressBar()->value(), view->GetProgressBar()->maximum());
    EXPECT_TRUE(panel->isVisible());
    panel->grab().save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/progress-test.png");
    // Run again, the one view counts once more.
    frame->OnCommand(CFrameMain::kCommandProgressTest);
    // The same panel pointer shows that the second command reused the view and did not build
    // another frame.
    EXPECT_EQ(frame->GetProgressView()->GetFrame(), panel);
}

TEST_F(FrameServiceCommandsTest, TheEngineAndJobTestCommandsReachTheScannerAndTheJobList) {
    CMessageLog log;
    // Each handler turns its message into a word, so the log can be compared as a list that shows
    // both number and order.
    log.Record<TM_SCN_UpdateProperties>([](TM_SCN_UpdateProperties&) { return std::string("properties"); });
    log.Record<TM_SCN_ScanState>([](TM_SCN_ScanState&) { return std::string("state"); });
    frame->OnCommand(CFrameMain::kCommandScanPropertiesTest);
    frame->OnCommand(CFrameMain::kCommandScanStateTest);
    frame->OnCommand(CFrameMain::kCommandScannerTest);
    // Three commands leave exactly two entries: the scanner test sends neither of the two recorded
    // messages, and the properties come before the state because the commands were sent in that
    // order.
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"properties", "state"}));
    EXPECT_TRUE(boxes.Shown().empty());

    // The program has no collection job of that name to start: the command says so.
    frame->OnCommand(CFrameMain::kCommandCollectionJobTest);
    // No box was up before this command, so the one counted here is its own.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Only the job's name is looked for, which leaves the rest of the wording free to change.
    EXPECT_NE(boxes.Shown()[0].text.find(L"JOB_COLLECTION"), std::wstring::npos);
    // The failed start must not leave the job list busy, as TearDown waits for it to become idle.
    EXPECT_FALSE(app->GetJobs()->IsBusy());
}

TEST_F(FrameServiceCommandsTest, A4PiFileBecomesANewImageOfTheActiveViewersExperiment) {
    // Stands in for the file dialogs: it notes each request and answers with a path queued
    // beforehand. It has to exist before the first command that may ask for a file.
    platform::testing::DialogRecorder dialogs;
    frame->OnCommand(CFrameMain::kCommandImport4Pi);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Please open a viewer");
    EXPECT_EQ(boxes.Shown()[0].caption, L"Import");
    EXPECT_EQ(boxes.Shown()[0].style, UINT(MB_OK | MB_ICONWARNING));
    // The command looks for a viewer before it asks for a file, so without one no file dialog
    // opens.
    EXPECT_TRUE(dialogs.Asked().empty());

    // Creates the viewer and the experiment the later imports go to. The entry is found by its
    // full text, including the tab and the shortcut.
    MenuEntry(*frame, "New... \tCtrl+N")->trigger();
    auto* viewer = dynamic_cast<CModelImageViewer*>(app->GetImageViewer());
    ASSERT_NE(viewer, nullptr);
    auto* experiment = dynamic_cast<CModelExperiment*>(viewer->GetDocument());
    ASSERT_NE(experiment, nullptr);
    // The new experiment may already hold images, so the later checks count from this number and
    // not from zero.
    const int32_t images = experiment->GetImageCollection()->GetCount();

    // Cancelled, and a file that is no 4Pi stack, add nothing.
    frame->OnCommand(CFrameMain::kCommandImport4Pi);
    const std::filesystem::path broken = Root() / "broken.oni";
    // The temporary stream closes at the end of the statement, so the two bytes are on disk before
    // the import reads them. They amount to one 16-bit word, too little even for the three sizes.
    std::ofstream(broken) << "no";
    dialogs.AnswerPath(broken.wstring());
    frame->OnCommand(CFrameMain::kCommandImport4Pi);
    // The second box belongs to the broken file. The cancelled dialog before it added none.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, L"Can't import !");
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), images);
    // One request for the cancelled run and one for the broken file; the run without a viewer
    // asked for nothing.
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_EQ(dialogs.Asked()[0].kind, platform::DialogRequest::Kind::OpenFile);
    // The 4Pi files and all files.
    EXPECT_EQ(dialogs.Asked()[0].filters.size(), 2u);

    // The same stack is imported twice to show the counter in the name. It starts at 00 although
    // two attempts came before, so a cancelled or failed import uses up no number.
    for (const wchar_t* expected : {L"Import4pi_00", L"Import4pi_01"}) {
        // The answer has to be queued before the command, which asks for the path while it runs.
        dialogs.AnswerPath(Write4PiFile().wstring());
        frame->OnCommand(CFrameMain::kCommandImport4Pi);
        // The viewer is asked again after each import, as it must have switched to the new image
        // by itself.
        CNDAImage* shown = viewer->GetImage();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetName(), CString(expected));
        // The largest sample, 800, is too big for 8 bits (at most 255) and fits in 12 bits (at
        // most 4095).
        EXPECT_EQ(shown->GetDescription()->GetBitsPerSample(), 12);
    }
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), images + 2);
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

TEST_F(FrameServiceCommandsTest, TheRepositoryUpdateWaitsForAnUninitialisedHardwareAndBacksTheTreeUpFirst) {
    // It is not handed to the frame. Constructing it is enough for the frame's exit request to
    // reach it, so it has to live until the end of the test.
    ExitRecordingApp application;
    // Clears what an earlier run may have left, because the refusal below is proved by the file's
    // absence. Removing a file that is not there is no error.
    std::filesystem::remove(BackupFile());
    frame->OnCommand(CFrameMain::kCommandUpdateFromRepository);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Hardware is Initialized! Start Quorvel with /n to use this command.");
    EXPECT_FALSE(std::filesystem::exists(BackupFile()));

    // The repository is the tree as it is; a device taken down leaves the hardware not initialised.
    std::filesystem::create_directories(CalibrationFolder());
    // Saving the current tree as the repository makes the update replace the tree with an equal
    // one, so the number of devices can be compared before and after.
    GetDeviceTreeContainer()->SaveToFile(CString((CalibrationFolder() / "Repository.KZF").wstring().c_str()));
    const std::vector<CDevice*> devices = GetDeviceTreeContainer()->GetDevices();
    ASSERT_FALSE(devices.empty());
    const size_t count = devices.size();
    // One device that is down is enough for the whole hardware to count as not initialised, which
    // is the state the command demands.
    devices.back()->DeInitialize();
    ASSERT_FALSE(app->GetHardware()->IsInitialized());
    frame->OnCommand(CFrameMain::kCommandUpdateFromRepository);
    // Asks for a regular file and not just an existing path, since further down a directory bears
    // the same name.
    EXPECT_TRUE(std::filesystem::is_regular_file(BackupFile()));
    EXPECT_EQ(GetDeviceTreeContainer()->GetDevices().size(), count);
    // Still the one box from the refused attempt, so the successful update reports nothing.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(application.withoutSaving);
    EXPECT_TRUE(frame->isVisible());

    // A backup that cannot be written ends the program without saving the tree.
    std::filesystem::remove(BackupFile());
    // A directory with the backup's name keeps the command from opening a file there. The real
    // backup has to be removed first, as a directory cannot be created over an existing file.
    std::filesystem::create_directory(BackupFile());
    frame->OnCommand(CFrameMain::kCommandUpdateFromRepository);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, L"Error on execution! HW-Tree is not changed and Quorvel will closed");
    // The program's own error box: the error's icon and caption on its highlighted area.
    ASSERT_TRUE(boxes.Shown()[1].ownStyle.has_value());
    const SMessageBoxStyle style(*boxes.Shown()[1].ownStyle);
    EXPECT_EQ(style.icon, SMessageBoxStyle::kIconError);
    EXPECT_TRUE(style.highlight);
    EXPECT_EQ(boxes.Shown()[1].caption, L"Quorvel - Error");
    EXPECT_TRUE(application.withoutSaving);
    // The frame has closed itself, whereas after the successful update it was still visible.
    EXPECT_FALSE(frame->isVisible());
    // Takes away the blocking directory. The call works on it because the directory is empty.
    std::filesystem::remove(BackupFile());
}

TEST_F(FrameServiceCommandsTest, TheHardwareAnalysisWritesItsReport) {
    frame->OnCommand(CFrameMain::kCommandAnalyseHardwareTest);
    EXPECT_TRUE(boxes.Shown().empty());
    // The name is asked for after the command has run, and the report is looked for under exactly
    // that name.
    const CString report = GetAnalyseFileName();
    EXPECT_TRUE(std::filesystem::is_regular_file(report.ToUtf8()));
}

TEST_F(FrameServiceCommandsTest, TheMenusModeBarSwitchesItsPageAndTellsTheMainWindow) {
    CDescriptorMirellMenuView* menu = frame->GetDescriptorSurface()->FindMenuViewDescriptor();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetBar(), nullptr);
    // The bar is shown and its events are processed before the click, so that the arrow rectangles
    // read below are those of a bar on display.
    menu->GetBar()->show();
    QCoreApplication::processEvents();
    CViewMenue& view = *menu->GetBar()->GetView();
    ASSERT_NE(view.GetBar(), nullptr);
    // Docked at the bottom, the bar offers four modes; "Quantify" is the third.
    ASSERT_EQ(view.GetBar()->GetArrowCount(), 4);
    // Arrows count from zero, so index 2 is the third mode.
    const RECT quantify = view.GetBar()->Painter()->Arrow(2)->GetRect();
    QTest::mouseClick(view.GetBar(), Qt::LeftButton, {},
                      QPoint((quantify.left + quantify.right) / 2, (quantify.top + quantify.bottom) / 2));
    // The arrow's index and the page number differ: arrow 2 leads to page 4. The descriptor and
    // the view must both have arrived there.
    EXPECT_EQ(menu->GetCurrentPage(), 4);
    EXPECT_EQ(menu->GetLastNotice(), 2u);
    EXPECT_EQ(view.GetSelectedPage(), 4);
    frame->grab().save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/main-mode-bar.png");
}

} // namespace
