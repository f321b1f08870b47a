#pragma once
// The one application object of a Qt test program, made on first use on the offscreen platform and
// destroyed when the tests end, and the hermetic fixtures that make it.

#include "platform/testing/HermeticTest.h"

namespace platform::testing {

// For tests that paint and for tests that make widgets: one QApplication serves both, whichever kind of
// test of the program runs first.
void EnsureGuiApplication();
void EnsureWidgetsApplication();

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

} // namespace platform::testing
