// The real program on the simulated instrument, on a display server of the test's own: the image
// window's 3-D view of a z stack opened through its button as a person does, with nothing for the
// sanitizers to report. On the windows off the screen, which lack OpenGL, the button says so.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

// The image window's button that shows its image as a 3-D graph while latched.
constexpr const char* kThreeDButton = "#command35058";
constexpr const char* kThreeDPane = "QOpenGLWidget";
// The strip's buttons that make a drag over the 3-D view turn or shift it.
constexpr const char* kRotateButton = "#command35016";
constexpr const char* kMoveButton = "#command35083";
// The free projection's Rotation tab: its 3-D preview and its field of the angle about x.
constexpr const char* kPreview = "@5";
constexpr const char* kXAngle = "@1444";
// The tool bar's button that starts a single scan.
constexpr const char* kSingleScanButton = "#command36400";

class QuorvelThreeDViewLaunchTest : public QuorvelDesktopTest {
protected:
    void TearDown() override {
        // The display goes before the test's end looks for programs it left running.
        m_display.reset();
        QuorvelDesktopTest::TearDown();
    }
    // The main window as the person sees it now.
    QImage Shown() {
        const fs::path picture = Root() / "shown.png";
        fs::remove(picture);
        EXPECT_TRUE(m_driver.Screenshot(kMain, kTitle, picture.string()));
        return QImage(QString::fromStdString(picture.string()));
    }
    // The picture once it differs from the one before and holds still; null when it does not.
    QImage ChangedFrom(const QImage& before) {
        QImage last;
        const bool settled = Eventually(
            [&] {
                QImage now = Shown();
                const bool still = now != before && now == last;
                last = std::move(now);
                return still;
            },
            60s);
        return settled ? last : QImage();
    }
    // How many OpenGL panes the main window holds now.
    long OpenGLPanes() {
        const DriverAnswer widgets = m_driver.Widgets(kMain, kTitle);
        return std::count(widgets.fields.begin(), widgets.fields.end(), "QOpenGLWidget");
    }
    // What a screen reader tells of the first 3-D pane: how the view is turned.
    std::string TurnOfView() { return m_driver.Text(kMain, kTitle, kThreeDPane).Field(0); }
    // The program on a display of the test's own, as large as the screen, as a person makes it, so that
    // the image window shows all its strips.
    std::unique_ptr<Program> Start(const std::string& name) {
        InstallStore();
        m_display = std::make_unique<PrivateDisplay>();
        if (m_display->Name().empty()) {
            ADD_FAILURE() << m_display->Problem();
            return nullptr;
        }
        setenv("DISPLAY", m_display->Name().c_str(), 1);
        auto program = std::make_unique<Program>(
            name, Root(), std::vector<std::string>{"-geometry", "1280x1000+0+0"},
            Surroundings{.currentFolder = {}, .errors = Errors(), .recorded = false, .driver = &m_driver});
        if (!PassFirstStart(m_driver))
            return nullptr;
        return program;
    }
    fs::path Errors() const { return Root() / "errors.txt"; }
    // Ends the program as a person does and checks that the sanitizers had nothing to report.
    void End(Program& program) {
        EXPECT_EQ(CloseActiveExperiment(), S_OK);
        program.Terminate();
        EXPECT_EQ(program.ExitCode(), 0);
        const std::string told = ReadText(Errors());
        EXPECT_FALSE(HasFaultReport(told)) << told;
    }

    std::unique_ptr<PrivateDisplay> m_display;
};

// A z stack scanned on the simulated instrument, shown in the active image window.
void ScanStack() {
    const Object root = CreateRoot();
    ASSERT_NE(root.get(), nullptr);
    ASSERT_EQ(CallByName(root[u"Experiments"].get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
    const Object scanner = root[u"Scanner"];
    ASSERT_EQ(PutProperty(scanner.get(), u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
    ASSERT_EQ(PutProperty(scanner.get(), u"Sections", COleVariant(LONG(3))).hr, S_OK);
    const Outcome scanned =
        CallByName(scanner.get(), u"StartSeriesScan", DISPATCH_METHOD, {COleVariant(LONG(-1))});
    ASSERT_EQ(scanned.hr, S_OK) << Narrow(scanned.description);
}

// Opened and closed ten times, the view leaves nothing for the sanitizers; the OpenGL driver's leaks
// are named for their suppression.
TEST_F(QuorvelThreeDViewLaunchTest, TheThreeDViewOfAStackOpensFromItsButtonAndTheProgramEndsCleanly) {
    const std::unique_ptr<Program> program = Start("threed");
    ASSERT_NE(program, nullptr);
    ScanStack();
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Enabled(kMain, kTitle, kThreeDButton)); }));
    // The stack's planes, once their picture holds still.
    const QImage flat = ChangedFrom(QImage());
    ASSERT_FALSE(flat.isNull());
    Picture(m_driver, kMain, kTitle, "threed-1-stack");

    // Each click on the button opens the 3-D view or goes back to the planes, ten times over.
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kThreeDButton));
        ASSERT_FALSE(ChangedFrom(flat).isNull());
        // The stack as a surface over each channel's plane, drawn through OpenGL.
        EXPECT_EQ(OpenGLPanes(), 2) << m_driver.Widgets(kMain, kTitle);
        if (round == 1)
            Picture(m_driver, kMain, kTitle, "threed-2-surface");
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kThreeDButton));
        ASSERT_TRUE(Eventually([&] { return OpenGLPanes() == 0; }, 60s)) << m_driver.Widgets(kMain, kTitle);
    }
    Picture(m_driver, kMain, kTitle, "threed-3-planes");
    End(*program);
}

