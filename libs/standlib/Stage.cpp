// The motorised stage (component 5, slot "Stage"): X and Y positions through one conversion table per
// axis between the motors' control counts and logical values, and the speeds, thresholds, travel range,
// factor, modes, time-out, ramp, foot switches and state that the server keeps, or the shared simulation
// block when there is none. Pairs travel as one 64-bit value, X in the low half.

#include "libs/standlib/Stage.h"

#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/SimulationBlock.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pelmora {
namespace {

// The position of each name is the number that Call, Has and CallOptional receive, so the order
// must match the kStage... constants. A new name needs its constant at the same place. The two
// entries marked false are the ones used through Has or CallOptional below, so a server may lack
// them.
constexpr ServerKey kStageKeys[] = {
    {"Open", true},
    {"Close", true},
    {"StgSetPosition", true},
    {"StgSetPositionXYOffs", true},
    {"StgGetPosition", true},
    {"StgGetErr", true},
    {"StgGetChng", true},
    {"StgSetSpeed", true},
    {"StgGetSpeed", true},
    {"StgBreak", true},
    {"StgSetLowerThresholdXY", true},
    {"StgSetUpperThresholdXY", true},
    {"StgGetLowerThresholdXY", true},
    {"StgGetUpperThresholdXY", true},
    {"StgSetControlMode", true},
    {"StgGetControlMode", true},
    {"StgSetSpeedMode", true},
    {"StgGetSpeedMode", true},
    {"StgSetAckMode", true},
    {"StgGetAckMode", true},
    {"StgGetControlUnit", true},
    {"StgInit", true},
    {"StgSetTimeout", true},
    {"StgGetTimeout", true},
    {"StgSetDynamics", true},
    {"StgGetDynamics", true},
    {"StgSetRamp", true},
    {"StgGetRamp", true},
    {"StgGetFootswitchState", true},
    {"StgResetFootswitch", true},
    {"StgSetRange", true},
    {"StgGetRange", true},
    {"StgSetFactor", true},
    {"StgGetFactor", true},
    {"StgGetVersion", true},
    {"StgGetOrigin", true},
    {"StgGetDescription", false},
    {"StgGetState", false},
};
// This catches a name added or dropped without its constant. Two swapped names would still pass
// it.
static_assert(std::size(kStageKeys) == kStageGetState + 1);

// The caller's array for StgGetState must hold this many words.
constexpr int32_t kStateWords = 10;
constexpr int32_t kRangeBuffer = 32;
// The first of these characters after the "$" ends the name of the Y section.
constexpr const char* kSectionEnds = " \r\n";
// "Stage was not yet initialized.", a hardware error a stage answers until it has found its origin.
constexpr int32_t kHardwareErrorClass = 2;
constexpr int32_t kNotInitialized = 816;

using SharedPair = std::atomic<int32_t>[2];

// Stages open in this process, with a server or without. StgOpn counts up on success and StgClo
// counts down, and at zero the next simulated opening starts from position 0.
uint16_t& Opens() {
    static uint16_t opens = 0;
    return opens;
}

// Fetched anew on every use, because Simulation() chooses the block by the runtime folder of the
// moment. A reference kept across calls could belong to an earlier session.
SimulatedStage& Shared() {
    return Simulation().stage;
}

// The step through uint32_t keeps the sign of a negative X out of the Y half: Pair(-1, 2) is
// 0x00000002FFFFFFFF, where a direct widening of -1 would set all the upper bits.
uint64_t Pair(int32_t x, int32_t y) {
    return uint64_t(uint32_t(x)) | uint64_t(uint32_t(y)) << 32;
}

// Cuts off the Y half and restores the sign, so 0x00000002FFFFFFFF gives -1 here and 2 from High.
int32_t Low(uint64_t pair) {
    return int32_t(uint32_t(pair));
}

int32_t High(uint64_t pair) {
    return int32_t(uint32_t(pair >> 32));
}

// Null for a simulated stage. The functions below choose between the server and the shared block
// by this test alone.
const PhysicalServer* Server(void* stage) {
    return Stage(stage)->server.get();
}

// Never null once StgOpn has returned a record, since ReadAxes fails when either table can't be
// loaded. The table belongs to the record, and callers only borrow it.
ConversionHandle* Table(void* stage, Axis axis) {
    return Stage(stage)->axes[axis].table;
}

// Also takes a half-read record: std::free accepts the null table of an axis that was not reached.
// The tables need std::free, while the record itself came from new.
void Free(StageRecord* record) {
    for (StageAxis& axis : record->axes)
        std::free(axis.table);
    delete record;
}

// The operational entry names the X section, then after "$" the Y section; both read the server data.
bool ReadAxisSections(const char* name, StageRecord& record, int32_t* errorFlag) {
    // Zero-filled, so an entry that stays empty has no "$" and ends in the error below.
    char entry[kPathLength] = {};
    GetPsiOperationalDataSection(name, entry, kPathLength);
    const std::string text = entry;
    const size_t separator = text.find('$');
    // For "StageX$StageY\r\n" the separator is at 6 and the first end character at 13, so 13 - 6 -
    // 1 = 6 characters are taken: "StageY". With no end character the length becomes huge and
    // substr stops at the end of the text.
    const std::string y =
        separator == std::string::npos
            ? ""
            : text.substr(separator + 1, text.find_first_of(kSectionEnds, separator + 1) - separator - 1);
    // Covers both an entry without "$" and one with nothing after it.
    if (y.empty()) {
        Fail(errorFlag, kStageId, kErrorOperationalData, name);
        return false;
    }
    CopyText(text.substr(0, separator), record.axes[kAxisX].section, kSectionNameLength);
    CopyText(y, record.axes[kAxisY].section, kSectionNameLength);
    // Each axis carries its own copy of the file name, so that the readers below need only the
    // axis.
    for (StageAxis& axis : record.axes)
        CopyText(record.head.dataFile, axis.file, kPathLength);
    return true;
}

// Expects the sections and files that ReadAxisSections has set. Each kind of entry is read for
// both axes before the next kind, so the error reported is the first one in that order. On failure
// the record stays partly filled and the caller frees it.
bool ReadAxes(StageRecord& record, int32_t* errorFlag) {
    for (StageAxis& axis : record.axes)
        if (!ReadMicronsPerCount(axis.section, axis.file, kStageId, axis.micronsPerCount, errorFlag))
            return false;
    for (StageAxis& axis : record.axes)
        if (!ReadDoubleEntry(axis.section, "SpeedOfOneCount", axis.file, kStageId, axis.speedOfOneCount,
                             errorFlag))
            return false;
    for (StageAxis& axis : record.axes)
        if (!ReadIntegerEntry(axis.section, "MaxCountNo", axis.file, kStageId, axis.maxCount, errorFlag))
            return false;
    // Units and foot switches are read from the X section alone and hold for the whole stage.
    const StageAxis& x = record.axes[kAxisX];
    // Without "Units" the text stays empty.
    GetNamedString(x.section, "Units", record.units, kSectionNameLength, x.file);
    record.footswitches = GetNamedInt(x.section, "FootswitchNo", x.file);
    for (StageAxis& axis : record.axes) {
        // The units must have been read by now, as both tables are loaded for that one unit.
        axis.table = LoadConversionTable(axis.section, axis.file, record.units, kStageId, errorFlag);
        if (!axis.table)
            return false;
    }
    return true;
}

// The logical pair of the shared control positions.
uint64_t LogicalPosition(void* stage) {
    // Converts whatever the shared block holds and asks no server, so StgGetPos refreshes the
    // block first.
    return Pair(LcvPhyToLog(Shared().position[kAxisX], Table(stage, kAxisX)),
                LcvPhyToLog(Shared().position[kAxisY], Table(stage, kAxisY)));
}

// A logical offset converted by its magnitude, the sign restored.
int32_t ControlOffset(int32_t offset, ConversionHandle* table) {
    if (offset == 0)
        return 0;
    // INT32_MIN has no positive counterpart, and std::abs of it would overflow, so the largest
    // value takes its place.
    const int32_t magnitude = offset == INT32_MIN ? INT32_MAX : std::abs(offset);
    const int32_t control = LcvLogToPhy(magnitude, table);
    // If the table turns 100 into 400, an offset of -100 gives -400.
    return offset < 0 ? -control : control;
}

// These limits live in the conversion tables of this one record. Neither the server nor the shared
// block hears of them, unlike the thresholds, which go through SetPair.
void SetLimits(void* stage, int32_t x, int32_t y, bool lower) {
    const int32_t values[] = {x, y};
    for (Axis axis : {kAxisX, kAxisY}) {
        ConversionHandle& table = *Table(stage, axis);
        (lower ? table.logMin : table.logMax) = values[axis];
        // The logical limit is already in the table when its control value is converted, so both
        // forms of the limit change together.
        const int32_t control = LcvLogToPhy(values[axis], &table);
        (lower ? table.phyMin : table.phyMax) = control;
    }
}

// A pair the server keeps: in simulation the shared copy; with a server the copy follows what it
// accepted.
int32_t SetPair(void* stage, size_t key, SharedPair& shared, int32_t x, int32_t y, int32_t* errorFlag) {
    // Without a server the answer is 1, so the simulated pair is always taken. An answer of 0
    // leaves the shared copy as it was.
    const int32_t result = Server(stage) ? Server(stage)->Call<int32_t>(key, errorFlag, x, y) : 1;
    if (result != 0) {
        shared[kAxisX] = x;
        shared[kAxisY] = y;
    }
    return result;
}

int32_t GetPair(void* stage, size_t key, SharedPair& shared, int32_t* x, int32_t* y, int32_t* errorFlag) {
    // Starting from the shared copy gives the simulation its answer, and gives the server call
    // defined values to write over.
    int32_t read[2] = {shared[kAxisX], shared[kAxisY]};
    const int32_t result =
        Server(stage) ? Server(stage)->Call<int32_t>(key, errorFlag, &read[0], &read[1]) : 1;
    // Only a nonzero answer refreshes the shared copy.
    if (result != 0) {
        shared[kAxisX] = read[0];
        shared[kAxisY] = read[1];
    }
    // Either output may be null. The shared copy has been refreshed by then, whether or not the
    // caller wants the value.
    if (x)
        *x = read[0];
    if (y)
        *y = read[1];
    return result;
}

// A mode: the shared value takes what the server did not refuse (negative).
int32_t SetMode(void* stage, size_t key, std::atomic<int32_t>& shared, int32_t value, int32_t* errorFlag) {
    // In simulation the value is its own answer, so a negative one is returned but not stored.
    const int32_t result = Server(stage) ? Server(stage)->Call<int32_t>(key, errorFlag, value) : value;
    // The requested value is stored, not the answer: if the server answers 0 to a request for 1,
    // the shared word becomes 1 and the caller gets 0. SetInForce does the opposite.
    if (result >= 0)
        shared = value;
    return result;
}

int32_t GetMode(void* stage, size_t key, std::atomic<int32_t>& shared, int32_t* errorFlag) {
    if (!Server(stage))
        return shared;
    const int32_t value = Server(stage)->Call<int32_t>(key, errorFlag);
    // A negative answer goes back to the caller, while the shared word keeps the last good mode.
    if (value >= 0)
        shared = value;
    return value;
}

// A value in force: the server answers the one it took, -1 when it failed.
int32_t SetInForce(void* stage, size_t key, std::atomic<int32_t>& shared, int32_t value, int32_t* errorFlag) {
    const int32_t result = Server(stage) ? Server(stage)->Call<int32_t>(key, errorFlag, value) : value;
    // The answer is what gets stored: if 5000 is asked for and the server answers 4000, both the
    // shared word and the caller get 4000. Only -1 counts as failure here, not every negative
    // number as in SetMode.
    if (result != -1)
        shared = result;
    return result;
}

int32_t GetInForce(void* stage, size_t key, std::atomic<int32_t>& shared, int32_t* errorFlag) {
    if (!Server(stage))
        return shared;
    const int32_t value = Server(stage)->Call<int32_t>(key, errorFlag);
    // A failed read leaves the last known value in the shared word.
    if (value != -1)
        shared = value;
    return value;
}

// The axis 1 (X) or 2 (Y); null with error 17 for any other.
const StageAxis* AxisOf(void* stage, int32_t axis, int32_t* errorFlag) {
    // Callers count axes from 1 and the array from 0, so axis 2 is axes[1].
    if (axis == 1 || axis == 2)
        return &Stage(stage)->axes[size_t(axis - 1)];
    Fail(errorFlag, kStageId, kErrorInvalidParameter);
    return nullptr;
}

} // namespace
} // namespace pelmora

