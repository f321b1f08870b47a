// The real program on the simulated instrument, on a display server of the test's own: a macro recorded
// from the Macro menu around a single scan from the Acquire bar, then run again from the run dialog that
// Alt+F9 opens, takes a second image (Alt+F8 opens it too); the macro is kept in the user's folders. Alt+F10
// shows the help on the macro interface; without an opener of documents the editor key says what is missing.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include "platform/testing/FileText.h"

#include <QUrl>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kRecord = "Record Macro";
constexpr const char* kRun = "Run Macro";
constexpr const char* kSingleButton = "#command36400";

class QuorvelMacroLaunchTest : public QuorvelDesktopTest {
protected:
    void Picture(const std::string& windowClass, const std::string& title, const std::string& step) {
        quorvel_testing::Picture(m_driver, windowClass, title, "macro-" + step);
    }
    bool ScanEndedWithImages(LONG count) {
        return Eventually([&] { return ImageCount() == count && ScannerState() == eScanIdle; }, 120s);
    }
};

TEST_F(QuorvelMacroLaunchTest, AMacroRecordedAroundASingleScanRunsAgainFromTheRunDialogAndTakesASecondImage) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    const fs::path errors = Root() / "errors.txt";
    // The desktop's opener of documents: it notes what it was asked to open.
    const fs::path opened = Root() / "opened.txt";
    const fs::path desktop = Root() / "desktop";
    fs::create_directories(desktop);
    platform::testing::WriteFileText(desktop / "xdg-open",
                                     "#!/bin/sh\necho \"$1\" > '" + opened.string() + "'\n");
    fs::permissions(desktop / "xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (desktop.string() + ":" + path).c_str(), 1);
    Program program("macro", Root(), {},
                    {.currentFolder = current, .errors = errors, .recorded = false, .driver = &m_driver});
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(PassFirstStart(m_driver));
    // The first start opens one experiment, still without an image.
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 0; }));

    // The recording starts under a name of the operator's own.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Macro/Record a New Macro..."));
    ASSERT_TRUE(m_driver.Wait("QDialog", kRecord));
    ASSERT_TRUE(m_driver.Click("QDialog", kRecord, "@1290"));
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type("ScanOnce"));
    Picture("QDialog", kRecord, "1-record");
    ASSERT_TRUE(m_driver.Click("QDialog", kRecord, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", kRecord));

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSingleButton));
    ASSERT_TRUE(ScanEndedWithImages(1));
    Picture(kMain, kTitle, "2-recorded-scan");
    // The menu offers to stop only while it records.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Macro/Stop Recording"));

    // The editor opens the user's macro file, which holds the macro just recorded.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Macro/Visual Basic Editor"));
    ASSERT_TRUE(Eventually([&] { return fs::exists(opened); }, 30s));
    const fs::path userMacros = Root() / "home" / "Quorvel" / "Macros" / "User.MAC";
    const QString asked = QString::fromStdString(ReadText(opened)).trimmed();
    EXPECT_EQ((asked.startsWith("file:") ? QUrl(asked).toLocalFile() : asked).toStdString(),
              userMacros.string());
    EXPECT_NE(ReadText(userMacros).find("Sub ScanOnce()"), std::string::npos) << ReadText(userMacros);
    // The operator adds a macro in that editor and saves the file.
    platform::testing::WriteFileText(userMacros, ReadText(userMacros) + "Sub Edited()\r\nEnd Sub\r\n");

    // Alt+F9 opens the run dialog with both macros in the user's module; Run takes the second image.
    ASSERT_TRUE(m_driver.Key({"Alt+F9"}));
    ASSERT_TRUE(m_driver.Wait("QDialog", kRun));
    EXPECT_TRUE(m_driver.Click("QDialog", kRun, "QTreeWidget:Edited"));
    ASSERT_TRUE(m_driver.Click("QDialog", kRun, "QTreeWidget:ScanOnce"));
    Picture("QDialog", kRun, "3-run");
    ASSERT_TRUE(m_driver.Click("QDialog", kRun, "QPushButton:Run"));
    ASSERT_TRUE(m_driver.Gone("QDialog", kRun));
    ASSERT_TRUE(ScanEndedWithImages(2));
    Picture(kMain, kTitle, "4-replayed-scan");

    // Alt+F8 opens the same dialog; Close leaves the images as they are.
    ASSERT_TRUE(m_driver.Key({"Alt+F8"}));
    ASSERT_TRUE(m_driver.Wait("QDialog", kRun));
    ASSERT_TRUE(m_driver.Click("QDialog", kRun, "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", kRun));
    EXPECT_EQ(ImageCount(), 2);

    // Alt+F10: the contents of the macro interface's help.
    ASSERT_TRUE(m_driver.Key({"Alt+F10"}));
    ASSERT_TRUE(m_driver.Wait("QWidget", "Quorvel Help"));
    const DriverAnswer help = m_driver.Text("QWidget", "Quorvel Help", "QTextBrowser");
    EXPECT_NE(help.Field(0).find("Quorvel Macro Interface"), std::string::npos) << help;
    Picture("QWidget", "Quorvel Help", "5-interface-help");

    // The macro projects are saved as the program ends, the help still open; the recorded macro is in
    // the user's folders.
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    EXPECT_EQ(program.ExitCode(30s), 0) << ReadText(errors);
    std::string macros;
    for (const fs::directory_entry& file : fs::directory_iterator(Root() / "home" / "Quorvel" / "Macros"))
        macros += ReadText(file.path());
    EXPECT_NE(macros.find("Sub ScanOnce()"), std::string::npos) << macros;
    EXPECT_NE(macros.find("Scanner.StartSingleScan"), std::string::npos) << macros;
    EXPECT_NE(ReadText(userMacros).find("Sub Edited()"), std::string::npos) << ReadText(userMacros);
}

// Alt+F11 opens the user's macro file in the desktop's editor; where the desktop has no opener of
// documents, the program says that the file is there and what is missing.
TEST_F(QuorvelMacroLaunchTest, TheEditorKeyNamesTheMissingOpenerOfAMacroFileThatIsThere) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    // A desktop without programs of its own: no xdg-open.
    const fs::path desktop = Root() / "desktop";
    fs::create_directories(desktop);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", desktop.c_str(), 1);
    Program program("macro-editor", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(PassFirstStart(m_driver));
    ASSERT_TRUE(m_driver.Key({"Alt+F11"}));
    const char* box = "Quorvel - Error";
    ASSERT_TRUE(m_driver.Wait("QDialog", box));
    std::string said;
    for (const std::string& text : m_driver.Text("QDialog", box).fields)
        said += text + "\n";
    Picture("QDialog", box, "editor-without-opener");
    const fs::path userMacros = Root() / "home" / "Quorvel" / "Macros" / "User.MAC";
    EXPECT_TRUE(fs::is_regular_file(userMacros));
    EXPECT_NE(said.find(userMacros.string() + " is saved"), std::string::npos) << said;
    EXPECT_NE(said.find("xdg-open"), std::string::npos) << said;
    EXPECT_NE(said.find("is not installed"), std::string::npos) << said;
    ASSERT_TRUE(m_driver.Click("QDialog", box, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", box));
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(current));
}

} // namespace
