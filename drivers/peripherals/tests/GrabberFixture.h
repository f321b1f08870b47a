#pragma once
// Tests over the exported frame-grabber interface and the simulated board library of the plug-in
// folder: a board INI file in the calibration-data folder, opened through fg_Init, and the library's
// test face.

#include "platform/PluginLibrary.h"
#include "platform/plugins/BoardLibraryInterface.h"
#include "platform/testing/HermeticTest.h"

#include <memory>
#include <string>
#include <vector>

namespace peripherals::testing {

class GrabberFixture : public platform::testing::HermeticTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "grabber.ini" with the "Board" lines given and opens it through fg_Init.
    uint16_t Init(const std::vector<std::string>& boardLines = {});

    MvDevice& Device();
    // Board entry-point calls since the last clear, one a line.
    std::vector<std::string> Log();
    void ClearLog();
    // Runs interpreter lines on the open device; true when every line ran.
    bool Interpret(const std::string& text);
    void SetQueryResult(int32_t selector, int32_t value);
    void SetEntryStatus(const char* entry, uint16_t status);
    MvGrabberSettings& GrabberSettings();

private:
    std::unique_ptr<platform::PluginLibrary> m_library;
};

} // namespace peripherals::testing
