#pragma once
// A stand configured in the test's folder: the logical and physical files, the focus drive's data
// file, and the SDK's registry settings that point at them.

#include "libs/standlib/Pelmora.h"
#include "libs/standutil/tests/ZundelTestSupport.h"

#include <string>

namespace pelmora::testing {

struct StandFiles {
    std::string logical;
    std::string physical;
    std::string focusData;
};

// A stand whose focus drive is simulated, with two image paths.
StandFiles SimulatedStand();

class PelmoraTest : public zundel::testing::ZundelTest {
protected:
    // Writes the files below the test's folder (with the folders the tests use) and points the registry
    // at them.
    void Configure(const StandFiles& files = SimulatedStand());
    // The last error's number, clearing the record.
    // The simulated stand with one more component in the slot, reading its global and operational
    // sections from the data file below "data/", served by the server file named.
    void ConfigureComponent(const std::string& slot, const std::string& dataFile, const std::string& data,
                            const std::string& server = "servers/none.so");
    static int32_t LastErrorNumber();
    static std::string LastErrorText();
};

} // namespace pelmora::testing
