#pragma once
// The one application object of a Qt test program, made on first use on the offscreen platform (or,
// for tests that draw through OpenGL, on a display server of the program's own) and destroyed when the
// tests end, and the hermetic fixtures that make it.

#include "platform/testing/HermeticTest.h"

#include <string>

namespace platform::testing {

// For tests that paint and for tests that make widgets: one QApplication serves both, whichever kind of
// test of the program runs first.
void EnsureGuiApplication();
void EnsureWidgetsApplication();
// For tests that draw through OpenGL: a private Xvfb whose software renderer draws, for the application
// to be made on the X platform, and ended with it. Started before the hermetic fixture sets its
// folders, so that the server outlives the test and the application is made in the test's folders.
// Empty when it runs or the application is made already; otherwise the reason.
std::string StartOpenGLDisplay();
// The application on that display (made when there is none yet). Empty when OpenGL draws; otherwise the
// reason, for the test to fail with.
std::string EnsureOpenGLApplication();
// Declares that the program has tests that draw through OpenGL: when it runs more than one test, the
// display is started before the first, so that the one application is made on it whichever test comes
// first. True, for a static initialiser.
bool DeclareOpenGLTests();

class GuiTest : public HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        EnsureGuiApplication();
    }
};

class WidgetsTest : public HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        EnsureWidgetsApplication();
    }
};

// A fixture for tests that draw through OpenGL, over any hermetic fixture: the test fails with the
// reason when OpenGL cannot draw.
template <class Base> class TOpenGLTest : public Base {
protected:
    using Base::Base;
    void SetUp() override {
        static_cast<void>(s_declared);
        const std::string noDisplay = StartOpenGLDisplay();
        Base::SetUp();
        ASSERT_TRUE(noDisplay.empty()) << noDisplay;
        const std::string problem = EnsureOpenGLApplication();
        ASSERT_TRUE(problem.empty()) << problem;
    }

private:
    // Made before the tests run, as the fixture is used.
    static inline const bool s_declared = DeclareOpenGLTests();
};

} // namespace platform::testing
