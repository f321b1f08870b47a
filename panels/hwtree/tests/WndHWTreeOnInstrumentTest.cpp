// The hardware-tree window over the simulated instrument, opened from the main frame: Initialize
// Application switches the running application's hardware off and on again.

#include "panels/hwtree/WndHWTree.h"

#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "commands/core/CommandManager.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "imagemodel/DBLookUpTables.h"
#include "panels/hwtree/WndSplitterHWTree.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "shell/frames/tests/ShownMainFrame.h"
#include "workspace/hardware/CtrlHWTree.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using W = CWndHWTree;

class WndHWTreeOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    WndHWTreeOnInstrumentTest() : SimulatedInstrumentTest(u"Quorvel") {}
    // The queue becomes the main one before the instrument and the application are initialised,
    // and the frame opens the window last. A failed ASSERT here skips the test body but not
    // TearDown, which is why TearDown checks the frame for null.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        RegisterMirellTypeLibrary();
        platform::GuiQueue::SetMain(queue);
        Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        frame = ShownMainFrame(Root());
        ASSERT_NE(frame, nullptr);
        frame->OnCommand(CFrameMain::kCommandShowHardwareTree);
        window = dynamic_cast<CWndHWTree*>(frame->GetHardwareTreeWindow());
        ASSERT_NE(window, nullptr);
    }
    // The frame closes first, while the application and the hardware behind its window are still
    // up. The queue is closed before the application is shut down and is taken away as the main
    // queue only after that.
    void TearDown() override {
        if (frame)
            frame->OnClose();
        frame.reset();
        CCommandManager::SetTableRows({});
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        platform::GuiQueue::SetMain(nullptr);
        CDBLookUpTables::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    // The check mark is only as recent as the last update, so the states are refreshed before it
    // is read.
    bool Checked(UINT id) {
        frame->UpdateCommandStates();
        return window->GetAction(id)->isChecked();
    }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CModelApplication* app = nullptr;
    std::unique_ptr<CFrameMain> frame;
    CWndHWTree* window = nullptr;
};

TEST_F(WndHWTreeOnInstrumentTest, InitializeApplicationSwitchesTheHardwareOffAndOnAndTakesTheStandsState) {
    ASSERT_TRUE(app->IsInitialized());
    EXPECT_TRUE(Checked(W::kInitializeApplication));
    // The calibration-data folder of this instrument holds no repository: that warning alone.
    const size_t shown = boxes.Shown().size();
    ASSERT_TRUE(scanCtrl->IsInitialized());

    // The one command is a toggle: this first call switches the hardware off, the second below
    // switches it on again.
    window->OnCommand(W::kInitializeApplication);
    EXPECT_FALSE(app->IsInitialized());
    EXPECT_FALSE(Checked(W::kInitializeApplication));

    // Initialised again, the application's stand state is the microscope's: this instrument has no stand.
    app->SetMicroscopeUsable(true);
    // The flag was set to true just before, a value this instrument does not have. Finding it
    // false afterwards shows that the initialisation wrote it anew and did not merely leave it
    // alone.
    window->OnCommand(W::kInitializeApplication);
    EXPECT_TRUE(app->IsInitialized());
    EXPECT_TRUE(scanCtrl->IsInitialized());
    EXPECT_TRUE(Checked(W::kInitializeApplication));
    EXPECT_EQ(app->IsMicroscopeUsable(), app->GetHardware()->GetMicroscope()->IsInitialized());
    EXPECT_FALSE(app->IsMicroscopeUsable());
    // The count was taken before both switches, so neither of them may have shown a box.
    EXPECT_EQ(boxes.Shown().size(), shown);
    QDir().mkpath(PANELS_HWTREE_ARTIFACT_DIR);
    EXPECT_TRUE(frame->grab().save(QString(PANELS_HWTREE_ARTIFACT_DIR) + "/CWndHWTree-instrument.png"));
}

TEST_F(WndHWTreeOnInstrumentTest, AnUpdateFromTheRepositoryShowsTheUpdatedTreeInTheWindow) {
    const std::filesystem::path folder(CAppEnvironment::GetInstance().GetCalibrationDataPath().ToUtf8());
    std::filesystem::create_directories(folder);
    // The program's own tree serves as the repository, so the update below finds a file to read
    // under the name given here.
    GetDeviceTreeContainer()->SaveToFile(CString((folder / "Repository.KZF").wstring()));
    // Switched off, the hardware may be updated.
    window->OnCommand(W::kInitializeApplication);
    ASSERT_FALSE(app->GetHardware()->IsInitialized());
    // Counted after the switch-off, so that the comparison covers the update alone.
    const size_t shown = boxes.Shown().size();
    // An item of the shown tree is marked; the tree shown anew has no mark.
    constexpr int kMark = Qt::UserRole + 77;
    QTreeWidgetItem* before = window->GetSplitter()->GetMainTree()->topLevelItem(0);
    ASSERT_NE(before, nullptr);
    before->setData(0, kMark, true);
    frame->OnCommand(CFrameMain::kCommandUpdateFromRepository);
    EXPECT_EQ(boxes.Shown().size(), shown);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "HWTMBackupMachine.KZF.1538"));
    // The item is fetched again because the old pointer may no longer be valid once the tree has
    // been filled anew. A role that was not set on an item reads as an invalid QVariant, which
    // tells a new item from the marked one.
    const QTreeWidgetItem* after = window->GetSplitter()->GetMainTree()->topLevelItem(0);
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->data(0, kMark).isValid());
    // The same window shows the new tree; it was not closed and opened again.
    EXPECT_EQ(frame->GetHardwareTreeWindow(), window);
}

} // namespace
