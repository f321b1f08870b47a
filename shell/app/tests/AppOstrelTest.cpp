#include "shell/app/AppOstrel.h"

#include "foundation/LPublisher.h"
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

} // namespace