using namespace pelmora;

// Builds the record in steps: configuration, then server or simulation, then a first read of the
// position. A failure in the first two steps frees the record and returns null. After them the
// record is returned even with the error flag set, and it counts as open, so it must go to StgClo.
void* StgOpn(const char* name, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    // The braces zero the record, which lets Free run after any of the steps below.
    auto* record = new (std::nothrow) StageRecord{};
    if (!record) {
        Fail(errorFlag, kStageId, kErrorMemory);
        return nullptr;
    }
    record->head.mode = mode;
    std::string server;
    // The order matters: ReadServerData supplies the data file that ReadAxisSections copies into
    // the axes, and ReadAxes needs those sections. The chain stops at the first failure, so its
    // error is the one reported.
    if (!name || !ReadServerData(name, kStageId, record->head, errorFlag) ||
        !ReadAxisSections(name, *record, errorFlag) || !ReadAxes(*record, errorFlag) ||
        !ReadServerNames(name, kStageId, server, errorFlag)) {
        // A null name skips all the readers, so nobody has set an error yet. In the other cases
        // the failing reader has.
        if (!name)
            Fail(errorFlag, kStageId, kErrorInvalidParameter);
        Free(record);
        return nullptr;
    }
    // A nonzero mode alone is not enough: without a configured server name the stage is simulated
    // too.
    if (mode != 0 && !server.empty()) {
        record->server = PhysicalServer::Open(name, server, ApiFile(name), kStageKeys, kStageId, errorFlag);
        if (!record->server) {
            Free(record);
            return nullptr;
        }
    } else if (Opens() == 0) {
        // Only the first opening in this process puts the simulated stage at 0. Later ones find it
        // where the earlier ones moved it.
        Shared().position[kAxisX] = 0;
        Shared().position[kAxisY] = 0;
    }
    // Clears the flag before it reads, so the test below sees only the outcome of this call.
    StgGetPos(record, errorFlag);
    StandErrorRecord& last = LastError();
    // A stage that has not found its origin yet is no reason to fail: the caller needs the open
    // record to call StgInit. Any other error stays in the flag.
    if (Failed(errorFlag) && last.errorClass == kHardwareErrorClass && last.errorNumber == kNotInitialized) {
        *errorFlag = 0;
        // The last-error record is emptied along with the flag, so that the two agree.
        last.errorClass = 0;
        last.errorNumber = 0;
        last.text[0] = '\0';
    }
    // Reached only when a record is returned, so each count here is matched by one StgClo.
    ++Opens();
    // With the flag still set the record goes back all the same: its caller closes it.
    return record;
}

