// The real program on the simulated instrument, on a display server of the test's own, operated
// through its windows only; the program's log and automation only read what came of it.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

using QuorvelImageWindowLaunchTest = QuorvelDesktopTest;

TEST_F(QuorvelImageWindowLaunchTest, TheFirstStartLogsTheHardwareFileItLoadedAsLoaded) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    Program program("first-start", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));
    ASSERT_TRUE(Eventually([&] {
        return ReadText(Log()).find("The file was loaded: ") != std::string::npos;
    })) << ReadText(Log());
    const std::string log = ReadText(Log());
    EXPECT_NE(log.find("MACHINE.KZF"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error while loading"), std::string::npos) << log;
    EXPECT_EQ(log.find("\"|\""), std::string::npos) << "a placeholder left unfilled\n" << log;
    // Ended as the other launch tests end it: once its automation answers.
    ASSERT_TRUE(Eventually([] { return CreateRoot().get() != nullptr; }));
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
}

} // namespace
