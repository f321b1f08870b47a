// The real program on the simulated instrument: its FCS unit puts the FCS wizard into the tree of
// operations, and the wizard opens in the main window from that leaf.

#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelProgram.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;

class QuorvelFcsLaunchTest : public QuorvelLaunchTest {
protected:
    void TearDown() override {
        unsetenv("VARNOK_TEST_OPEN_APPLICATION");
        unsetenv("VARNOK_TEST_APPLICATION_SCREENSHOT");
        QuorvelLaunchTest::TearDown();
    }
};

TEST_F(QuorvelFcsLaunchTest, TheSimulatedInstrumentsFcsUnitOffersTheWizardAndItOpensInTheMainWindow) {
    const fs::path picture = fs::path(QUORVEL_ARTIFACT_DIR) / "fcs-wizard-program.png";
    fs::create_directories(picture.parent_path());
    fs::remove(picture);
    setenv("VARNOK_TEST_OPEN_APPLICATION", "__FCS_PbDIM", 1);
    setenv("VARNOK_TEST_APPLICATION_SCREENSHOT", picture.c_str(), 1);
    InstallStore();
    Program program("fcs", Root(), {});
    ASSERT_TRUE(program.WaitUntilShown());
    // Pictured only once the wizard is the main window's current application.
    ASSERT_TRUE(Eventually([&] { return fs::exists(picture); }));
    {
        const Object root = CreateRoot();
        ASSERT_NE(root.get(), nullptr);
        const Object fcs(
            GetProperty(root[u"HardwareTree"].get(), u"Item", {COleVariant(L"FCS Device (Placeholder)")}));
        EXPECT_NE(fcs.get(), nullptr);
    }
    // Its parameter step asked for an image: the start's image window holds none yet.
    const std::vector<std::string> recorded = program.Recorded();
    EXPECT_TRUE(std::any_of(recorded.begin(), recorded.end(), [](const std::string& line) {
        return line.find("Please acquire an xy image before appling the Start button!") != std::string::npos;
    })) << ::testing::PrintToString(recorded);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
}

} // namespace
