// The focus drive (component 2). Positions are physical counts in the shared simulation block and
// logical values through the drive's conversion table; mode 1 counts from the zero position (the
// upper threshold), mode 2 is absolute.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/PhysicalServer.h"
#include "libs/standlib/SimulationBlock.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace pelmora {
namespace {

constexpr int32_t kRelativeMode = 1;
constexpr int32_t kAbsoluteMode = 2;
constexpr int32_t kSimulatedPositionModes = 2;
constexpr int32_t kFirstSimulatedPosition = 10000;
constexpr int32_t kMaxStep = 4;
constexpr int32_t kMaxRamp = 65535;
// Unit lists are read through a buffer of this size when a unit is selected.
constexpr int32_t kUnitListBuffer = 128;
constexpr const char* kUnitSeparators = " \r\n\t";

// The server's keys, in binding order.
enum FocusKey : size_t {
    kOpen,
    kClose,
    kSetPos,
    kSetOffs,
    kGetPos,
    kGetError,
    kGetChanges,
    kMove,
    kStopMove,
    kGetModes,
    kIsMoving,
    kSetLowThreshold,
    kSetUpperThreshold,
    kGetLowThreshold,
    kGetUpperThreshold,
    kSetStep,
    kGetStep,
    kGetDescription,
    kGetVersion,
    kGetState,
    kGetManualControl,
    kSetManualControl,
    kSetRamp,
    kGetRamp,
    kSetMaxSpeed,
    kGetMaxSpeed,
    kInitialize,
    kBreak,
};

constexpr ServerKey kFocusKeys[] = {
    {"Open", true},
    {"Close", true},
    {"SetZDrivePos", true},
    {"SetZDriveOffs", true},
    {"GetZDrivePos", true},
    {"GetZdriveErr", true},
    {"GetZdriveChng", true},
    {"MoveZdrive", true},
    {"StopZdriveMove", true},
    {"GetZDriveModes", true},
    {"IsZDriveMoving", true},
    {"SetZDriveLowerThreshold", true},
    {"SetZDriveUpperThreshold", true},
    {"GetZDriveLowerThreshold", true},
    {"GetZDriveUpperThreshold", true},
    {"SetZDriveStep", true},
    {"GetZDriveStep", true},
    {"GetZDriveDescription", false},
    {"GetZDriveVersion", false},
    {"GetZDriveState", false},
    {"GetZDriveManualControl", false},
    {"SetZDriveManualControl", false},
    {"SetZDriveRamp", false},
    {"GetZDriveRamp", false},
    {"SetZDriveMaxSpeed", false},
    {"GetZDriveMaxSpeed", false},
    {"InitializeZDrive", false},
    {"BreakZDrive", false},
};

// Command errors a server may report while the drive is first read: not failures of the open.
constexpr int32_t kCommandErrorClass = 1;
constexpr int32_t kFirstForgivenError = 509;
constexpr int32_t kLastForgivenError = 511;

struct FocusRecord {
    ComponentHead head;
    char units[kSectionNameLength];
    double micronsPerControl;
    double speedOfOneCount;
    int32_t maxCount;
    int32_t minPhy;
    int32_t maxPhy;
    ConversionHandle* conversion;
    std::unique_ptr<PhysicalServer> server;
};

// What this process keeps of the simulated drive.
struct ProcessFocus {
    int32_t ramp = 30000;
    int32_t maxSpeed = 100000;
    uint16_t opens = 0;
};

ProcessFocus& Process() {
    static ProcessFocus state;
    return state;
}

SimulatedFocus& Shared() {
    return Simulation().focus;
}

FocusRecord* Record(void* focus) {
    return static_cast<FocusRecord*>(focus);
}

const PhysicalServer* Server(void* focus) {
    return Record(focus)->server.get();
}

// An optional server function: absent, error 28 and the failure result.
template <typename Result, typename... Args>
Result CallOptional(void* focus, size_t key, Result failure, int32_t* errorFlag, Args... args) {
    return Server(focus)->CallOptional<Result>(key, failure, errorFlag, args...);
}

void Free(FocusRecord* record) {
    if (!record)
        return;
    std::free(record->conversion);
    delete record;
}

bool ReadSettings(FocusRecord& record, int32_t* errorFlag) {
    const char* section = record.head.operationalSection;
    const char* file = record.head.dataFile;
    if (!ReadMicronsPerCount(section, file, kFocusId, record.micronsPerControl, errorFlag) ||
        !ReadDoubleEntry(section, "SpeedOfOneCount", file, kFocusId, record.speedOfOneCount, errorFlag) ||
        !ReadIntegerEntry(section, "MaxCountNo", file, kFocusId, record.maxCount, errorFlag) ||
        !ReadIntegerEntry(section, "MinPhyData", file, kFocusId, record.minPhy, errorFlag) ||
        !ReadIntegerEntry(section, "MaxPhyData", file, kFocusId, record.maxPhy, errorFlag))
        return false;
    // Without "Units" the text stays empty.
    GetNamedString(section, "Units", record.units, kSectionNameLength, file);
    return true;
}

bool LoadConversion(FocusRecord& record, int32_t* errorFlag) {
    record.conversion = LoadConversionTable(record.head.operationalSection, record.head.dataFile,
                                            record.units, kFocusId, errorFlag);
    return record.conversion != nullptr;
}

// The server's position in the mode; -1 when it failed. The position read becomes the shared one.
int32_t ServerPosition(const PhysicalServer& server, SimulatedFocus& shared, int32_t mode,
                       int32_t* errorFlag) {
    const int32_t modes = server.Call<int32_t>(kGetModes, errorFlag);
    if (Failed(errorFlag))
        return -1;
    const bool absoluteOnly = modes >= 2;
    const int32_t read = server.Call<int32_t>(kGetPos, errorFlag, absoluteOnly ? kAbsoluteMode : mode);
    if (Failed(errorFlag))
        return -1;
    shared.position = read;
    if (!absoluteOnly || mode != kRelativeMode)
        return read;
    const int32_t zero = server.Call<int32_t>(kGetUpperThreshold, errorFlag);
    if (Failed(errorFlag))
        return -1;
    shared.zero = zero;
    return read - zero;
}

void FirstOpenWithServer(FocusRecord& record, int32_t* errorFlag) {
    SimulatedFocus& shared = Shared();
    const int32_t modes = record.server->Call<int32_t>(kGetModes, errorFlag);
    if (modes != 1) {
        record.conversion->lastPhy = ServerPosition(*record.server, shared, modes, errorFlag);
        shared.zero = record.server->Call<int32_t>(kGetUpperThreshold, errorFlag);
    } else {
        shared.position = 0;
        record.conversion->lastPhy = ServerPosition(*record.server, shared, kRelativeMode, errorFlag);
    }
    const StandErrorRecord& last = LastError();
    if (Failed(errorFlag) && last.errorClass == kCommandErrorClass &&
        last.errorNumber >= kFirstForgivenError && last.errorNumber <= kLastForgivenError) {
        *errorFlag = 0;
        LastError() = StandErrorRecord{};
    }
}

void FirstOpenWork(FocusRecord& record, int32_t* errorFlag) {
    if (record.server) {
        FirstOpenWithServer(record, errorFlag);
        return;
    }
    SimulatedFocus& shared = Shared();
    if (Process().opens == 0) {
        shared.position = kFirstSimulatedPosition;
        shared.zero = kFirstSimulatedPosition;
    }
    record.conversion->lastPhy = shared.position;
}

// A physical limit of the table, refused (error 17, result 0) when it passes the drive's range.
int32_t SetLimit(FocusRecord& record, int32_t value, bool lower, int32_t* errorFlag) {
    ConversionHandle& table = *record.conversion;
    const ConversionHandle saved = table;
    const int32_t control = LcvLinIpolInt(table.rowCount, table.logValues, table.controlValues, value);
    const int32_t physical = LcvScaleInt(control, table.controlDivider, table.controlFactor);
    (lower ? table.logMin : table.logMax) = value;
    (lower ? table.phyMin : table.phyMax) = physical;
    table.lastLog = value;
    table.lastPhy = physical;
    if (lower ? physical < record.minPhy : physical > record.maxPhy) {
        table = saved;
        Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        return 0;
    }
    return value;
}

// A setting in its range, else error 17 and -1: kept per process in simulation, else the server's.
int32_t StoreSetting(void* focus, size_t key, int32_t& stored, int32_t value, bool valid,
                     int32_t* errorFlag) {
    if (!valid) {
        Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        return -1;
    }
    if (Server(focus))
        return CallOptional<int32_t>(focus, key, -1, errorFlag, value);
    stored = value;
    return value;
}

// A threshold: the server's value when there is one, which becomes the shared value.
int32_t ReadThreshold(void* focus, size_t key, std::atomic<int32_t>& shared, int32_t* errorFlag) {
    if (Server(focus))
        shared = Server(focus)->Call<int32_t>(key, errorFlag);
    return shared;
}

// The shared value takes the threshold unless the server refused it.
int32_t WriteThreshold(void* focus, size_t key, std::atomic<int32_t>& shared, int32_t value,
                       int32_t* errorFlag) {
    const int32_t result = Server(focus) ? Server(focus)->Call<int32_t>(key, errorFlag, value) : 1;
    if (!Failed(errorFlag))
        shared = value;
    return result;
}

} // namespace
} // namespace pelmora

