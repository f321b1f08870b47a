/*
 * Loads the simulated board library at most once per test and looks up its functions by name, so
 * the methods work on one instance with one device and one log. The first method that needs the
 * library loads it through Library(); a test that calls none of them leaves it unloaded. TearDown
 * closes a device that OpenBoard opened, then releases the library.
 */
#include "libs/framegrabber/tests/BoardLibraryFixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pellix::testing {

void BoardLibraryFixture::SetUp() {
    HermeticTest::SetUp();
}

const platform::PluginLibrary& BoardLibraryFixture::Library() {
    if (!m_library) {
        platform::PluginLoadError error;
        m_library = platform::PluginLibrary::LoadByName("mvpci32.dll", error);
        if (!m_library)
            throw std::runtime_error("the simulated board library does not load: " + error.text);
    }
    return *m_library;
}

void BoardLibraryFixture::TearDown() {
    // The close function lives in the library, so the device must go before the library is
    // released. A device opened here implies that m_library is set.
    if (m_openedHere)
        m_library->Find<MvCloseDeviceFunction>("mvCloseDevice")(m_openedHere);
    m_library.reset();
    HermeticTest::TearDown();
}

std::filesystem::path BoardLibraryFixture::WriteIni(const std::string& driver,
                                                    const std::vector<std::string>& boardLines) {
    const std::filesystem::path ini = Root() / "grabber.ini";
    // Binary mode keeps the line ends written below as they are, whatever the platform.
    std::ofstream file(ini, std::ios::binary);
    file << "[FrameGrabber]\r\n";
    if (!driver.empty())
        file << "Driver=" << driver << "\r\n";
    file << "[Board]\r\n";
    for (const std::string& line : boardLines)
        file << line << "\r\n";
    return ini;
}

MvDevice& BoardLibraryFixture::OpenBoard(const std::vector<std::string>& boardLines) {
    const std::string ini = WriteIni("", boardLines).string();
    uint16_t status = 0;
    m_openedHere = Library().Find<MvOpenDeviceFunction>("mvOpenDevice")(
        ini.c_str(), ini.c_str(), 0, &status, Library().Find<MvBoardInit>("pcibLibInit"));
    EXPECT_NE(m_openedHere, nullptr);
    return *m_openedHere;
}

MvDevice* BoardLibraryFixture::Device() {
    return Library().Find<MvSimDeviceFunction>("mvSimDevice")();
}

std::vector<std::string> BoardLibraryFixture::Log() {
    // The stream copies the text, so the lines outlast a later ClearLog; an empty log gives an
    // empty vector.
    std::istringstream text(Library().Find<MvSimLogFunction>("mvSimLog")());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

void BoardLibraryFixture::ClearLog() {
    Library().Find<MvSimClearLogFunction>("mvSimClearLog")();
}

void BoardLibraryFixture::SetEntryStatus(const char* entry, uint16_t status) {
    Library().Find<MvSimSetEntryStatusFunction>("mvSimSetEntryStatus")(entry, status);
}

bool BoardLibraryFixture::Interpret(const std::string& text) {
    return Library().Find<MvInterpretStringFunction>("mvInterpretString")(Device(), text.c_str()) == 0;
}

MvAddUserFunctionFunction BoardLibraryFixture::AddUserFunction() {
    return Library().Find<MvAddUserFunctionFunction>("mvAddUserFunction");
}

} // namespace pellix::testing