// A drag over the surface turns it half a degree a pixel, vertical motion about x, horizontal about y;
// with the strip's "Move" latched a drag shifts it instead and leaves the angles.
TEST_F(QuorvelThreeDViewLaunchTest, ADragOverTheThreeDViewTurnsItOrShiftsIt) {
    const std::unique_ptr<Program> program = Start("threed-turn");
    ASSERT_NE(program, nullptr);
    ScanStack();
    // A person turns the finished stack and clicks the pane first: each new plane drawn makes its pane the
    // current one, and a press on a pane that is not current only makes it current.
    ASSERT_TRUE(Eventually([] { return ScannerState() == eScanIdle; }, 120s));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Enabled(kMain, kTitle, kThreeDButton)); }));
    const QImage flat = ChangedFrom(QImage());
    ASSERT_FALSE(flat.isNull());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kThreeDButton));
    const QImage surface = ChangedFrom(flat);
    ASSERT_FALSE(surface.isNull());
    const std::string upright = "3-D view turned 20, -30, 0 degrees";
    ASSERT_TRUE(Eventually([&] { return TurnOfView() == upright; })) << TurnOfView();
    EXPECT_EQ(m_driver.Text(kMain, kTitle, kRotateButton).Field(0), "Rot");

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kThreeDPane));
    EXPECT_EQ(TurnOfView(), upright);

    // Down and to the right: both angles grow.
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kThreeDPane, 0.3, 0.4, 0.63, 0.6));
    ASSERT_TRUE(Eventually([&] { return TurnOfView() != upright; })) << TurnOfView();
    const std::string turned = TurnOfView();
    int x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(turned.c_str(), "3-D view turned %d, %d, %d degrees", &x, &y, &z), 3) << turned;
    EXPECT_GT(x, 20);
    EXPECT_GT(y, -30);
    EXPECT_EQ(z, 0);
    const QImage afterTurn = ChangedFrom(surface);
    ASSERT_FALSE(afterTurn.isNull());
    Picture(m_driver, kMain, kTitle, "threed-4-turned");

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kMoveButton));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kThreeDPane, 0.5, 0.5, 0.3, 0.5));
    EXPECT_FALSE(ChangedFrom(afterTurn).isNull());
    EXPECT_EQ(TurnOfView(), turned);
    Picture(m_driver, kMain, kTitle, "threed-5-shifted");
    End(*program);
}

// A new scan into the window shows its planes again: the 3-D view belongs to the image it was opened on.
TEST_F(QuorvelThreeDViewLaunchTest, ANewScanLeavesTheThreeDView) {
    const std::unique_ptr<Program> program = Start("threed-rescan");
    ASSERT_NE(program, nullptr);
    ScanStack();
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Enabled(kMain, kTitle, kThreeDButton)); }));
    const QImage flat = ChangedFrom(QImage());
    ASSERT_FALSE(flat.isNull());
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kThreeDButton));
        ASSERT_TRUE(Eventually([&] { return OpenGLPanes() == 2; }, 60s)) << m_driver.Widgets(kMain, kTitle);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSingleScanButton));
        ASSERT_TRUE(Eventually([&] { return OpenGLPanes() == 0; }, 60s)) << m_driver.Widgets(kMain, kTitle);
        // The next round begins on the finished scan, as a person waits for it.
        ASSERT_TRUE(Eventually([] { return ScannerState() == eScanIdle; }, 120s));
        ASSERT_TRUE(Eventually([&] { return bool(m_driver.Enabled(kMain, kTitle, kThreeDButton)); }));
    }
    Picture(m_driver, kMain, kTitle, "threed-6-new-scan");
    End(*program);
}

