#pragma once
// The real program on a display server of the test's own, operated through its windows as a person
// does, with a picture of each step among the build's artifacts.

#include "shell/app/tests/QuorvelProgram.h"
#include "shell/app/tests/UiDriverClient.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quorvel_testing {

// Keeps a picture of the window as <name>.png among the build's artifacts.
inline void Picture(UiDriverClient& driver, const std::string& windowClass, const std::string& title,
                    const std::string& name) {
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    EXPECT_TRUE(driver.Screenshot(windowClass, title, (folder / (name + ".png")).string())) << name;
}

// A click at the point given as fractions of the part of the widget in sight, as a person clicks what he
// sees of a window that reaches out of the document area; false when none of it is in sight.
inline bool ClickInSight(UiDriverClient& driver, const std::string& windowClass, const std::string& title,
                         const std::string& widget, double x, double y, const std::string& button = "left") {
    const std::optional<WidgetPlace> place = driver.Place(windowClass, title, widget);
    if (!place || place->shown.Empty())
        return false;
    const auto whole = [](int start, int length, int shownStart, int shownLength, double fraction) {
        return length > 1 ? (shownStart - start + fraction * (shownLength - 1)) / (length - 1) : 0.0;
    };
    const WidgetPlace::Box &all = place->whole, &shown = place->shown;
    return bool(driver.ClickAt(windowClass, title, widget, whole(all.x, all.width, shown.x, shown.width, x),
                               whole(all.y, all.height, shown.y, shown.height, y), button));
}

// Answers the program's message box once it asks what the text names.
inline bool AnswerBox(UiDriverClient& driver, const std::string& asked, const std::string& button) {
    const auto asks = [&] {
        const DriverAnswer label = driver.Text("QMessageBox", "Quorvel", "#qt_msgbox_label");
        return label.ok && label.Field(0).find(asked) != std::string::npos;
    };
    return Eventually(asks) && driver.Click("QMessageBox", "Quorvel", "QPushButton:" + button);
}

// Passes the first start as a person does: lets the stand initialise its stage (the simulated stand is
// a manual one, which it warns of), answers that no personal profile exists yet and waits for the main
// window.
inline bool PassFirstStart(UiDriverClient& driver) {
    return AnswerBox(driver, "Initialize Stage:", "Yes") && AnswerBox(driver, "manual microscope", "OK") &&
           driver.Wait("QDialog", "Profile loading error") &&
           driver.Click("QDialog", "Profile loading error", "QPushButton:OK") &&
           driver.Wait("QMainWindow", "Quorvel");
}

class QuorvelDesktopTest : public QuorvelLaunchTest {
protected:
    void SetUp() override {
        QuorvelLaunchTest::SetUp();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    void TearDown() override {
        unsetenv("DISPLAY");
        QuorvelLaunchTest::TearDown();
    }
    // The empty folder the program starts in; nothing may appear there.
    fs::path Current() const { return Root() / "current"; }
    // The program, operated through the driver, started in the empty current folder and past its first
    // start, with the experiment the start opens.
    std::unique_ptr<Program> StartWithAnExperiment(const std::string& name) {
        InstallStore();
        fs::create_directories(Current());
        auto program = std::make_unique<Program>(
            name, Root(), std::vector<std::string>{},
            Surroundings{.currentFolder = Current(), .errors = {}, .recorded = false, .driver = &m_driver});
        EXPECT_TRUE(PassFirstStart(m_driver));
        return program;
    }

    UiDriverClient m_driver;
};

} // namespace quorvel_testing
