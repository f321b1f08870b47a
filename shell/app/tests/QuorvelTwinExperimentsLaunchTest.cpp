// Two experiments of the same file name from different folders, open side by side in the real program
// on a display server of the test's own, operated through its menus, file dialog and experiment tree.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kFileName = "twin.xvk";
constexpr const char* kQuestion = "Quorvel - Question";

// The number of experiments the running program holds open; -1 without the program.
LONG OpenExperimentCount() {
    const Object root = CreateRoot();
    if (root.get() == nullptr)
        return -1;
    const Object experiments = root[u"Experiments"];
    return experiments.get() != nullptr ? GetProperty(experiments.get(), u"Count").result.lVal : -1;
}

class QuorvelTwinExperimentsLaunchTest : public QuorvelDesktopTest {
protected:
    // The experiment tree's entries that start with the text (their labels add the size).
    std::vector<std::string> TreeEntries(const std::string& start) {
        std::vector<std::string> entries;
        for (const std::string& shown : m_driver.Text(kMain, kTitle, kTree).fields)
            if (shown.rfind(start, 0) == 0)
                entries.push_back(shown);
        return entries;
    }
    void OpenThroughTheFileMenu(const fs::path& file) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
        ASSERT_TRUE(m_driver.Wait("QFileDialog", "Open"));
        ASSERT_TRUE(m_driver.Type(file.string()));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Open"));
    }
    // A single scan saved as twin.xvk in a folder of its own, closed, and its folder copied elsewhere as a
    // person copies it; then both opened through File > Open, the copy last, each changed by a scan of its
    // own after its opening where asked.
    void OpenTwins(bool changeEach = false) {
        m_program = StartWithAnExperimentOn(m_display, "twins");
        ASSERT_TRUE(m_program);
        fs::create_directories(First().parent_path().parent_path());
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
        ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
        ASSERT_TRUE(m_driver.Type(First().parent_path().string()));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
        ASSERT_TRUE(Eventually([&] { return fs::exists(First()); }));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
        ASSERT_TRUE(Eventually([&] { return TreeEntries("Image001").empty(); }));
        fs::create_directories(Second().parent_path().parent_path());
        fs::copy(First().parent_path(), Second().parent_path(), fs::copy_options::recursive);
        ASSERT_NO_FATAL_FAILURE(OpenThroughTheFileMenu(First()));
        ASSERT_TRUE(Eventually([&] { return TreeEntries("Image001").size() == 1; }, 60s));
        if (changeEach) {
            ASSERT_NO_FATAL_FAILURE(ScanIntoTheActiveExperiment());
        }
        ASSERT_NO_FATAL_FAILURE(OpenThroughTheFileMenu(Second()));
        ASSERT_TRUE(Eventually([&] { return TreeEntries("Image001").size() == 2; }, 60s))
            << m_driver.Text(kMain, kTitle, kTree);
        if (changeEach) {
            ASSERT_NO_FATAL_FAILURE(ScanIntoTheActiveExperiment());
        }
        ASSERT_EQ(TreeEntries(kFileName).size(), 2u) << m_driver.Text(kMain, kTitle, kTree);
    }
    // A Single scan, which adds a second image to the experiment just opened, the active one.
    void ScanIntoTheActiveExperiment() {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        ASSERT_TRUE(Eventually([&] { return ImageCount() == 2 && ScannerState() == eScanIdle; }, 120s))
            << m_driver.Text(kMain, kTitle, kTree);
    }
    void TearDown() override {
        if (m_program && m_program->Running())
            EndDecliningToSave(m_driver, *m_program);
        m_program.reset();
        QuorvelDesktopTest::TearDown();
    }

    PrivateDisplay m_display{"1680x1050x24"};
    std::unique_ptr<Program> m_program;
    // The saved experiment and its copy in another folder.
    fs::path First() const { return Root() / "home" / "Scans" / "twin" / kFileName; }
    fs::path Second() const { return Root() / "home" / "Copy" / "twin" / kFileName; }
};

// File > Close of the experiment opened last takes its entry out of the tree and leaves the other one,
// whose images a click still shows.
TEST_F(QuorvelTwinExperimentsLaunchTest, ClosingOneOfTwoExperimentsOfOneFileNameTakesOnlyItsEntryAway) {
    ASSERT_NO_FATAL_FAILURE(OpenTwins());
    quorvel_testing::Picture(m_driver, kMain, kTitle, "twins-both-open");
    ASSERT_EQ(OpenExperimentCount(), 2);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return OpenExperimentCount() == 1; }, 60s));
    // The tree follows once the program is idle again.
    Eventually([&] { return TreeEntries(kFileName).size() == 1; }, 10s);
    quorvel_testing::Picture(m_driver, kMain, kTitle, "twins-one-closed");
    EXPECT_EQ(TreeEntries(kFileName).size(), 1u) << m_driver.Text(kMain, kTitle, kTree);
    // Each image entry left, the last one first: a stale entry lies below the live one.
    const std::vector<std::string> images = TreeEntries("Image001");
    EXPECT_EQ(images.size(), 1u) << m_driver.Text(kMain, kTitle, kTree);
    for (size_t n = images.size(); n > 0; --n)
        ASSERT_TRUE(
            m_driver.Click(kMain, kTitle, kTree + (":" + images[n - 1] + "[" + std::to_string(n) + "]")))
            << n;
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "twins-remaining-image"));
    EXPECT_TRUE(m_program->Running());
}