void StgClo(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    // A null stage was never counted, so it must not lower the count either.
    if (!stage)
        return;
    // The server is closed while the record that holds it still exists, and with the error flag at
    // hand to report a failure.
    CloseComponentServer(Stage(stage)->server, errorFlag);
    --Opens();
    Free(Stage(stage));
}

char* StgGetDescription(void* stage, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    const ComponentHead& head = Stage(stage)->head;
    std::string text;
    if (!ReadEntry(head.globalSection, "Description", head.dataFile, kStageId, text, errorFlag))
        return nullptr;
    // A simulated stage, or a server without this optional function, answers with the configured
    // text alone.
    if (!Server(stage) || !Server(stage)->Has(kStageGetDescription))
        return CopyText(text, buffer, size) ? buffer : nullptr;
    // The server's description follows the configured one after a blank.
    if (!buffer || int64_t(text.size()) + 2 > size) {
        // The blank and the terminator need two more characters: the five letters of "Stage" call
        // for a size of at least 7. The sum is made in 64 bits, so a long text can't overflow it.
        Fail(errorFlag, kStageId, kErrorInvalidParameter);
        return nullptr;
    }
    CopyText(text + " ", buffer, size);
    // Counts the text and its blank but not the terminator, so the server writes over the
    // terminator: after "Stage " it begins at index 6 and has size - 6 characters left.
    const int32_t used = int32_t(text.size()) + 1;
    Server(stage)->Call<int32_t>(kStageGetDescription, errorFlag, buffer + used, size - used);
    return Failed(errorFlag) ? nullptr : buffer;
}