using namespace pelmora;

void* ZdrOpn(const char* name, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    auto* record = new (std::nothrow) FocusRecord{};
    if (!record) {
        Fail(errorFlag, kFocusId, kErrorMemory);
        return nullptr;
    }
    std::string server;
    if (!name || !ReadServerData(name, kFocusId, record->head, errorFlag) ||
        !ReadSettings(*record, errorFlag) || !LoadConversion(*record, errorFlag) ||
        !ReadServerNames(name, kFocusId, server, errorFlag)) {
        if (!name)
            Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        Free(record);
        return nullptr;
    }
    record->head.mode = mode;
    if (mode != 0 && !server.empty()) {
        record->server = PhysicalServer::Open(name, server, ApiFile(name), kFocusKeys, kFocusId, errorFlag);
        if (!record->server) {
            Free(record);
            return nullptr;
        }
    }
    FirstOpenWork(*record, errorFlag);
    ++Process().opens;
    // With the flag still set the record goes back all the same: its caller closes it.
    return record;
}

void ZdrClo(void* focus, int32_t* errorFlag) {
    if (!focus)
        return;
    if (Server(focus))
        Server(focus)->Call<int32_t>(kClose, errorFlag);
    --Process().opens;
    Free(Record(focus));
}

char* ZdrGetDescription(void* focus, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(focus) && Server(focus)->Has(kGetDescription)) {
        Server(focus)->Call<int32_t>(kGetDescription, errorFlag, buffer, size);
        return Failed(errorFlag) ? nullptr : buffer;
    }
    return DescriptionFromData(Record(focus)->head, kFocusId, buffer, size, errorFlag);
}

