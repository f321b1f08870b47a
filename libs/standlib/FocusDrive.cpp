// The focus drive (component 2). Positions are physical counts in the shared simulation block and
// logical values through the drive's conversion table; mode 1 counts from the zero position (the
// upper threshold), mode 2 is absolute.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/SimulationBlock.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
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

struct FocusRecord {
    ComponentHead head;
    char units[kSectionNameLength];
    double micronsPerControl;
    double speedOfOneCount;
    int32_t maxCount;
    int32_t minPhy;
    int32_t maxPhy;
    ConversionHandle* conversion;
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

std::optional<int32_t> Integer(const std::string& text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end ? std::optional<int32_t>(value) : std::nullopt;
}

void Free(FocusRecord* record) {
    if (!record)
        return;
    std::free(record->conversion);
    delete record;
}

// One integer word of a calibration row; error 13 naming row and word when it is missing.
bool CalibrationWord(const FocusRecord& record, const char* key, int32_t word, const char* reported,
                     int32_t& value, int32_t* errorFlag) {
    std::string text;
    if (!ReadWord(record.head.operationalSection, key, word, record.head.dataFile, kFocusId, text, errorFlag,
                  reported))
        return false;
    value = Integer(text).value_or(0);
    return true;
}

bool IntegerEntry(const FocusRecord& record, const char* key, int32_t& value, int32_t* errorFlag) {
    std::string text;
    if (!ReadEntry(record.head.operationalSection, key, record.head.dataFile, kFocusId, text, errorFlag))
        return false;
    value = Integer(text).value_or(0);
    return true;
}

bool ReadCalibration(FocusRecord& record, int32_t* errorFlag) {
    int32_t control1 = 0, control2 = 0, microns1 = 0, microns2 = 0, factor = 0, divider = 0;
    if (!CalibrationWord(record, "Pos1", 1, "Pos1 Index1", control1, errorFlag) ||
        !CalibrationWord(record, "Pos2", 1, "Pos2 Index1", control2, errorFlag) ||
        !CalibrationWord(record, "Pos1", 2, "Pos1 Index2", microns1, errorFlag) ||
        !CalibrationWord(record, "Pos2", 2, "Pos2 Index2", microns2, errorFlag))
        return false;
    if (control1 == control2 || microns1 == microns2) {
        Fail(errorFlag, kFocusId, kErrorUnexpectedResult);
        return false;
    }
    if (!CalibrationWord(record, "ColumnFactor", 2, "ColumnFactor Index2", factor, errorFlag) ||
        !CalibrationWord(record, "ColumnDivider", 2, "ColumnDivider Index2", divider, errorFlag))
        return false;
    record.micronsPerControl =
        double(microns2 - microns1) / double(control2 - control1) / double(factor) * double(divider);
    return true;
}

bool ReadSettings(FocusRecord& record, int32_t* errorFlag) {
    std::string speed;
    if (!ReadEntry(record.head.operationalSection, "SpeedOfOneCount", record.head.dataFile, kFocusId, speed,
                   errorFlag))
        return false;
    record.speedOfOneCount = std::strtod(speed.c_str(), nullptr);
    if (!IntegerEntry(record, "MaxCountNo", record.maxCount, errorFlag) ||
        !IntegerEntry(record, "MinPhyData", record.minPhy, errorFlag) ||
        !IntegerEntry(record, "MaxPhyData", record.maxPhy, errorFlag))
        return false;
    // Without "Units" the text stays empty.
    GetNamedString(record.head.operationalSection, "Units", record.units, kSectionNameLength,
                   record.head.dataFile);
    return true;
}

bool LoadConversion(FocusRecord& record, int32_t* errorFlag) {
    const int32_t size = LcvGetDataHandleSize(record.head.operationalSection, record.head.dataFile);
    // A table the utilities refuse has no size: nothing is allocated for it.
    if (size <= 0) {
        Fail(errorFlag, kFocusId, kErrorMissingEntry, "TableLength", record.head.operationalSection,
             record.head.dataFile);
        return false;
    }
    record.conversion = static_cast<ConversionHandle*>(std::calloc(1, size_t(size)));
    if (!record.conversion) {
        Fail(errorFlag, kFocusId, kErrorMemory);
        return false;
    }
    if (!LcvInitDataHandle(record.head.operationalSection, record.head.dataFile, record.units,
                           record.conversion)) {
        Fail(errorFlag, kFocusId, kErrorMissingEntry, "ColumnName", record.head.operationalSection,
             record.head.dataFile);
        return false;
    }
    return true;
}

void FirstOpenWork(FocusRecord& record) {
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

// A per-process setting in its range, else error 17 and -1.
int32_t StoreInRange(int32_t& stored, int32_t value, bool valid, int32_t* errorFlag) {
    if (!valid) {
        Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        return -1;
    }
    stored = value;
    return value;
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
        !ReadCalibration(*record, errorFlag) || !ReadSettings(*record, errorFlag) ||
        !LoadConversion(*record, errorFlag) || !ReadServerNames(name, kFocusId, server, errorFlag)) {
        if (!name)
            Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        Free(record);
        return nullptr;
    }
    record->head.mode = mode;
    if (mode != 0 && !server.empty()) {
        // Only the simulated drive is served so far.
        Fail(errorFlag, kFocusId, kErrorNotImplemented);
        Free(record);
        return nullptr;
    }
    FirstOpenWork(*record);
    ++Process().opens;
    return record;
}

void ZdrClo(void* focus, int32_t*) {
    if (!focus)
        return;
    --Process().opens;
    Free(Record(focus));
}

char* ZdrGetDescription(void* focus, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    return DescriptionFromData(Record(focus)->head, kFocusId, buffer, size, errorFlag);
}

int32_t ZdrGetHardwareMode(void* focus, int32_t* errorFlag) {
    Clear(errorFlag);
    return static_cast<const ComponentHead*>(focus)->mode;
}

int32_t ZdrGetAllPosModes(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return kSimulatedPositionModes;
}

int32_t ZdrGetPos(void* focus, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    const SimulatedFocus& shared = Shared();
    const int32_t physical = mode == kRelativeMode ? shared.position - shared.zero : shared.position.load();
    return LcvPhyToLog(physical, Record(focus)->conversion);
}

int32_t ZdrSetPos(void* focus, int32_t value, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    ConversionHandle* table = Record(focus)->conversion;
    SimulatedFocus& shared = Shared();
    int32_t absolute = 0;
    if (mode == kAbsoluteMode) {
        absolute = LcvLogToPhy(value, table);
    } else if (mode == kRelativeMode) {
        absolute = LcvLogToPhy(LcvPhyToLog(shared.zero, table) + value, table);
    } else {
        Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        return value;
    }
    shared.position = absolute;
    shared.changes[0] = 2;
    return table->lastLog;
}

int32_t ZdrSetOffs(void* focus, int32_t offset, int32_t, int32_t* errorFlag) {
    Clear(errorFlag);
    ConversionHandle* table = Record(focus)->conversion;
    SimulatedFocus& shared = Shared();
    shared.position = LcvLogToPhy(LcvPhyToLog(shared.position, table) + offset, table);
    shared.changes[0] = 2;
    return shared.position;
}

int32_t ZdrIsMoving(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return 0;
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

int32_t ZdrGetHrdwError(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return 0;
}

int32_t ZdrGetChg(void*, int32_t* position, int32_t* zero, int32_t* third, int32_t* step,
                  int32_t* errorFlag) {
    Clear(errorFlag);
    int32_t* const words[] = {position, zero, third, step};
    for (int i = 0; i < 4; ++i) {
        const int32_t change = Shared().changes[i].exchange(0);
        if (words[i])
            *words[i] = change;
    }
    return 1;
}

char* ZdrLogPosToAsc(void* focus, char* buffer, int32_t size, int32_t value, int32_t decimals,
                     const char* unit, int32_t* errorFlag) {
    Clear(errorFlag);
    return LcvToAsc(buffer, size, value, decimals, unit, Record(focus)->conversion);
}

int32_t ZdrMoveConst(void*, int32_t, int32_t* errorFlag) {
    Clear(errorFlag);
    return 0;
}

void ZdrStopMoveConst(void*, int32_t* errorFlag) {
    Clear(errorFlag);
}

int32_t ZdrGetLowThreshold(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Shared().lowThreshold;
}

int32_t ZdrGetUpperThreshold(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Shared().zero;
}

int32_t ZdrSetLowThreshold(void*, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    Shared().lowThreshold = value;
    return 1;
}

int32_t ZdrSetUpperThreshold(void*, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    Shared().zero = value;
    return 1;
}

int32_t ZdrSetStepWidth(void*, int32_t step, int32_t* errorFlag) {
    Clear(errorFlag);
    if (step < 0 || step > kMaxStep) {
        Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        return -1;
    }
    Shared().step = step;
    Shared().changes[3] = 2;
    return step;
}

int32_t ZdrGetStepWidth(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Shared().step;
}

char* ZdrGetVersion(void*, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    return SimulatedVersion(kFocusId, buffer, size, errorFlag);
}

int32_t ZdrGetState(void*, int32_t* words, int32_t* errorFlag) {
    Clear(errorFlag);
    if (words)
        std::memset(words, 0, 5 * sizeof(int32_t));
    return 0;
}

int32_t ZdrSetManualControl(void*, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    if (value != 0 && value != 1) {
        Fail(errorFlag, kFocusId, kErrorInvalidParameter);
        return -1;
    }
    return 0;
}

int32_t ZdrGetManualControl(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return 0;
}

int32_t ZdrSetRamp(void*, int32_t ramp, int32_t* errorFlag) {
    Clear(errorFlag);
    return StoreInRange(Process().ramp, ramp, ramp >= 0 && ramp <= kMaxRamp, errorFlag);
}

int32_t ZdrGetRamp(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Process().ramp;
}

int32_t ZdrSetMaxSpeed(void* focus, int32_t speed, int32_t* errorFlag) {
    Clear(errorFlag);
    const int64_t magnitude = std::llabs(int64_t(speed));
    return StoreInRange(Process().maxSpeed, speed, magnitude <= Record(focus)->maxCount, errorFlag);
}

int32_t ZdrGetMaxSpeed(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Process().maxSpeed;
}

int32_t ZdrInitialize(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return 1;
}

int32_t ZdrBreak(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return 1;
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