// Where the tree's labels and the windows' titles show only the file name, the mouse resting on an
// experiment's entry, on its window's entry of the Window menu, or on its window's title, tells the
// folder it lies in.
TEST_F(QuorvelTwinExperimentsLaunchTest, TheTreeTellsTwoExperimentsOfOneFileNameApartByTheirFolders) {
    ASSERT_NO_FATAL_FAILURE(OpenTwins());
    const std::vector<std::string> entries = TreeEntries(kFileName);
    for (size_t n = 0; n < entries.size(); ++n) {
        const std::string entry = kTree + (":" + entries[n] + "[" + std::to_string(n + 1) + "]");
        ASSERT_TRUE(m_driver.Hover(kMain, kTitle, entry)) << entry;
        const std::string said = TipShown(m_driver);
        quorvel_testing::Picture(m_driver, "QTipLabel", "", "twins-tip-" + std::to_string(n + 1));
        EXPECT_EQ(said, (n == 0 ? First() : Second()).string()) << entry;
        // Away from the tree, so that the next entry's tip is a tip of its own.
        ASSERT_TRUE(m_driver.Hover(kMain, kTitle, "QMenuBar"));
        ASSERT_TRUE(Eventually([&] { return !m_driver.Text("QTipLabel", "").ok; }, 10s));
    }
    std::vector<std::string> windowTips;
    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QMenuBar:Window"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        const std::string entry = ":Experiment: twin.xvk  (Image001)[" + std::to_string(n) + "]";
        ASSERT_TRUE(m_driver.Hover("QMenu", "", entry)) << m_driver.Text("QMenu", "");
        const std::string said = TipShown(m_driver);
        quorvel_testing::Picture(m_driver, "QMenu", "", "twins-window-menu-" + std::to_string(n));
        windowTips.push_back(said);
        ASSERT_TRUE(m_driver.Key({"Escape"}));
        ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
        ASSERT_TRUE(Eventually([&] { return !m_driver.Text("QTipLabel", "").ok; }, 10s));
    }
    // Each window brought in front from its entry of the Window menu: its title tells what that entry's
    // tip told.
    std::vector<std::string> titleTips;
    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QMenuBar:Window"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(
            m_driver.Click("QMenu", "", ":Experiment: twin.xvk  (Image001)[" + std::to_string(n) + "]"));
        ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
        std::string front;
        ASSERT_TRUE(Eventually([&] {
            for (const char* window : {"QMdiSubWindow[1]", "QMdiSubWindow[2]"})
                if (m_driver.Front(kMain, kTitle, window).Field(0) == "1")
                    front = window;
            return !front.empty();
        }));
        // The middle of its title bar.
        ASSERT_TRUE(m_driver.HoverAt(kMain, kTitle, front, 0.5, 0.02)) << front;
        titleTips.push_back(TipShown(m_driver));
        quorvel_testing::Picture(m_driver, kMain, kTitle, "twins-title-" + std::to_string(n));
        EXPECT_EQ(titleTips.back(), windowTips[size_t(n - 1)]) << front;
        ASSERT_TRUE(m_driver.Hover(kMain, kTitle, "QMenuBar"));
        ASSERT_TRUE(Eventually([&] { return !m_driver.Text("QTipLabel", "").ok; }, 10s));
    }
    std::vector<std::string> paths{First().string(), Second().string()};
    std::sort(paths.begin(), paths.end());
    for (std::vector<std::string>* tips : {&windowTips, &titleTips}) {
        std::sort(tips->begin(), tips->end());
        EXPECT_EQ(*tips, paths);
    }
}

// Both changed, File > Exit asks of each in turn: the question names each by its file's path, whole on one
// of the box's lines, so that a person tells which of the two it asks about. No to the first and Cancel to
// the second keep both open.
TEST_F(QuorvelTwinExperimentsLaunchTest, FileExitNamesEachOfTwoChangedExperimentsOfOneFileNameByItsPath) {
    ASSERT_NO_FATAL_FAILURE(OpenTwins(true));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    std::vector<std::string> named;
    for (const char* answer : {"No", "Cancel"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(m_driver.Wait("QDialog", kQuestion, 30s)) << m_driver.Windows();
        quorvel_testing::Picture(m_driver, "QDialog", kQuestion, std::string("twins-exit-asks-") + answer);
        const std::string message = m_driver.Text("QDialog", kQuestion).Field(1);
        EXPECT_NE(message.find("This document has changed."), std::string::npos) << message;
        named.push_back(message.substr(0, message.find_first_of(" \n")));
        const DriverAnswer painted = m_driver.Painted("QDialog", kQuestion);
        bool whole = false;
        for (size_t field = 0; field < painted.fields.size(); field += 5)
            whole = whole || painted.fields[field] == named.back();
        EXPECT_TRUE(whole) << named.back() << " is not a line of its own in " << painted;
        ASSERT_TRUE(m_driver.Click("QDialog", kQuestion, std::string("QPushButton:") + answer));
    }
    ASSERT_TRUE(m_driver.Gone("QDialog", kQuestion, 10s)) << m_driver.Windows();
    std::sort(named.begin(), named.end());
    std::vector<std::string> paths{First().string(), Second().string()};
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(named, paths);
    EXPECT_TRUE(m_program->Running());
    EXPECT_EQ(OpenExperimentCount(), 2);
}

} // namespace
