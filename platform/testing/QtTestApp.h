#pragma once
// The one application object of a Qt test program, made on first use on the offscreen platform and
// destroyed when the tests end, and the hermetic fixtures that make it.

#include "platform/testing/HermeticTest.h"

namespace platform::testing {

// For tests that paint: a QGuiApplication.
void EnsureGuiApplication();
// For tests that make widgets: a QApplication.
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
