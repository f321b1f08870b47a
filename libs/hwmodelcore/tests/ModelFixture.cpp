/*
 * Points the hardware model at a folder below the test's root before each test, and afterwards
 * releases the model and clears the directory so that the next test starts without either.
 */
#include "libs/hwmodelcore/tests/ModelFixture.h"

#include <fstream>

namespace trevik::testing {

void ModelFixture::SetUp() {
    HermeticTest::SetUp();
    theHardwareModelEx((Root() / "model").c_str());
}

void ModelFixture::TearDown() {
    theHardwareModel()->release();
    theHardwareModelEx(nullptr);
    HermeticTest::TearDown();
}

void ModelFixture::WriteConfiguration(const std::string& text) {
    std::filesystem::create_directories(Root() / "model");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the model reads it.
    std::ofstream(Root() / "model" / kConfigurationFileName) << text;
}

std::string CoreErrorOf(const std::function<void()>& action) {
    // Exceptions of other types pass through to the test.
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