int32_t StgGetHardwareMode(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    // This is the mode given to StgOpn. It can be nonzero for a stage that is simulated because no
    // server name was configured.
    return Stage(stage)->head.mode;
}

// Both ways end in the shared block: the server's control counts are stored there first, then
// LogicalPosition converts them as it does for a simulated stage.
uint64_t StgGetPos(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(stage)) {
        const uint64_t control = Server(stage)->Call<uint64_t>(kStageGetPosition, errorFlag);
        Shared().position[kAxisX] = Low(control);
        Shared().position[kAxisY] = High(control);
    }
    return LogicalPosition(stage);
}

// Reads the whole pair and drops Y. Calling this and then StgGetPosY makes two readings, which may
// differ in time on a moving stage, whereas StgGetPos takes both from one.
int32_t StgGetPosX(void* stage, int32_t* errorFlag) {
    return Low(StgGetPos(stage, errorFlag));
}

int32_t StgGetPosY(void* stage, int32_t* errorFlag) {
    return High(StgGetPos(stage, errorFlag));
}

uint64_t StgSetPos(void* stage, int32_t x, int32_t y, int32_t* errorFlag) {
    Clear(errorFlag);
    ConversionHandle* tableX = Table(stage, kAxisX);
    ConversionHandle* tableY = Table(stage, kAxisY);
    // Server and shared block deal in control counts, so the logical values are converted before
    // either sees them.
    const int32_t controlX = LcvLogToPhy(x, tableX);
    const int32_t controlY = LcvLogToPhy(y, tableY);
    if (Server(stage))
        Server(stage)->Call<int32_t>(kStageSetPosition, errorFlag, controlX, controlY);
    SimulatedStage& shared = Shared();
    shared.position[kAxisX] = controlX;
    shared.position[kAxisY] = controlY;
    // Marks both axes as changed, even if the position is the same as before. In simulation
    // StgGetChg hands these words out and clears them.
    shared.changes[kAxisX] = 2;
    shared.changes[kAxisY] = 2;
    // Answers with the logical values the tables hold after the conversions, not with the
    // arguments.
    return Pair(tableX->lastLog, tableY->lastLog);
}

