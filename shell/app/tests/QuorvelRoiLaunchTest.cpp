// The image window of the real program on the simulated instrument, on a display server of the test's
// own, operated through its buttons and the mouse alone: regions of interest drawn on a scanned image.
// The program's automation only reads what came of it.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kMain = "QMainWindow";
// The main window's title carries the active window's.
constexpr const char* kTitle = "Quorvel";
constexpr const char* kImage = "#ImageView";
constexpr LONG kHistogramSet = 10;

class QuorvelRoiLaunchTest : public QuorvelDesktopTest {
protected:
    void Picture(const std::string& step) {
        quorvel_testing::Picture(m_driver, kMain, kTitle, "roi-" + step);
    }
    // Presses the image window's button as a person does.
    void Press(UINT command) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command" + std::to_string(command))) << command;
    }
};

// The regions of the active image window's ROI set; -1 without an image window.
LONG RegionCount(LONG set) {
    const Object root = CreateRoot();
    const Object window = root.get() != nullptr ? root[u"ActiveImageWindow"] : Object(nullptr);
    const Object sets = window.get() != nullptr ? window[u"ROISets"] : Object(nullptr);
    if (sets.get() == nullptr)
        return -1;
    const Object item(GetProperty(sets.get(), u"Item", {COleVariant(set)}));
    const Object regions = item.get() != nullptr ? item[u"ROIs"] : Object(nullptr);
    return regions.get() != nullptr ? GetProperty(regions.get(), u"Count").result.lVal : -1;
}

TEST_F(QuorvelRoiLaunchTest, ARectangleAndAnEllipseAreDrawnWithTheImageWindowsButtonsAndTheMouse) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    Program program("roi", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }));
    // The image window fills the document area, so that its strips are in reach: a double click on
    // its caption.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "QMdiSubWindow", 0.8, 0.02, "double"));

    // The histogram's regions: the shape buttons draw them while the image window stays in front.
    Press(35060);
    Press(35062);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.1, 0.3, 0.3, 0.6));
    EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 1; }, 20s))
        << RegionCount(kHistogramSet);
    Picture("1-rectangle");
    Press(35063);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.3, 0.4, 0.45, 0.7));
    EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 2; }, 20s))
        << RegionCount(kHistogramSet);
    Picture("2-ellipse");
    // A second press releases the shape button: a drag then draws nothing.
    Press(35063);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.6, 0.3, 0.8, 0.6));
    EXPECT_EQ(RegionCount(kHistogramSet), 2);

    // Clear takes them away.
    Press(35065);
    EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }, 20s))
        << RegionCount(kHistogramSet);

    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(current));
}

} // namespace