int32_t ZdrGetHardwareMode(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return static_cast<const ComponentHead*>(focus)->mode;
}

int32_t ZdrGetAllPosModes(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(focus) ? Server(focus)->Call<int32_t>(kGetModes, errorFlag) : kSimulatedPositionModes;
}

int32_t ZdrGetPos(void* focus, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    SimulatedFocus& shared = Shared();
    int32_t physical = 0;
    if (Server(focus))
        physical = ServerPosition(*Server(focus), shared, mode, errorFlag);
    else
        physical = mode == kRelativeMode ? shared.position - shared.zero : shared.position.load();
    return LcvPhyToLog(physical, Record(focus)->conversion);
}

int32_t ZdrSetPos(void* focus, int32_t value, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    ConversionHandle* table = Record(focus)->conversion;
    SimulatedFocus& shared = Shared();
    int32_t absolute = 0;
    int32_t physical = 0;
    if (mode == kAbsoluteMode) {
        absolute = physical = LcvLogToPhy(value, table);
    } else if (mode == kRelativeMode) {
        absolute = LcvLogToPhy(LcvPhyToLog(shared.zero, table) + value, table);
        physical = absolute - shared.zero;
    } else {
        Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        return value;
    }
    shared.position = absolute;
    if (Server(focus))
        Server(focus)->Call<int32_t>(kSetPos, errorFlag, physical, mode);
    shared.changes[0] = 2;
    return table->lastLog;
}

int32_t ZdrSetOffs(void* focus, int32_t offset, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    ConversionHandle* table = Record(focus)->conversion;
    SimulatedFocus& shared = Shared();
    const int32_t target = LcvLogToPhy(LcvPhyToLog(shared.position, table) + offset, table);
    if (Server(focus))
        Server(focus)->Call<int32_t>(kSetOffs, errorFlag, target - shared.position, mode);
    shared.position = target;
    shared.changes[0] = 2;
    return target;
}