uint64_t StgSetPosXY(void* stage, int32_t x, int32_t y, int32_t* errorFlag) {
    return StgSetPos(stage, x, y, errorFlag);
}

void StgSetPosXYOffs(void* stage, int32_t x, int32_t y, int32_t* errorFlag) {
    Clear(errorFlag);
    // Two zero offsets end here, with no server call and no change marked.
    if (x == 0 && y == 0)
        return;
    const int32_t controlX = ControlOffset(x, Table(stage, kAxisX));
    const int32_t controlY = ControlOffset(y, Table(stage, kAxisY));
    if (Server(stage))
        Server(stage)->Call<int32_t>(kStageSetPositionOffsets, errorFlag, controlX, controlY);
    SimulatedStage& shared = Shared();
    // The offsets are added to the shared control position, so in simulation several small moves
    // add up.
    shared.position[kAxisX] += controlX;
    shared.position[kAxisY] += controlY;
    // Only an axis with a nonzero offset counts as changed, unlike in StgSetPos, which marks both.
    if (x != 0)
        shared.changes[kAxisX] = 2;
    if (y != 0)
        shared.changes[kAxisY] = 2;
}

// Reads the limits of the conversion tables in logical values, with no server call.
uint64_t StgGetLowLimit(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    return Pair(LcvGetMinLogDataValue(Table(stage, kAxisX)), LcvGetMinLogDataValue(Table(stage, kAxisY)));
}

uint64_t StgSetLowLimit(void* stage, int32_t x, int32_t y, int32_t* errorFlag) {
    Clear(errorFlag);
    SetLimits(stage, x, y, true);
    return Pair(x, y);
}

uint64_t StgGetUpperLimit(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    return Pair(LcvGetMaxLogDataValue(Table(stage, kAxisX)), LcvGetMaxLogDataValue(Table(stage, kAxisY)));
}

uint64_t StgSetUpperLimit(void* stage, int32_t x, int32_t y, int32_t* errorFlag) {
    Clear(errorFlag);
    SetLimits(stage, x, y, false);
    return Pair(x, y);
}

