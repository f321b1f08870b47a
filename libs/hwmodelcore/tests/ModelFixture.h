#pragma once
// Tests of the hardware model over real configuration files and the stand-in driver of the plug-in
// folder.

#include "libs/hwmodelcore/HardwareModel.h"
#include "platform/testing/HermeticTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trevik::testing {

class ModelFixture : public platform::testing::HermeticTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes solvikconfig.xml into the model's own folder, which becomes the hardware-model directory.
    void WriteConfiguration(const std::string& text);
    // The current model.
    solvik::HardwareModel& Model() { return *theHardwareModel(); }
};

// Owns a unit tree that getUnit handed out.
struct TreeDeleter {
    void operator()(solvik::Unit* unit) const { unit->destroy(); }
};
using Tree = std::unique_ptr<solvik::Unit, TreeDeleter>;

// The class, code and text of the core exception the action throws; empty when it throws none.
std::string CoreErrorOf(const std::function<void()>& action);

// A unit's child names, in order.
std::vector<std::string> ChildNames(solvik::Unit& unit);

} // namespace trevik::testing
