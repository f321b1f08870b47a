/*
 * Builds the data file of a two-axis simulated stage and keeps the handles of the stage tests.
 * ConfigureStage writes the files, Open then opens against them and records a handle that is not
 * null, and TearDown closes the recorded handles before the base class tears down.
 */
#include "libs/standlib/tests/StageTestSupport.h"

namespace pelmora::testing {
namespace {

std::string AxisSection(const std::string& name, const std::string& speedOfOneCount) {
    return "[" + name +
           "]\r\n"
           "TableLength=2\r\n"
           "MaxNameLen=8\r\n"
           "MaxUnitLen=4\r\n"
           "ControlName=Steps\r\n"
           "ColumnName=Steps Micron\r\n"
           "ColumnUnit=st um\r\n"
           "ColumnFactor=1 1\r\n"
           "ColumnDivider=1 2\r\n"
           "MinPhyData=0\r\n"
           "MaxPhyData=1000\r\n"
           "Pos1=0 0\r\n"
           "Pos2=1000 500\r\n"
           "SpeedOfOneCount=" +
           speedOfOneCount +
           "\r\n"
           "MaxCountNo=2000\r\n";
}

} // namespace

std::string StageData() {
    return "[StageGlobal]\r\nDescription=Motor stage\r\n" + AxisSection("StageX", "0.5") +
           "Units=Micron\r\nFootswitchNo=2\r\n" + AxisSection("StageY", "0");
}

void StageTest::TearDown() {
    for (void* stage : m_stages)
        StgClo(stage, &m_flag);
    PelmoraTest::TearDown();
}

void StageTest::ConfigureStage(const std::string& data, const std::string& server, const std::string& axes) {
    ConfigureComponent("Stage", "stage.dat", data, server);
    std::string physical = FileBytes((Root() / "mic/psi.ini").string());
    // The 9 is the length of "StageOper". ConfigureComponent must have written that text first:
    // without it find gives npos, and replace throws out_of_range.
    physical.replace(physical.find("StageOper"), 9, axes);
    WriteFile("mic/psi.ini", physical);
}

void* StageTest::Open(int32_t mode) {
    void* stage = StgOpn("Stage", mode, &m_flag);
    if (stage)
        m_stages.push_back(stage);
    return stage;
}

std::string StageTest::StageFile() const {
    return FileBytes((Root() / "data/stage.dat").string());
}

StandErrorRecord TakeLastError() {
    StandErrorRecord record{};
    PelmoraGetLastError(&record);
    return record;
}

int32_t X(uint64_t pair) {
    return int32_t(uint32_t(pair));
}

// The pair 0x0000000200000001 gives X 1 and Y 2; the upper half is shifted down before the
// narrowing cuts it to 32 bits.
int32_t Y(uint64_t pair) {
    return int32_t(uint32_t(pair >> 32));
}

} // namespace pelmora::testing