int32_t ZdrIsMoving(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(focus) ? Server(focus)->Call<int32_t>(kIsMoving, errorFlag) : 0;
}

int32_t ZdrGetLowLimit(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return LcvGetMinLogDataValue(Record(focus)->conversion);
}

int32_t ZdrSetLowLimit(void* focus, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    return SetLimit(*Record(focus), value, true, errorFlag);
}

int32_t ZdrGetUpperLimit(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return LcvGetMaxLogDataValue(Record(focus)->conversion);
}

int32_t ZdrSetUpperLimit(void* focus, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    return SetLimit(*Record(focus), value, false, errorFlag);
}

char* ZdrGetAllUnits(void* focus, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    const ComponentHead& head = Record(focus)->head;
    return LcvGetLogDataNames(head.operationalSection, head.dataFile, buffer, size, 0);
}

char* ZdrGetUnits(void* focus, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    return CopyText(Record(focus)->units, buffer, size) ? buffer : nullptr;
}

uint64_t ZdrGetCal(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    const ConversionHandle& table = *Record(focus)->conversion;
    return uint64_t(uint32_t(table.logFactor)) | uint64_t(uint32_t(table.logDivider)) << 32;
}

int32_t ZdrSelectUnits(void* focus, const char* column, int32_t* errorFlag) {
    Clear(errorFlag);
    FocusRecord& record = *Record(focus);
    char names[kUnitListBuffer] = {};
    LcvGetLogDataNames(record.head.operationalSection, record.head.dataFile, names, kUnitListBuffer, 0);
    bool listed = false;
    char* rest = nullptr;
    for (char* word = strtok_r(names, kUnitSeparators, &rest); word && column && !listed;
         word = strtok_r(nullptr, kUnitSeparators, &rest))
        listed = std::strcmp(word, column) == 0;
    if (!listed ||
        !LcvNewLogDataUnit(record.head.operationalSection, record.head.dataFile, column, record.conversion)) {
        Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        return 0;
    }
    CopyText(record.conversion->name, record.units, kSectionNameLength);
    return 1;
}

int32_t ZdrGetHrdwError(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(focus))
        return 0;
    return Server(focus)->HardwareError(kGetError, errorFlag);
}

int32_t ZdrGetChg(void* focus, int32_t* position, int32_t* zero, int32_t* third, int32_t* step,
                  int32_t* errorFlag) {
    Clear(errorFlag);
    int32_t words[4] = {};
    int32_t result = 1;
    if (const PhysicalServer* server = Server(focus)) {
        result = server->Call<int32_t>(kGetChanges, errorFlag, &words[0], &words[1], &words[2], &words[3]);
        if (words[1] != 0)
            Shared().zero = server->Call<int32_t>(kGetUpperThreshold, errorFlag);
    } else {
        for (int i = 0; i < 4; ++i)
            words[i] = Shared().changes[i].exchange(0);
    }
    int32_t* const out[] = {position, zero, third, step};
    for (int i = 0; i < 4; ++i)
        if (out[i])
            *out[i] = words[i];
    return result;
}

char* ZdrLogPosToAsc(void* focus, char* buffer, int32_t size, int32_t value, int32_t decimals,
                     const char* unit, int32_t* errorFlag) {
    Clear(errorFlag);
    return LcvToAsc(buffer, size, value, decimals, unit, Record(focus)->conversion);
}

int32_t ZdrMoveConst(void* focus, int32_t speed, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(focus) ? Server(focus)->Call<int32_t>(kMove, errorFlag, speed) : 0;
}

void ZdrStopMoveConst(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(focus))
        Server(focus)->Call<int32_t>(kStopMove, errorFlag);
}

int32_t ZdrGetLowThreshold(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return ReadThreshold(focus, kGetLowThreshold, Shared().lowThreshold, errorFlag);
}

int32_t ZdrGetUpperThreshold(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return ReadThreshold(focus, kGetUpperThreshold, Shared().zero, errorFlag);
}

