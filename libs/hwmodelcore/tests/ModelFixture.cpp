#include "libs/hwmodelcore/tests/ModelFixture.h"

#include <fstream>
#include <sstream>

namespace trevik::testing {

void ModelFixture::SetUp() {
    HermeticTest::SetUp();
    platform::PluginLoadError error;
    m_driver = platform::PluginLibrary::LoadByName("prativdriver.dll", error);
    ASSERT_TRUE(m_driver) << error.text;
    theHardwareModelEx((Root() / "model").c_str());
    ClearDriverLog();
}

void ModelFixture::TearDown() {
    theHardwareModel()->release();
    theHardwareModelEx(nullptr);
    m_driver.reset();
    HermeticTest::TearDown();
}

void ModelFixture::WriteConfiguration(const std::string& text) {
    std::filesystem::create_directories(Root() / "model");
    std::ofstream(Root() / "model" / kConfigurationFileName) << text;
}

std::vector<std::string> ModelFixture::DriverLog() const {
    std::vector<std::string> lines;
    std::istringstream log(m_driver->Find<PrativSimLogFunction>("prativSimLog")());
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

void ModelFixture::ClearDriverLog() const {
    m_driver->Find<PrativSimClearLogFunction>("prativSimClearLog")();
}

std::string CoreErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const solvik::Exception& error) {
        return std::to_string(error.classId()) + ", " + std::to_string(error.code()) + ", " + error.text();
    }
    return {};
}

std::vector<std::string> ChildNames(solvik::Unit& unit) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < unit.children()->count(); ++i)
        names.emplace_back(unit.children()->at(i)->name());
    return names;
}

} // namespace trevik::testing