char* StgGetAllUnits(void* stage, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    const StageRecord& record = *Stage(stage);
    LcvGetLogDataNames(record.axes[kAxisX].section, record.axes[kAxisX].file, buffer, size, 0);
    return LcvGetLogDataNames(record.axes[kAxisY].section, record.axes[kAxisY].file, buffer, size, 0);
}

char* StgGetUnits(void* stage, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    return CopyText(Stage(stage)->units, buffer, size) ? buffer : nullptr;
}

uint64_t StgGetCal(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    const ConversionHandle& table = *Table(stage, kAxisX);
    // The X table speaks for both axes. The factor is in the low half and the divider in the high
    // half.
    return Pair(table.logFactor, table.logDivider);
}

int32_t StgSelectUnits(void* stage, const char* unit, int32_t* errorFlag) {
    Clear(errorFlag);
    StageRecord& record = *Stage(stage);
    StageAxis& x = record.axes[kAxisX];
    StageAxis& y = record.axes[kAxisY];
    // X is tried first. If it doesn't take the unit, the Y table and the stored unit name stay as
    // they are.
    if (!LcvNewLogDataUnit(x.section, x.file, unit, x.table))
        return 0;
    const int32_t result = LcvNewLogDataUnit(y.section, y.file, unit, y.table);
    // Taken from the table after the change, so StgGetUnits names the unit now in force.
    CopyText(x.table->name, record.units, kSectionNameLength);
    return result;
}

int32_t StgGetHrdwError(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(stage) ? Server(stage)->HardwareError(kStageGetError, errorFlag) : 0;
}

int32_t StgGetChg(void* stage, int32_t* x, int32_t* y, int32_t* third, int32_t* errorFlag) {
    Clear(errorFlag);
    // With a server the changes come from it alone, and the shared change words are left
    // untouched.
    if (Server(stage))
        return Server(stage)->Call<int32_t>(kStageGetChanges, errorFlag, x, y, third);
    int32_t* const outputs[] = {x, y};
    for (Axis axis : {kAxisX, kAxisY}) {
        // Reading and clearing are one atomic step, so a change another process marks in between
        // is not lost, and each one is reported once. The word is cleared even when its output is
        // null.
        const int32_t change = Shared().changes[axis].exchange(0);
        if (outputs[axis])
            *outputs[axis] = change;
    }
    if (third)
        *third = 0;
    return 1;
}

char* StgLogPosToAscX(void* stage, char* buffer, int32_t size, int32_t value, int32_t decimals,
                      const char* unit, int32_t* errorFlag) {
    Clear(errorFlag);
    return LcvToAsc(buffer, size, value, decimals, unit, Table(stage, kAxisX));
}

char* StgLogPosToAscY(void* stage, char* buffer, int32_t size, int32_t value, int32_t decimals,
                      const char* unit, int32_t* errorFlag) {
    Clear(errorFlag);
    return LcvToAsc(buffer, size, value, decimals, unit, Table(stage, kAxisY));
}

int32_t StgSetSpeed(void* stage, int32_t x, int32_t y, int32_t* errorFlag) {
    Clear(errorFlag);
    const StageRecord& record = *Stage(stage);
    // The limit itself is allowed in both directions: with a maxCount of 1000, -1000 passes and
    // 1001 doesn't. std::llabs works in a wider type, so INT32_MIN has a valid magnitude. A
    // refused pair reaches neither the server nor the shared block.
    if (std::llabs(x) > record.axes[kAxisX].maxCount || std::llabs(y) > record.axes[kAxisY].maxCount) {
        Fail(errorFlag, kStageId, kErrorInvalidParameter);
        return -1;
    }
    return SetPair(stage, kStageSetSpeed, Shared().speed, x, y, errorFlag);
}

int32_t StgGetSpeed(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag) {
    Clear(errorFlag);
    return GetPair(stage, kStageGetSpeed, Shared().speed, x, y, errorFlag);
}

int32_t StgBreak(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(stage) ? Server(stage)->Call<int32_t>(kStageBreak, errorFlag) : 1;
}

// The thresholds are passed on as they come, without the conversion that the logical limits get.
int32_t StgSetLowerThresholdXY(void* stage, int32_t x, int32_t y, int32_t* errorFlag) {
    Clear(errorFlag);
    return SetPair(stage, kStageSetLowerThreshold, Shared().lowThreshold, x, y, errorFlag);
}

