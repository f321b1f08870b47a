#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>

namespace platform::testing {
namespace {

void EnsureApplication() {
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    // The test environment may not reach the program (ctest keeps only the first of a list of variables).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Destroyed when the tests end, before the exit handlers: Qt's own statics go with it.
    class Owner : public ::testing::Environment {
    public:
        void TearDown() override { m_application.reset(); }
        std::unique_ptr<QApplication> m_application = std::make_unique<QApplication>(argc, argv);
    };
    static const bool made = (::testing::AddGlobalTestEnvironment(new Owner), true);
    (void)made;
}

} // namespace

void EnsureGuiApplication() {
    EnsureApplication();
}

void EnsureWidgetsApplication() {
    EnsureApplication();
}

} // namespace platform::testing