int32_t ZdrSetLowThreshold(void* focus, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    return WriteThreshold(focus, kSetLowThreshold, Shared().lowThreshold, value, errorFlag);
}

int32_t ZdrSetUpperThreshold(void* focus, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    return WriteThreshold(focus, kSetUpperThreshold, Shared().zero, value, errorFlag);
}

int32_t ZdrSetStepWidth(void* focus, int32_t step, int32_t* errorFlag) {
    Clear(errorFlag);
    if (step < 0 || step > kMaxStep) {
        Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        return -1;
    }
    if (Server(focus)) {
        Server(focus)->Call<int32_t>(kSetStep, errorFlag, step);
        if (Failed(errorFlag))
            return -1;
    } else {
        Shared().changes[3] = 2;
    }
    Shared().step = step;
    return step;
}

int32_t ZdrGetStepWidth(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(focus))
        return Shared().step;
    const int32_t step = Server(focus)->Call<int32_t>(kGetStep, errorFlag);
    if (step != -1)
        Shared().step = step;
    return step;
}

char* ZdrGetVersion(void* focus, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(focus))
        return SimulatedVersion(kFocusId, buffer, size, errorFlag);
    return CallOptional<char*>(focus, kGetVersion, nullptr, errorFlag, buffer, size);
}

int32_t ZdrGetState(void* focus, int32_t* words, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(focus))
        return CallOptional<int32_t>(focus, kGetState, 0, errorFlag, words, int32_t(5));
    if (words)
        std::memset(words, 0, 5 * sizeof(int32_t));
    return 0;
}

int32_t ZdrSetManualControl(void* focus, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    if (value != 0 && value != 1) {
        Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        return -1;
    }
    return Server(focus) ? CallOptional<int32_t>(focus, kSetManualControl, -1, errorFlag, value) : 0;
}

int32_t ZdrGetManualControl(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(focus) ? CallOptional<int32_t>(focus, kGetManualControl, -1, errorFlag) : 0;
}

int32_t ZdrSetRamp(void* focus, int32_t ramp, int32_t* errorFlag) {
    Clear(errorFlag);
    return StoreSetting(focus, kSetRamp, Process().ramp, ramp, ramp >= 0 && ramp <= kMaxRamp, errorFlag);
}

int32_t ZdrGetRamp(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(focus) ? CallOptional<int32_t>(focus, kGetRamp, -1, errorFlag) : Process().ramp;
}

int32_t ZdrSetMaxSpeed(void* focus, int32_t speed, int32_t* errorFlag) {
    Clear(errorFlag);
    const int64_t magnitude = std::llabs(int64_t(speed));
    return StoreSetting(focus, kSetMaxSpeed, Process().maxSpeed, speed, magnitude <= Record(focus)->maxCount,
                        errorFlag);
}

int32_t ZdrGetMaxSpeed(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(focus) ? CallOptional<int32_t>(focus, kGetMaxSpeed, -1, errorFlag) : Process().maxSpeed;
}

int32_t ZdrInitialize(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(focus) ? CallOptional<int32_t>(focus, kInitialize, 0, errorFlag) : 1;
}

int32_t ZdrBreak(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(focus) ? CallOptional<int32_t>(focus, kBreak, 0, errorFlag) : 1;
}

double ZdrMicronsFromControl(void* focus, int32_t control, int32_t* errorFlag) {
    Clear(errorFlag);
    return control * Record(focus)->micronsPerControl;
}

int32_t ZdrControlFromMicrons(void* focus, double microns, int32_t* errorFlag) {
    Clear(errorFlag);
    return int32_t(std::trunc(microns / Record(focus)->micronsPerControl));
}

double ZdrSpeedFromCounts(void* focus, int32_t counts, int32_t* errorFlag) {
    Clear(errorFlag);
    return counts * Record(focus)->speedOfOneCount;
}

int32_t ZdrCountsFromSpeed(void* focus, double speed, int32_t* errorFlag) {
    Clear(errorFlag);
    const double one = Record(focus)->speedOfOneCount;
    return one == 0.0 ? 0 : int32_t(std::trunc(speed / one));
}

int32_t ZdrGetMaximumAdmissableSpeed(void* focus, int32_t* maximum, int32_t* errorFlag) {
    Clear(errorFlag);
    if (maximum)
        *maximum = Record(focus)->maxCount;
    return 1;
}