int32_t StgSetUpperThresholdXY(void* stage, int32_t x, int32_t y, int32_t* errorFlag) {
    Clear(errorFlag);
    return SetPair(stage, kStageSetUpperThreshold, Shared().upperThreshold, x, y, errorFlag);
}

int32_t StgGetLowerThresholdXY(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag) {
    Clear(errorFlag);
    return GetPair(stage, kStageGetLowerThreshold, Shared().lowThreshold, x, y, errorFlag);
}

int32_t StgGetUpperThresholdXY(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag) {
    Clear(errorFlag);
    return GetPair(stage, kStageGetUpperThreshold, Shared().upperThreshold, x, y, errorFlag);
}

int32_t StgSetManualControl(void* stage, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    // Refused by the answer -1 alone: the error flag stays clear, and the server isn't asked.
    if (value != 0 && value != 1)
        return -1;
    return SetMode(stage, kStageSetControlMode, Shared().manualControl, value, errorFlag);
}

int32_t StgGetManualControl(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    return GetMode(stage, kStageGetControlMode, Shared().manualControl, errorFlag);
}

int32_t StgSetAckMode(void* stage, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    return SetMode(stage, kStageSetAckMode, Shared().ackMode, mode, errorFlag);
}

int32_t StgGetAckMode(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    return GetMode(stage, kStageGetAckMode, Shared().ackMode, errorFlag);
}

int32_t StgGetControlUnit(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    // There is no setter for this word, so in simulation it keeps its initial value until a
    // process with a server reads another.
    return GetMode(stage, kStageGetControlUnit, Shared().controlUnit, errorFlag);
}

int32_t StgInit(void* stage, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(stage) ? Server(stage)->Call<int32_t>(kStageInit, errorFlag, value) : 1;
}

int32_t StgSetTimeout(void* stage, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    // The caller should use the answer, since a server may put another value in force than the one
    // asked for.
    return SetInForce(stage, kStageSetTimeout, Shared().timeout, value, errorFlag);
}

int32_t StgGetTimeout(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    return GetInForce(stage, kStageGetTimeout, Shared().timeout, errorFlag);
}

int32_t StgSetRamp(void* stage, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    return SetInForce(stage, kStageSetRamp, Shared().ramp, value, errorFlag);
}

int32_t StgGetRamp(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    return GetInForce(stage, kStageGetRamp, Shared().ramp, errorFlag);
}

int32_t StgGetNoOfFootswitches(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    // The number read from the X section at opening. The server isn't asked.
    return Stage(stage)->footswitches;
}

int32_t StgGetFootswitchState(void* stage, int32_t number, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(stage) ? Server(stage)->Call<int32_t>(kStageGetFootswitchState, errorFlag, number) : 0;
}

uint64_t StgResetFootswitch(void* stage, int32_t number, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(stage) ? Server(stage)->Call<uint64_t>(kStageResetFootswitch, errorFlag, number)
                         : LogicalPosition(stage);
}

// Sets the range in the server and the shared block. The "Range" entries in the data file belong
// to StgLoadRange and StgSaveRange, and neither pair of functions updates the other.
int32_t StgSetRange(void* stage, int32_t x, int32_t y, int32_t* errorFlag) {
    Clear(errorFlag);
    return SetPair(stage, kStageSetRange, Shared().range, x, y, errorFlag);
}

int32_t StgGetRange(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag) {
    Clear(errorFlag);
    return GetPair(stage, kStageGetRange, Shared().range, x, y, errorFlag);
}

// The pair here is two numbers, first and second, kept in the slots that the other pairs use for X
// and Y.
int32_t StgSetFactor(void* stage, int32_t first, int32_t second, int32_t* errorFlag) {
    Clear(errorFlag);
    return SetPair(stage, kStageSetFactor, Shared().factor, first, second, errorFlag);
}

int32_t StgGetFactor(void* stage, int32_t* first, int32_t* second, int32_t* errorFlag) {
    Clear(errorFlag);
    return GetPair(stage, kStageGetFactor, Shared().factor, first, second, errorFlag);
}

int32_t StgGetVersion(void* stage, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(stage))
        return Server(stage)->Call<int32_t>(kStageGetVersion, errorFlag, buffer, size);
    // "0.00" takes four characters and a terminator, hence 5. A smaller buffer gets an empty text.
    CopyText(size >= 5 ? "0.00" : "", buffer, size);
    return 1;
}

