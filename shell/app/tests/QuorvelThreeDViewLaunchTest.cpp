// The real program on the simulated instrument, on a display server of the test's own: the image
// window's 3-D view of a z stack opened through its button as a person does, with nothing for the
// sanitizers to report.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kMain = "QMainWindow";
constexpr const char* kTitle = "Quorvel";
// The image window's button that shows its image as a 3-D graph while latched.
constexpr const char* kThreeDButton = "#command35058";

class QuorvelThreeDViewLaunchTest : public QuorvelDesktopTest {
protected:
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
    InstallStore();
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path errors = Root() / "errors.txt";
    // As large as the screen, as a person makes it, so that the image window shows all its strips.
    Program program("threed", Root(), {"-geometry", "1280x1000+0+0"},
                    {.currentFolder = {}, .errors = errors, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));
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

    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
    const std::string told = ReadText(errors);
    EXPECT_FALSE(HasFaultReport(told)) << told;
}

} // namespace
