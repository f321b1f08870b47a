#pragma once
// A stand with a motorised stage whose axes read the sections "StageX" and "StageY" of "data/stage.dat":
// control counts 0 to 1000 give 0 to 500 logical micrometres on each axis.

#include "libs/standlib/tests/PelmoraTestSupport.h"

#include <string>
#include <vector>

namespace pelmora::testing {

// The data file; the Y axis has no speed of one count.
std::string StageData();

class StageTest : public PelmoraTest {
protected:
    void TearDown() override;
    // The stand configured with the stage's data and server, its operational entry naming both axes.
    void ConfigureStage(const std::string& data = StageData(), const std::string& server = "servers/none.so",
                        const std::string& axes = "StageX$StageY");
    void* Open(int32_t mode = 0);
    std::string StageFile() const;

    std::vector<void*> m_stages;
    int32_t m_flag = 0;
};

// The last error record, handed over once.
StandErrorRecord TakeLastError();

int32_t X(uint64_t pair);
int32_t Y(uint64_t pair);

} // namespace pelmora::testing
