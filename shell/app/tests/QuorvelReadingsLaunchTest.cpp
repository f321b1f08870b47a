// What the operator reads off the real program on the simulated instrument, on a display server of the
// test's own, operated through its windows: the angle of a rotation never set, the stage of a stand
// that was told to leave it alone, the Save entry and key of a new experiment, and the image's
// properties.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kMain = "QMainWindow";
constexpr const char* kTitle = "Quorvel";
constexpr const char* kTree = "QTreeWidget";
constexpr const char* kProperties = "Image Properties";

class QuorvelReadingsLaunchTest : public QuorvelDesktopTest {
protected:
    void Picture(const std::string& windowClass, const std::string& title, const std::string& step) {
        quorvel_testing::Picture(m_driver, windowClass, title, "readings-" + step);
    }
    // The Image Properties report of the experiment tree's entry whose text begins with the name.
    std::string PropertiesOf(const std::string& name) {
        std::string entry;
        for (const std::string& shown : m_driver.Text(kMain, kTitle, kTree).fields)
            if (shown.rfind(name, 0) == 0)
                entry = shown;
        if (entry.empty() || !m_driver.Click(kMain, kTitle, kTree + (":" + entry), "right") ||
            !m_driver.Wait("QMenu", "", 10s) || !m_driver.Click("QMenu", "", ":Properties") ||
            !m_driver.Wait("QDialog", kProperties))
            return {};
        const std::string report = m_driver.Text("QDialog", kProperties, "QTextBrowser").Field(0);
        Picture("QDialog", kProperties, name + "-properties");
        m_driver.Click("QDialog", kProperties, "QPushButton:Close");
        m_driver.Gone("QDialog", kProperties, 10s);
        return report;
    }
    PrivateDisplay m_display{"1680x1050x24"};
};

// The simulated rotator's steps miss 0 by a quarter step; the one it starts at stands for 0.
TEST_F(QuorvelReadingsLaunchTest, ARotationNeverSetReadsZeroInThePanelAndTheImage) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "rotation");
    ASSERT_TRUE(program);
    const char* rotation = "Scan Field Rotation";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan Field Rotation..."));
    ASSERT_TRUE(m_driver.Wait("QDialog", rotation));
    EXPECT_EQ(m_driver.Text("QDialog", rotation, "QLineEdit").Field(0), "0.0");
    Picture("QDialog", rotation, "rotation-at-start");
    ASSERT_TRUE(m_driver.Click("QDialog", rotation, "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", rotation));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    const std::string report = PropertiesOf("Image001");
    EXPECT_NE(report.find("Scan Field Rotation 0.00 \xC2\xB0"), std::string::npos) << report;
    EndDecliningToSave(m_driver, *program);
}

// Save stays greyed until the new experiment holds something to save, and Ctrl+S then does what the
// entry does: an experiment never saved asks for its name.
TEST_F(QuorvelReadingsLaunchTest, CtrlSSavesOnlyWhenTheSaveEntryDoes) {
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(m_display, "save-key");
    ASSERT_TRUE(program);
    const DriverAnswer greyed = m_driver.Menu(kMain, kTitle, "File/Save");
    ASSERT_FALSE(greyed);
    EXPECT_NE(greyed.error.find("disabled"), std::string::npos) << greyed;
    ASSERT_TRUE(m_driver.Key({"Ctrl+S"}));
    EXPECT_FALSE(m_driver.Wait("QFileDialog", "Save As", 5s));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_TRUE(m_driver.Key({"Ctrl+S"}));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
    Picture("QFileDialog", "Save As", "save-key");
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save"));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    EndDecliningToSave(m_driver, *program);
}

} // namespace
