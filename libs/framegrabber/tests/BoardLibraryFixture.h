#pragma once
// Tests over the simulated board library of the plug-in folder: an INI file of the test's own, the
// library loaded beside whoever else loads it (the same instance), and its test face.

#include "platform/PluginLibrary.h"
#include "platform/plugins/BoardLibraryInterface.h"
#include "platform/plugins/mvpci32/SimulatedBoardControl.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MappedLibraries.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pellix::testing {

class BoardLibraryFixture : public platform::testing::HermeticTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the INI file: section "FrameGrabber" with the driver (none when empty), section "Board"
    // with the lines given ("BoardId=80").
    std::filesystem::path WriteIni(const std::string& driver,
                                   const std::vector<std::string>& boardLines = {});
    // Opens the simulated board directly, without the wrapper.
    MvDevice& OpenBoard(const std::vector<std::string>& boardLines = {});

    // The board library's device and test face.
    MvDevice* Device();
    std::vector<std::string> Log();
    void ClearLog();
    void SetEntryStatus(const char* entry, uint16_t status);
    // Runs camera-file lines through the library's interpreter; true when every line ran.
    bool Interpret(const std::string& text);
    MvAddUserFunctionFunction AddUserFunction();

private:
    // Loaded on first use, so that a test can see the wrapper load it or not.
    const platform::PluginLibrary& Library();

    std::unique_ptr<platform::PluginLibrary> m_library;
    MvDevice* m_openedHere = nullptr;
};

using platform::testing::IsMapped;

} // namespace pellix::testing