// The free projection's Rotation tab: its small 3-D preview of the stack follows a typed angle and a drag
// in it turns the angles the tab's fields show.
TEST_F(QuorvelThreeDViewLaunchTest, TheFreeProjectionsPreviewFollowsItsAnglesAndTurnsWithADrag) {
    const std::unique_ptr<Program> program = Start("threed-projection");
    ASSERT_NE(program, nullptr);
    ScanStack();
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Enabled(kMain, kTitle, kThreeDButton)); }));
    // The overview's branch of tools, down to the projection.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 1.5 / 4, 0.5));
    const auto open = [&](const std::string& entry) {
        const std::string item = "QTreeWidget:" + entry;
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, item).ok; })) << entry;
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, item)) << entry;
        ASSERT_TRUE(m_driver.Key({"Right"}));
    };
    for (const char* entry : {"Process", "Visualisation", "Projections"})
        ASSERT_NO_FATAL_FAILURE(open(entry));
    // The chooser's thumbnails of the projections, the simulated light's among them, once they are drawn.
    ASSERT_FALSE(ChangedFrom(QImage()).isNull());
    Picture(m_driver, kMain, kTitle, "threed-7-projection-thumbnails");
    ASSERT_NO_FATAL_FAILURE(open("Maximum Projection"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, kPreview).ok; })) << "preview";
    const QImage opened = ChangedFrom(QImage());
    ASSERT_FALSE(opened.isNull());
    Picture(m_driver, kMain, kTitle, "threed-8-projection");

    // An angle typed into its field turns the preview at once.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kXAngle));
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type("40"));
    ASSERT_TRUE(m_driver.Key({"Tab"}));
    const QImage typed = ChangedFrom(opened);
    EXPECT_FALSE(typed.isNull());
    Picture(m_driver, kMain, kTitle, "threed-9-projection-typed");

    // A drag down the preview turns it further about x, the field showing the new angle.
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kPreview, 0.5, 0.2, 0.5, 0.8));
    const auto xAngle = [&] { return std::atof(m_driver.Text(kMain, kTitle, kXAngle).Field(0).c_str()); };
    EXPECT_TRUE(Eventually([&] { return xAngle() > 40.0; })) << m_driver.Text(kMain, kTitle, kXAngle);
    EXPECT_FALSE(ChangedFrom(typed).isNull());
    Picture(m_driver, kMain, kTitle, "threed-10-projection-dragged");
    End(*program);
}

// The program on the windows off the screen, which offer no OpenGL: the 3-D view's button tells the person
// that the view needs it and leaves the stack's planes, and the program goes on answering.
class QuorvelThreeDViewWithoutOpenGLLaunchTest : public QuorvelLaunchTest {
protected:
    // The entries of the experiment overview.
    std::vector<std::string> Overview() { return m_driver.Text(kMain, kTitle, "QTreeWidget").fields; }

    UiDriverClient m_driver;
};

LONG RenderingMethodShown() {
    const Object root = CreateRoot();
    const Object window = root.get() != nullptr ? root[u"ActiveImageWindow"] : Object(nullptr);
    return window.get() != nullptr ? GetProperty(window.get(), u"RenderingMethod").result.lVal : -1;
}

TEST_F(QuorvelThreeDViewWithoutOpenGLLaunchTest, TheThreeDButtonSaysThatTheViewNeedsOpenGLAndKeepsThePlanes) {
    InstallStore();
    Program program("threed-nogl", Root(), {},
                    {.currentFolder = {}, .errors = {}, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));
    ASSERT_NO_FATAL_FAILURE(ScanStack());
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Enabled(kMain, kTitle, kThreeDButton)); }));
    ASSERT_TRUE(Eventually([] { return ScannerState() == eScanIdle; }, 120s));
    // The image window fills the document area, so that its strips are in reach.
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    constexpr LONG kPlanes = 1;
    ASSERT_EQ(RenderingMethodShown(), kPlanes);

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kThreeDButton));
    ASSERT_TRUE(AnswerBox(m_driver, "The 3-D view needs OpenGL", "OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", "Quorvel"));
    EXPECT_EQ(RenderingMethodShown(), kPlanes);
    const DriverAnswer widgets = m_driver.Widgets(kMain, kTitle);
    EXPECT_EQ(std::count(widgets.fields.begin(), widgets.fields.end(), "QOpenGLWidget"), 0) << widgets;
    Picture(m_driver, kMain, kTitle, "threed-nogl-planes");

    // The program answers: a new experiment comes into the overview.
    const std::vector<std::string> before = Overview();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    EXPECT_TRUE(Eventually([&] { return Overview().size() > before.size(); }))
        << ::testing::PrintToString(before);

    program.Terminate();
    while (m_driver.Wait("QDialog", "Quorvel - Question", std::chrono::seconds(10)))
        ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Question", "QPushButton:No"));
    EXPECT_EQ(program.ExitCode(), 0);
}

} // namespace
