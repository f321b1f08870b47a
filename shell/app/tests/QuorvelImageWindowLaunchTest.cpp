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

// On the display a person commonly has, the main window's document area is narrower and lower than the
// shipped image window.
TEST_F(QuorvelImageWindowLaunchTest, TheImageWindowShowsItsTitleAndLeftStripAndFilledInTheAreaEveryButton) {
    InstallStore();
    PrivateDisplay display("1280x1024x24");
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    Program program("window", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));
    const char *main = "QMainWindow", *title = "Quorvel", *scale = "#command35131";
    ASSERT_TRUE(m_driver.Menu(main, title, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(main, title, scale)); }));
    Picture(m_driver, main, title, "image-window-placed");
    const std::optional<WidgetPlace> window = m_driver.Place(main, title, "QMdiSubWindow");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->shown.x, window->whole.x) << "the window's left edge is out of sight";
    EXPECT_EQ(window->shown.y, window->whole.y) << "the window's title is out of sight";
    const std::optional<WidgetPlace> left = m_driver.Place(main, title, "#LeftButtons");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->shown.x, left->whole.x);
    EXPECT_EQ(left->shown.width, left->whole.width) << "part of the left strip's width is out of sight";

    // Filling the document area, the window shows both its strips whole, the bars that do not fit
    // one below or beside the other in a further column or row, and the mouse reaches the scale bar's
    // button.
    ASSERT_TRUE(ClickInSight(m_driver, main, title, "QMdiSubWindow", 0.5, 0.02, "double"));
    EXPECT_TRUE(Eventually([&] {
        for (const char* strip : {"#LeftButtons", "#BottomButtons"})
            if (const std::optional<WidgetPlace> place = m_driver.Place(main, title, strip);
                !place || !place->WhollyInSight())
                return false;
        return true;
    }));
    Picture(m_driver, main, title, "image-window-strips");
    // The left strip's buttons, then the bottom strip's.
    for (const UINT id :
         {35038, 35039, 35037, 35040, 35042, 35061, 35056, 35044, 35045, 35046, 35022, 35029, 35035,
          35008, 35079, 35058, 35089, 35052, 35051, 35088, 35050, 35049, 35062, 35063, 35064, 35095,
          35065, 35060, 35032, 35027, 35066, 35067, 35131, 35016, 35083, 35084}) {
        const std::optional<WidgetPlace> button =
            m_driver.Place(main, title, "#command" + std::to_string(id));
        EXPECT_TRUE(button && button->WhollyInSight()) << id;
    }
    ASSERT_TRUE(m_driver.Click(main, title, scale));
    ASSERT_TRUE(m_driver.Wait("QWidget", "Scalebar", 20s));
    ASSERT_TRUE(m_driver.Click("QWidget", "Scalebar", "@2402"));
    EXPECT_TRUE(m_driver.Gone("QWidget", "Scalebar", 20s));

    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(current));
}

} // namespace
