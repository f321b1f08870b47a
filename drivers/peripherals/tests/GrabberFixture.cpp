/*
 * Loads the simulated board library for each test and drives the exported interface against it.
 * Init goes through fg_Init like a real caller, while the other helpers look up the library's
 * functions by name in m_library to read or set the simulation's state, so they work only between
 * SetUp and TearDown.
 */
#include "drivers/peripherals/tests/GrabberFixture.h"

#include "automation/core/AppEnvironment.h"
#include "drivers/peripherals/FrameGrabberInterface.h"
#include "platform/Folders.h"
#include "platform/plugins/mvpci32/SimulatedBoardControl.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace peripherals::testing {

void GrabberFixture::SetUp() {
    HermeticTest::SetUp();
    platform::PluginLoadError error;
    m_library = platform::PluginLibrary::LoadByName("mvpci32.so", error);
    // Thrown rather than asserted; GoogleTest reports the exception as a failure and does not run
    // the test body.
    if (!m_library)
        throw std::runtime_error("the simulated board library does not load: " + error.text);
}

void GrabberFixture::TearDown() {
    // The device is closed while the library handle and the test environment still exist, so a
    // test may end with it open.
    fg_Close();
    m_library.reset();
    HermeticTest::TearDown();
}

// Rewrites the file on each call and returns fg_Init's status, 0 for success. Without lines the
// file holds just an empty "Board" section.
uint16_t GrabberFixture::Init(const std::vector<std::string>& boardLines) {
    const std::filesystem::path folder = CAppEnvironment::GetInstance().GetCalibrationDataPath().ToUtf8();
    platform::CreateFolders(folder);
    std::ofstream file(folder / "grabber.ini", std::ios::binary);
    file << "[Board]\r\n";
    for (const std::string& line : boardLines)
        file << line << "\r\n";
    // Flushes the text to disk before fg_Init reads it.
    file.close();
    return fg_Init("grabber.ini");
}

// The reference is good while the device is open; before Init or after fg_Close this throws.
MvDevice& GrabberFixture::Device() {
    MvDevice* device = m_library->Find<MvSimDeviceFunction>("mvSimDevice")();
    if (!device)
        throw std::runtime_error("no device is open");
    return *device;
}

std::vector<std::string> GrabberFixture::Log() {
    std::istringstream text(m_library->Find<MvSimLogFunction>("mvSimLog")());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

void GrabberFixture::ClearLog() {
    m_library->Find<MvSimClearLogFunction>("mvSimClearLog")();
}

bool GrabberFixture::Interpret(const std::string& text) {
    // The interpreter answers 0 for success. Device() throws first if nothing is open.
    return m_library->Find<MvInterpretStringFunction>("mvInterpretString")(&Device(), text.c_str()) == 0;
}

void GrabberFixture::SetQueryResult(int32_t selector, int32_t value) {
    m_library->Find<MvSimSetQueryResultFunction>("mvSimSetQueryResult")(selector, value);
}

void GrabberFixture::SetEntryStatus(const char* entry, uint16_t status) {
    m_library->Find<MvSimSetEntryStatusFunction>("mvSimSetEntryStatus")(entry, status);
}

MvGrabberSettings& GrabberFixture::GrabberSettings() {
    return *m_library->Find<MvSimGrabberSettingsFunction>("mvSimGrabberSettings")();
}

} // namespace peripherals::testing
