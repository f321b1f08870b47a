/*
 * Exercises the application object and its static helpers, with recorders and drivers taking the
 * place of the person who would answer. Each of these is set up before the step that opens a box
 * or dialog, and what it collected is checked afterwards. Tests of construction and messages make
 * a CAppOstrel on the stack, so its destructor ends their setup. The main window and manager tests
 * call static functions and need no such object.
 */
#include "shell/app/AppOstrel.h"

#include "Applications/core/QuantificationManager.h"
#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_ExperimentAction.h"
#include "automation/reports/App_QuantTable.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/MicroscopeStand.h"
#include "dialogs/DlgAbout.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "jobs/LastRecent.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/frames/FrameMain.h"

#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanRecords.h"
#include <QCoreApplication>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using AppOstrelTest = platform::testing::WidgetsTest;

TEST_F(AppOstrelTest, ATimingProblemOfASeriesIsToldWithItsCount) {
    platform::testing::MessageBoxRecorder boxes;
    CAppOstrel app;
    // The 3 has to come back in the text, while the single box shows that the problems are told
    // together and not one by one.
    TM_SCN_TimingProblem problem(3);
    app.OnMessage(&problem);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"A Timing error occured 3 times. Series data is not equidistant.");
}

TEST_F(AppOstrelTest, TheUsersProfileAndRecentFilesAreKeptBelowTheHomeFolder) {
    CAppOstrel app;
    const fs::path profile = Root() / "home" / "Quorvel" / "Profile";
    // Only the constructor has run here, so the folder must exist by the time it returns.
    EXPECT_TRUE(fs::is_directory(profile));
    EXPECT_EQ(fs::path(CLastRecent::GetListFilePath().ToUtf8()).parent_path(), profile);
}

TEST_F(AppOstrelTest, TheAboutCommandShowsTheProductAndItsVersion) {
    using Driver = platform::testing::DialogDriver;
    Driver dialogs;
    // Registered ahead of the command, because the dialog has to be answered while OnAppAbout is
    // still running.
    dialogs.Next([](QDialog& about) {
        EXPECT_EQ(Driver::Text(about, CDlgAbout::kItemProduct), "Quorvel Lite");
        EXPECT_EQ(Driver::Text(about, CDlgAbout::kItemVersion),
                  QString::fromStdWString(L"Version: " + GetVersionText().Str()));
        Driver::Click(about, IDOK);
    });
    CAppOstrel app;
    app.OnAppAbout();
    const auto asked = dialogs.Asked();
    // Without this count the test would pass even if the dialog never came up, as the expectations
    // inside the handler would not run.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].id, CDlgAbout::kId);
}

TEST_F(AppOstrelTest, TheMicroscopeCheckOffersAStandWhoseStartFailedAndKeepsTheAnswer) {
    CAppOstrel app;
    // The cleanup sits in a destructor so that it also runs when a failed ASSERT leaves the test
    // early. Declared after the application, it runs while that still exists.
    struct SRoot {
        ~SRoot() {
            DeleteHardwareObjects();
            CModelApplication::Disconnect();
        }
        CModelApplication& root = *CModelApplication::GetInstance();
    } held;
    CModelApplication& root = held.root;
    CModelMicroscope& microscope = *root.GetHardware()->GetMicroscope();
    platform::testing::DialogRecorder dialogs;

    // Without a stand the microscope is absent, and nobody is asked.
    microscope.Initialize();
    CAppOstrel::CheckMicroscope(root);
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_FALSE(root.IsMicroscopeUsable());

    // A stand without its driver fails to start: the operator sees why, and a confirmation makes it
    // usable although it is not up.
    CDevice* stand = GetDeviceTreeContainer()->AddDevice(nullptr, CDeviceOwner(new CMicroscopeStand));
    GetDeviceTreeContainer()->SetActivated(stand, true);
    // The order matters: the refused round comes last and leaves the stand unusable, so the final
    // check below has a false to turn into true.
    for (const bool confirmed : {true, false}) {
        if (confirmed)
            dialogs.AnswerRecord({});
        // Started anew in each round, since the check of the round before has used up the error.
        microscope.Initialize();
        CLErrorPtr error;
        // Read with false, the error stays in place for CheckMicroscope to find.
        microscope.GetLastError(error, false);
        ASSERT_TRUE(error.GetMessage());
        // 0 in the first round and 1 in the second, which makes the 2 expected at the end.
        const size_t before = dialogs.Asked().size();
        CAppOstrel::CheckMicroscope(root);
        const auto asked = dialogs.Asked();
        ASSERT_EQ(asked.size(), before + 1) << confirmed;
        EXPECT_EQ(asked.back().id, CAppOstrel::kMicroscopeErrorDialogId);
        EXPECT_EQ(asked.back().record.at(CAppOstrel::kMicroscopeErrorTextItem), error->GetText().Str());
        EXPECT_EQ(root.IsMicroscopeUsable(), confirmed);
    }

    // The check takes the error: asked again, it finds none and counts the stand usable.
    CAppOstrel::CheckMicroscope(root);
    EXPECT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_TRUE(root.IsMicroscopeUsable());
}

