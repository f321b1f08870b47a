// The real program on the simulated instrument, on a display server of the test's own, ended the ways a
// desktop ends it: each end is clean, with nothing for the sanitizers to report.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelProgram.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

class QuorvelEndingTest : public QuorvelLaunchTest {
protected:
    void SetUp() override {
        QuorvelLaunchTest::SetUp();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    void TearDown() override {
        unsetenv("DISPLAY");
        QuorvelLaunchTest::TearDown();
    }
};

// What a sanitizer or the C library writes when it finds a fault.
bool HasReport(const std::string& errors) {
    for (const char* mark : {"Sanitizer", "runtime error:", "malloc_consolidate", "double free"})
        if (errors.find(mark) != std::string::npos)
            return true;
    return false;
}

struct Ending {
    const char* how;
    void (*end)(Program& program, PrivateDisplay& display);
    int exitCode;
};

TEST_F(QuorvelEndingTest, EndedAnyWayTheProgramTearsDownCleanly) {
    const Ending endings[] = {
        // The platform layer ends the process with exit(1) when its display goes.
        {"its display server stopped", [](Program&, PrivateDisplay& display) { display.Stop(); }, 1},
        {"SIGTERM", [](Program& program, PrivateDisplay&) { program.Terminate(); }, 0},
        {"the main window closed",
         [](Program&, PrivateDisplay& display) { EXPECT_GT(display.CloseWindowsTitled("Quorvel"), 0); }, 0},
    };
    InstallStore();
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.how);
        PrivateDisplay display;
        ASSERT_FALSE(display.Name().empty()) << display.Problem();
        setenv("DISPLAY", display.Name().c_str(), 1);
        const fs::path errors = Root() / "errors.txt";
        Program program("ending", Root(), {}, {.currentFolder = {}, .errors = errors});
        ASSERT_TRUE(program.WaitUntilShown());
        ending.end(program, display);
        EXPECT_EQ(program.ExitCode(), ending.exitCode);
        const std::string told = ReadText(errors);
        EXPECT_FALSE(HasReport(told)) << told;
        fs::remove(Root() / "ending.png");
    }
}

} // namespace
