#pragma once
// Painting text needs an application object; tests make one on first use (offscreen platform).

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>

inline void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "platform_dc_tests";
    static char* argv[] = {name, nullptr};
    // The test environment may not reach the program (ctest keeps only the first of a list of variables).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Destroyed when the tests end, before the exit handlers: Qt's own statics go with it.
    class Application : public ::testing::Environment {
    public:
        void TearDown() override { m_application.reset(); }
        std::unique_ptr<QGuiApplication> m_application = std::make_unique<QGuiApplication>(argc, argv);
    };
    static const bool made = (::testing::AddGlobalTestEnvironment(new Application), true);
    (void)made;
}
