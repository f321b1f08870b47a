#pragma once
// The one application object of a Qt test program, made on first use on the offscreen platform and
// destroyed when the tests end.

namespace platform::testing {

// For tests that paint: a QGuiApplication.
void EnsureGuiApplication();
// For tests that make widgets: a QApplication.
void EnsureWidgetsApplication();

} // namespace platform::testing
