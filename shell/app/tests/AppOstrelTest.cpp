#include "shell/app/AppOstrel.h"

#include "Applications/core/QuantificationManager.h"
#include "automation/core/AppEnvironment.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_ExperimentAction.h"
#include "automation/reports/App_QuantTable.h"
#include "dialogs/DlgAbout.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/frames/FrameMain.h"

#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanRecords.h"
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using AppOstrelTest = platform::testing::WidgetsTest;

TEST_F(AppOstrelTest, ATimingProblemOfASeriesIsToldWithItsCount) {
    platform::testing::MessageBoxRecorder boxes;
    CAppOstrel app;
    TM_SCN_TimingProblem problem(3);
    app.OnMessage(&problem);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"A Timing error occured 3 times. Series data is not equidistant.");
}

TEST_F(AppOstrelTest, TheAboutCommandShowsTheProductAndItsVersion) {
    platform::testing::DialogRecorder dialogs;
    CAppOstrel app;
    app.OnAppAbout();
    const auto asked = dialogs.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].id, CDlgAbout::kId);
    EXPECT_EQ(asked[0].record.at(CDlgAbout::kItemProduct), L"Quorvel Lite");
    EXPECT_EQ(asked[0].record.at(CDlgAbout::kItemVersion), L"Version: " + GetVersionText().Str());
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
    for (const Case& c :
         {Case{Qt::WindowMinimized, Qt::WindowMinimized}, Case{Qt::WindowMaximized, Qt::WindowMaximized},
          Case{Qt::WindowNoState, Qt::WindowNoState}}) {
        {
            CFrameMain writer(paths);
            writer.setWindowState(c.saved);
            writer.GetLoadSaveHandling()->SaveProfile(paths.personal);
        }
        CFrameMain frame(paths);
        ASSERT_TRUE(frame.Create());
        CAppOstrel::ShowInSavedState(frame);
        EXPECT_EQ(frame.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), c.shown) << int(c.saved);
        EXPECT_TRUE(frame.isVisible());
        frame.OnClose();
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(AppOstrelTest, TheApplicationMakesTheBusAndTakesItDownAgain) {
    {
        CAppOstrel app;
        EXPECT_NE(CLSubscriptionRouter::GetInstance(), nullptr);
    }
    EXPECT_EQ(CLSubscriptionRouter::GetInstance(), nullptr);
}

TEST_F(AppOstrelTest, TheProcessingManagersLiveFromStartToExit) {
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