int32_t StgGetOrigin(void* stage, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(stage) ? Server(stage)->Call<int32_t>(kStageGetOrigin, errorFlag) : 1;
}

int32_t StgLoadRange(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag) {
    Clear(errorFlag);
    int32_t* const outputs[] = {x, y};
    for (Axis axis : {kAxisX, kAxisY}) {
        const StageAxis& read = Stage(stage)->axes[axis];
        char text[kRangeBuffer] = {};
        // -1 stands for a missing entry, so an entry that says -1 counts as missing too. The
        // number is read from the start of the text, and a text that doesn't begin with one gives
        // 0.
        const int32_t range = GetNamedString(read.section, "Range", text, kRangeBuffer, read.file)
                                  ? int32_t(std::strtol(text, nullptr, 10))
                                  : -1;
        // Written before the check, so the output of a failing axis holds -1. If X fails, Y is not
        // read and its output stays untouched.
        if (outputs[axis])
            *outputs[axis] = range;
        if (range == -1) {
            Fail(errorFlag, kStageId, kErrorMissingEntry, "Range", read.section, read.file);
            return 0;
        }
    }
    return 1;
}

// Writes the entries that StgLoadRange reads, as decimal text, X before Y.
int32_t StgSaveRange(void* stage, int32_t x, int32_t y, int32_t* errorFlag) {
    Clear(errorFlag);
    const int32_t values[] = {x, y};
    for (Axis axis : {kAxisX, kAxisY}) {
        const StageAxis& write = Stage(stage)->axes[axis];
        if (!WriteEntry(write.section, "Range", std::to_string(values[axis]), write.file)) {
            Fail(errorFlag, kStageId, kErrorMissingEntry, "Range", write.section, write.file);
            return 0;
        }
    }
    return 1;
}

void StgGetState(void* stage, int32_t* words, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(stage)) {
        Server(stage)->CallOptional<int32_t>(kStageGetState, 0, errorFlag, words, kStateWords);
        return;
    }
    // The test of words inside the loop condition makes a null array a call without effect.
    for (int32_t i = 0; words && i < kStateWords; ++i)
        words[i] = 0;
}

double StgMicronsFromControl(void* stage, int32_t axis, int32_t control, int32_t* errorFlag) {
    Clear(errorFlag);
    const StageAxis* chosen = AxisOf(stage, axis, errorFlag);
    // With 0.25 microns per count, 400 counts give 100.0. An invalid axis gives -1.0, which -4
    // counts would give as well, so only the error flag tells the two apart.
    return chosen ? control * chosen->micronsPerCount : -1.0;
}

int32_t StgControlFromMicrons(void* stage, int32_t axis, double microns, int32_t* errorFlag) {
    Clear(errorFlag);
    const StageAxis* chosen = AxisOf(stage, axis, errorFlag);
    // Cuts toward zero: at 0.25 microns per count, 1.1 microns is 4.4 counts and gives 4, and -1.1
    // gives -4.
    return chosen ? int32_t(std::trunc(microns / chosen->micronsPerCount)) : -1;
}

double StgSpeedFromCounts(void* stage, int32_t axis, int32_t counts, int32_t* errorFlag) {
    Clear(errorFlag);
    const StageAxis* chosen = AxisOf(stage, axis, errorFlag);
    return chosen ? counts * chosen->speedOfOneCount : -1.0;
}

int32_t StgCountsFromSpeed(void* stage, int32_t axis, double speed, int32_t* errorFlag) {
    Clear(errorFlag);
    const StageAxis* chosen = AxisOf(stage, axis, errorFlag);
    if (!chosen)
        return -1;
    // A configured speed of zero per count answers 0 counts instead of dividing by zero.
    return chosen->speedOfOneCount == 0.0 ? 0 : int32_t(std::trunc(speed / chosen->speedOfOneCount));
}

// These are the limits that StgSetSpeed checks against, read at opening from "MaxCountNo". Either
// output may be null.
int32_t StgGetMaximumAdmissableSpeed(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag) {
    Clear(errorFlag);
    if (x)
        *x = Stage(stage)->axes[kAxisX].maxCount;
    if (y)
        *y = Stage(stage)->axes[kAxisY].maxCount;
    return 1;
}
