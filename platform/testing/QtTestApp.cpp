#include "platform/testing/QtTestApp.h"

#include "platform/OpenGLDriver.h"
#include "platform/testing/PrivateDisplay.h"

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace platform::testing {
namespace {

// The application, and the display server it draws on when a test draws through OpenGL. Destroyed when
// the tests end, before the exit handlers (Qt's own statics go with the application), the application
// before its display.
class Owner : public ::testing::Environment {
public:
    explicit Owner(std::unique_ptr<PrivateDisplay> display) : m_display(std::move(display)) {
        static int argc = 1;
        static char* argv[] = {program_invocation_short_name, nullptr};
        m_application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override {
        m_application.reset();
        m_display.reset();
    }

private:
    std::unique_ptr<PrivateDisplay> m_display;
    std::unique_ptr<QApplication> m_application;
};

// The display server started for the application that is yet to be made.
std::unique_ptr<PrivateDisplay>& PendingDisplay() {
    static std::unique_ptr<PrivateDisplay> display;
    return display;
}

void EnsureApplication() {
    if (QCoreApplication::instance())
        return;
    // The test environment may not reach the program (ctest keeps only the first of a list of variables).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::AddGlobalTestEnvironment(new Owner(std::move(PendingDisplay())));
}

// Empty when a context of the application's platform can draw; otherwise why not.
std::string OpenGLProblem() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create())
        return "no OpenGL context can be made on the display server";
    if (!context.makeCurrent(&surface))
        return "the OpenGL context cannot be made current on the display server";
    platform::KeepOpenGLDriverLoaded();
    context.doneCurrent();
    return {};
}

// Starts the display before the first test of a run of several, outside every test's folders, so that
// it serves them all.
class OpenGLDisplayForTheRun : public ::testing::Environment {
public:
    // Where the display cannot start, the application is made offscreen and the OpenGL tests fail.
    void SetUp() override {
        if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1)
            static_cast<void>(StartOpenGLDisplay());
    }
};

} // namespace

bool DeclareOpenGLTests() {
    static const bool declared = [] {
        ::testing::AddGlobalTestEnvironment(new OpenGLDisplayForTheRun);
        return true;
    }();
    return declared;
}

void EnsureGuiApplication() {
    EnsureApplication();
}

void EnsureWidgetsApplication() {
    EnsureApplication();
}

std::string StartOpenGLDisplay() {
    if (QCoreApplication::instance() || PendingDisplay())
        return {};
    auto display = std::make_unique<PrivateDisplay>();
    if (display->Name().empty())
        return "no display server for OpenGL: " + display->Problem();
    qputenv("DISPLAY", display->Name().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    PendingDisplay() = std::move(display);
    return {};
}

std::string EnsureOpenGLApplication() {
    if (std::string problem = StartOpenGLDisplay(); !problem.empty())
        return problem;
    EnsureApplication();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return "the application of this test program was made on the " +
               QGuiApplication::platformName().toStdString() +
               " platform before this test; OpenGL tests run in a program of their own (as ctest runs each "
               "test), or first";
    static const std::string problem = OpenGLProblem();
    return problem;
}

} // namespace platform::testing
