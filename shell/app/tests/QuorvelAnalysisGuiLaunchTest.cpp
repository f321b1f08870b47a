// The analysis windows of the real program on the simulated instrument, on a display server of the
// test's own, operated through its windows only: the workflow bar and the overview's branches.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kMain = "QMainWindow";
constexpr const char* kTitle = "Quorvel";

class QuorvelAnalysisGuiLaunchTest : public QuorvelDesktopTest {
protected:
    void Picture(const std::string& windowClass, const std::string& title, const std::string& step) {
        quorvel_testing::Picture(m_driver, windowClass, title, "analysis-" + step);
    }
};

// The wide workflow bar's modes, left to right.
const std::vector<std::string> kWideModes{"View", "Process", "Quantify", "Applications"};

TEST_F(QuorvelAnalysisGuiLaunchTest,
       EachModeOfTheWorkflowBarOpensItsBranchAndTheApplicationsOfferTheWizards) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    Program program("analysis", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));

    // The overview's lower pane: the branch of operations for the modes that have one, none (the
    // viewer's options) for the others. Each mode is clicked twice, from another mode and from itself.
    const auto branch = [&] {
        const DriverAnswer shown = m_driver.Text(kMain, kTitle, "#ApplicationTree");
        return shown.ok && !shown.fields.empty() ? shown.fields.front() : std::string("(none)");
    };
    // The mode the bar marks, as it names itself.
    const auto marked = [&] { return m_driver.Text(kMain, kTitle, "#WorkflowBar").Field(0); };
    // The start marks View and shows its options; a click on the marked mode keeps them.
    EXPECT_EQ(marked(), "View");
    EXPECT_EQ(branch(), "(none)");
    Picture(kMain, kTitle, "0-start");
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 0.5 / 4, 0.5));
    EXPECT_EQ(marked(), "View");
    EXPECT_EQ(branch(), "(none)");
    for (int pass = 0; pass < 2; ++pass)
        for (size_t mode = 0; mode < kWideModes.size(); ++mode) {
            SCOPED_TRACE(kWideModes[mode]);
            ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (double(mode) + 0.5) / 4, 0.5));
            const std::string expected = mode == 0 ? "(none)" : kWideModes[mode];
            EXPECT_TRUE(Eventually([&] { return branch() == expected; }, 10s)) << branch();
            EXPECT_EQ(marked(), kWideModes[mode]);
            if (pass == 0)
                Picture(kMain, kTitle, std::to_string(mode) + "-" + kWideModes[mode]);
        }

    // The applications' branch opened in the overview offers the wizards by their names.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Applications"));
    ASSERT_TRUE(m_driver.Key({"Right"}));
    std::vector<std::string> offered;
    ASSERT_TRUE(Eventually(
        [&] {
            offered = m_driver.Text(kMain, kTitle, "#ApplicationTree").fields;
            return offered.size() > 1;
        },
        10s));
    for (const char* wizard : {"FRAP", "FRET by Acceptor Bleaching", "Physiology"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), wizard), offered.end()) << wizard;
    for (const std::string& name : offered)
        EXPECT_NE(name.rfind("__", 0), 0u) << name;
    Picture(kMain, kTitle, "4-applications");
    // The bleaching wizard opens at its set-up of the series; the program then ends with it open.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:FRAP"));
    EXPECT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Prebleach").ok; }, 20s));
    Picture(kMain, kTitle, "5-frap");

    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(current));
}

} // namespace