TEST_F(AppOstrelTest, TheMainWindowFirstShowsAsTheSavedWorkspaceLeftIt) {
    platform::testing::MessageBoxRecorder boxes;
    const fs::path folder = Root() / "profiles";
    fs::create_directories(folder);
    auto in = [&folder](const char* name) { return CString::FromUtf8((folder / name).string()); };
    const SProfilePaths paths{in("Personal.PRO"), in("LastExit.PRO"), in("Company.PRO"), in("Basic.PRO"),
                              in("Fallback.PRO")};
    struct Case {
        Qt::WindowState saved;
        Qt::WindowState shown;
    };
    // The rounds share one personal profile, so the last also shows that saving a normal window
    // replaces the maximised state saved before it.
    for (const Case& c :
         {Case{Qt::WindowMinimized, Qt::WindowMinimized}, Case{Qt::WindowMaximized, Qt::WindowMaximized},
          Case{Qt::WindowNoState, Qt::WindowNoState}}) {
        {
            // Shown, as a person leaves it: a window kept as maximised fills its screen.
            CFrameMain writer(paths);
            writer.show();
            writer.setWindowState(c.saved);
            QCoreApplication::processEvents();
            writer.GetLoadSaveHandling()->SaveProfile(paths.personal);
        }
        // The writer is gone by now: its state can reach this frame only through the saved
        // profile.
        CFrameMain frame(paths);
        ASSERT_TRUE(frame.Create());
        CAppOstrel::ShowInSavedState(frame);
        // The mask drops other bits, such as the active one: active and maximised together compare
        // as maximised, and a normal window gives 0.
        EXPECT_EQ(frame.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), c.shown) << int(c.saved);
        EXPECT_TRUE(frame.isVisible());
        frame.OnClose();
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(AppOstrelTest, TheApplicationMakesTheBusAndTakesItDownAgain) {
    {
        // The inner scope ends the application before the last expectation looks for the bus.
        CAppOstrel app;
        EXPECT_NE(CLSubscriptionRouter::GetInstance(), nullptr);
    }
    EXPECT_EQ(CLSubscriptionRouter::GetInstance(), nullptr);
}

TEST_F(AppOstrelTest, TheProcessingManagersLiveFromStartToExit) {
    // Asks for the instances anew at each call, as pointers kept from before the exit would not
    // turn null.
    const auto managers = [] {
        return std::vector<const void*>{CApp_ImageManager::GetInstance(), GetQuantificationManager(),
                                        CApp_TableManager::GetInstance(),
                                        CApp_ExperimentActionManager::GetInstance(),
                                        CApp_VirtualScannerSettingListManager::GetInstance()};
    };
    ASSERT_TRUE(CAppOstrel::InitImageProcessingManagers());
    for (const void* manager : managers())
        EXPECT_NE(manager, nullptr);
    CAppOstrel::ExitImageProcessingManagers();
    for (const void* manager : managers())
        EXPECT_EQ(manager, nullptr);
}

} // namespace
