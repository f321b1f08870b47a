#include "shell/app/AppOstrel.h"

#include "automation/core/AppEnvironment.h"
#include "dialogs/DlgAbout.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/engine/ScanEngineMessages.h"

namespace {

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

TEST_F(AppOstrelTest, TheApplicationMakesTheBusAndTakesItDownAgain) {
    {
        CAppOstrel app;
        EXPECT_NE(CLSubscriptionRouter::GetInstance(), nullptr);
    }
    EXPECT_EQ(CLSubscriptionRouter::GetInstance(), nullptr);
}

} // namespace
