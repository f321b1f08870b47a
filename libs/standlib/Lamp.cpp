// The lamps (component 1, slots "Lamp1" and "Lamp2"): a brightness in a selectable unit, converted to
// and from the server's control value through the rows of the lamp's table.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/PhysicalServer.h"
#include "libs/standlib/SimulationBlock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pelmora {
namespace {

// The value of each key is the place of its row in kLampKeys, so the two lists must keep the same
// order: kSetLamp is 3 and {"SetLamp", true} is the fourth row.
enum LampKey : size_t {
    kOpen,
    kClose,
    kGetLamp,
    kSetLamp,
    kGetError,
    kGetChanges,
    kGetDescription,
    kGetVersion,
    kGetState,
    kSetManualControl,
    kGetManualControl,
};

// The rows marked false are called below through CallOptional or after a Has check. The rows from
// "Close" to "GetLampChng" are called without asking whether the server has them.
constexpr ServerKey kLampKeys[] = {
    {"Open", true},
    {"Close", true},
    {"GetLamp", true},
    {"SetLamp", true},
    {"GetLampErr", true},
    {"GetLampChng", true},
    {"GetLampDescription", false},
    {"GetLampVersion", false},
    {"GetLampState", false},
    {"SetLampManualControl", false},
    {"GetLampManualControl", false},
};

constexpr int32_t kDescriptionBuffer = 128;

// controlValues and logicalValues are the two columns of one table, read row for row, so they must
// keep the same length. units is the selected column's name, unitLabel its word in "ColumnUnit",
// and a null server means the lamp is simulated.
struct LampRecord {
    ComponentHead head;
    char units[kSectionNameLength];
    char unitLabel[kSectionNameLength];
    bool ledConfigured;
    int32_t controlMin;
    int32_t controlMax;
    int32_t lowLimit;
    int32_t upperLimit;
    int32_t controlFactor;
    int32_t unitFactor;
    int32_t controlDivider;
    int32_t unitDivider;
    std::vector<int32_t> controlValues;
    std::vector<int32_t> logicalValues;
    int32_t lastControl;
    std::unique_ptr<PhysicalServer> server;
};

struct ProcessLamps {
    // Counts the lamps whose open succeeded, with or without a server; at 0 LmpOpn starts the
    // simulated lamp afresh.
    uint16_t opens = 0;
};

ProcessLamps& Process() {
    static ProcessLamps lamps;
    return lamps;
}

// Both slots share this one simulated lamp, so a control value set through one handle is seen
// through the other.
SimulatedLamp& Shared() {
    return Simulation().lamp;
}

LampRecord* Record(void* lamp) {
    return static_cast<LampRecord*>(lamp);
}

// Reads the record, so the handle must not be null. A null result means a simulated lamp, the test
// on which the calls below branch.
const PhysicalServer* Server(void* lamp) {
    return Record(lamp)->server.get();
}

const char* Section(const LampRecord& record) {
    return record.head.operationalSection;
}

// Places count from 1. Place 0, which ColumnPlace gives for an unknown column, a missing word and
// a word that is no number all give 0, so callers cannot tell them from a stored 0.
int32_t TableWord(const LampRecord& record, const std::string& key, int32_t place) {
    char word[kPathLength] = {};
    if (place <= 0 || !GetNamedSubstringString(Section(record), key.c_str(), place, word, kPathLength,
                                               record.head.dataFile))
        return 0;
    return std::atoi(word);
}

int32_t ColumnPlace(const LampRecord& record, const char* name) {
    return GetNamedSubstringIndex(Section(record), "ColumnName", name, record.head.dataFile);
}

// A value outside the table raises error 25, but the result is still returned and the callers go
// on with it.
int32_t Interpolated(const std::vector<int32_t>& from, const std::vector<int32_t>& to, int32_t value,
                     int32_t* errorFlag) {
    int32_t outside = 0;
    const int32_t result = LinIpolInt(int32_t(from.size()), from.data(), to.data(), value, &outside);
    if (outside)
        Fail(errorFlag, kLampId, kErrorInterpolation);
    return result;
}

// The rows hold control values in the control column's own calibration, so the server's value is
// scaled before it is looked up.
int32_t ToLogical(const LampRecord& record, int32_t control, int32_t* errorFlag) {
    return Interpolated(record.controlValues, record.logicalValues,
                        ScaleInt(control, record.controlFactor, record.controlDivider), errorFlag);
}

// Undoes ToLogical in reverse order: the lookup comes first, then the scaling with factor and
// divider swapped.
int32_t ToControl(const LampRecord& record, int32_t logical, int32_t* errorFlag) {
    return ScaleInt(Interpolated(record.logicalValues, record.controlValues, logical, errorFlag),
                    record.controlDivider, record.controlFactor);
}

// The selected column's label, calibration, values and the limits they give.
void LoadUnitColumn(LampRecord& record, int32_t place, int32_t* errorFlag) {
    record.unitFactor = TableWord(record, "ColumnFactor", place);
    record.unitDivider = TableWord(record, "ColumnDivider", place);
    for (size_t row = 0; row < record.logicalValues.size(); ++row)
        record.logicalValues[row] = TableWord(record, "L" + std::to_string(row + 1), place);
    // The limits come last because ToLogical reads the logical values just loaded, together with
    // the control column that ReadTable filled beforehand.
    record.lowLimit = ToLogical(record, record.controlMin, errorFlag);
    record.upperLimit = ToLogical(record, record.controlMax, errorFlag);
}

// Only a missing "Units" entry fails the read; other entries are read without a check and fall
// back to 0 or an empty text.
bool ReadTable(LampRecord& record, int32_t* errorFlag) {
    std::string text;
    if (!ReadEntry(Section(record), "Units", record.head.dataFile, kLampId, text, errorFlag))
        return false;
    CopyText(text, record.units, kSectionNameLength);
    const auto integer = [&](const char* key) {
        char value[kPathLength] = {};
        GetNamedString(Section(record), key, value, kPathLength, record.head.dataFile);
        return std::atoi(value);
    };
    // A negative length would become a huge size_t in assign, so -1 is taken as a table of no
    // rows.
    const int32_t rows = std::max(integer("TableLength"), 0);
    record.controlValues.assign(size_t(rows), 0);
    record.logicalValues.assign(size_t(rows), 0);
    char control[kSectionNameLength] = {};
    GetNamedString(Section(record), "ControlName", control, kSectionNameLength, record.head.dataFile);
    record.controlMin = integer("MinCtrl");
    record.controlMax = integer("MaxCtrl");
    const int32_t controlPlace = ColumnPlace(record, control);
    const int32_t unitPlace = ColumnPlace(record, record.units);
    GetNamedSubstringString(Section(record), "ColumnUnit", unitPlace, record.unitLabel, kSectionNameLength,
                            record.head.dataFile);
    record.controlFactor = TableWord(record, "ColumnFactor", controlPlace);
    record.controlDivider = TableWord(record, "ColumnDivider", controlPlace);
    for (int32_t row = 0; row < rows; ++row)
        record.controlValues[size_t(row)] = TableWord(record, "L" + std::to_string(row + 1), controlPlace);
    // A limit the table cannot convert is reported but does not fail the open.
    int32_t limitFlag = 0;
    // Runs after the control column is complete, since the limits are computed from it. The local
    // flag leaves the caller's flag clear, while the last-error record still takes the details.
    LoadUnitColumn(record, unitPlace, &limitFlag);
    return true;
}

// Disposes of a lamp whose open failed; it leaves the open count alone, because such a lamp was
// not yet counted.
void Free(LampRecord* record) {
    if (record && record->server) {
        int32_t ignored = 0;
        // Closing the server may itself fail and overwrite the last-error record, so the reason
        // for the failed open is saved first and put back afterwards.
        const StandErrorRecord cause = LastError();
        record->server->Call<int32_t>(kClose, &ignored);
        LastError() = cause;
    }
    delete record;
}

// The configured and the actual lamp must agree on being an LED lamp.
bool LedMatches(void* lamp, int32_t* errorFlag) {
    char description[kDescriptionBuffer] = {};
    const bool read = LmpGetDescription(lamp, description, kDescriptionBuffer, errorFlag) != nullptr;
    if (!read)
        return false;
    // The search is case-sensitive and finds "LED" anywhere in the text. A section named "LED_1"
    // with the description "Halogen" compares true with false and raises error 38.
    if (Record(lamp)->ledConfigured != (std::strstr(description, "LED") != nullptr)) {
        Fail(errorFlag, kLampId, kErrorLampMismatch);
        return false;
    }
    return true;
}

} // namespace
} // namespace pelmora

using namespace pelmora;

void* LmpOpn(const char* name, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    auto* record = new (std::nothrow) LampRecord{};
    if (!record) {
        Fail(errorFlag, kLampId, kErrorMemory);
        return nullptr;
    }
    record->head.mode = mode;
    std::string server;
    const auto openServer = [&] {
        record->server = PhysicalServer::Open(name, server, ApiFile(name), kLampKeys, kLampId, errorFlag);
        return record->server != nullptr;
    };
    // The order matters: the name is tested before it is used, ReadServerData fills the head that
    // ReadTable reads from, and the server is opened last, so an earlier failure leaves none to
    // close. Mode 0 or an empty server name gives a simulated lamp.
    if (!name || !ReadServerData(name, kLampId, record->head, errorFlag) || !ReadTable(*record, errorFlag) ||
        !ReadServerNames(name, kLampId, server, errorFlag) ||
        (mode != 0 && !server.empty() && !openServer())) {
        // With a null name no reader has run, so no error has been raised yet.
        if (!name)
            Fail(errorFlag, kLampId, kErrorInvalidParameter);
        Free(record);
        return nullptr;
    }
    record->ledConfigured = std::strstr(record->head.globalSection, "LED") != nullptr;
    if (record->server) {
        // Called for its effect of storing the control value; the brightness is dropped.
        // LedMatches clears the flag again, so a failed read does not fail the open.
        LmpGetBrightness(record, errorFlag);
    } else if (Process().opens == 0) {
        Shared().control = 0;
        record->lastControl = 0;
    } else {
        record->lastControl = Shared().control;
    }
    if (!LedMatches(record, errorFlag)) {
        Free(record);
        return nullptr;
    }
    // Counted only after the last check, so that LmpClo's decrement matches one successful open.
    ++Process().opens;
    return record;
}

// A failing server close is reported through the flag, but the record is freed all the same and
// the handle must not be used again.
void LmpClo(void* lamp, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!lamp)
        return;
    if (Server(lamp))
        Server(lamp)->Call<int32_t>(kClose, errorFlag);
    Record(lamp)->server.reset();
    --Process().opens;
    delete Record(lamp);
}

char* LmpGetDescription(void* lamp, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(lamp) && Server(lamp)->Has(kGetDescription)) {
        Server(lamp)->Call<int32_t>(kGetDescription, errorFlag, buffer, size);
        return Failed(errorFlag) ? nullptr : buffer;
    }
    return DescriptionFromData(Record(lamp)->head, kLampId, buffer, size, errorFlag);
}

// The untyped lamp handle goes on unchanged, so a change to the start of LampRecord must be
// checked against what ZdrGetHardwareMode reads there.
int32_t LmpGetHardwareMode(void* lamp, int32_t* errorFlag) {
    return ZdrGetHardwareMode(lamp, errorFlag);
}

int32_t LmpGetBrightness(void* lamp, int32_t* errorFlag) {
    Clear(errorFlag);
    LampRecord& record = *Record(lamp);
    int32_t control = Shared().control;
    if (Server(lamp)) {
        control = Server(lamp)->Call<int32_t>(kGetLamp, errorFlag);
        record.lastControl = control;
        if (Failed(errorFlag))
            return 0;
        // Reached only after a good read, so a failed one leaves the shared control value as it
        // was.
        Shared().control = control;
    }
    return ToLogical(record, control, errorFlag);
}

int32_t LmpSetBrightness(void* lamp, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    LampRecord& record = *Record(lamp);
    // std::clamp needs its low bound not above its high one, hence the min. Limits 0 and 100 turn
    // 130 into 100; reversed limits 100 and 20 become 20 to 20, so any value gives 20.
    const int32_t clamped =
        std::clamp(value, std::min(record.lowLimit, record.upperLimit), record.upperLimit);
    // The converted value is held to the control range as well, since the conversion back may not
    // land exactly on a limit.
    const int32_t control = std::clamp(ToControl(record, clamped, errorFlag),
                                       std::min(record.controlMin, record.controlMax), record.controlMax);
    if (Server(lamp))
        Server(lamp)->Call<int32_t>(kSetLamp, errorFlag, control);
    record.lastControl = control;
    Shared().control = control;
    Shared().changes = 2;
    return clamped;
}

int32_t LmpGetLowLimit(void* lamp, int32_t* errorFlag) {
    Clear(errorFlag);
    return Record(lamp)->lowLimit;
}

int32_t LmpGetUpperLimit(void* lamp, int32_t* errorFlag) {
    Clear(errorFlag);
    return Record(lamp)->upperLimit;
}

char* LmpGetAllUnits(void* lamp, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    const LampRecord& record = *Record(lamp);
    if (!GetNamedString(Section(record), "ColumnName", buffer, size, record.head.dataFile)) {
        Fail(errorFlag, kLampId, kErrorMissingEntry, "ColumnName", Section(record), record.head.dataFile);
        return nullptr;
    }
    return buffer;
}

char* LmpGetUnits(void* lamp, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    return CopyText(Record(lamp)->units, buffer, size) ? buffer : nullptr;
}

// The factor fills the low half and the divider the high half: 10 and 1 give 0x000000010000000A.
// Going through uint32_t keeps a negative factor from spreading its sign bits over the divider.
uint64_t LmpGetCal(void* lamp, int32_t* errorFlag) {
    Clear(errorFlag);
    const LampRecord& record = *Record(lamp);
    return uint64_t(uint32_t(record.unitFactor)) | uint64_t(uint32_t(record.unitDivider)) << 32;
}

// Column and label are looked up before anything is stored, so either failure keeps the old unit.
// Limits that cannot be converted set the caller's flag here, yet the unit is changed and 1
// returned.
int32_t LmpSelectUnits(void* lamp, const char* unit, int32_t* errorFlag) {
    Clear(errorFlag);
    LampRecord& record = *Record(lamp);
    const int32_t place = unit ? ColumnPlace(record, unit) : 0;
    if (place == 0) {
        Fail(errorFlag, kLampId, kErrorItemIndex, unit, Section(record), record.head.dataFile);
        return 0;
    }
    char label[kSectionNameLength] = {};
    if (!GetNamedSubstringString(Section(record), "ColumnUnit", place, label, kSectionNameLength,
                                 record.head.dataFile)) {
        Fail(errorFlag, kLampId, kErrorLampUnits);
        return 0;
    }
    CopyText(label, record.unitLabel, kSectionNameLength);
    LoadUnitColumn(record, place, errorFlag);
    CopyText(unit, record.units, kSectionNameLength);
    return 1;
}

int32_t LmpGetHrdwError(void* lamp, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(lamp))
        return 0;
    return Server(lamp)->HardwareError(kGetError, errorFlag);
}

int32_t LmpGetChg(void* lamp, int32_t* change, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(lamp))
        return Server(lamp)->Call<int32_t>(kGetChanges, errorFlag, change);
    // Reading and resetting are one atomic step, so a change is handed out once: after a set, the
    // first call gives 2 and the next 0, whichever lamp asks.
    const int32_t changes = Shared().changes.exchange(0);
    if (change)
        *change = changes;
    return 1;
}

char* LmpBinToAsc(void* lamp, char* buffer, int32_t size, int32_t value, int32_t decimals,
                  int32_t* errorFlag) {
    Clear(errorFlag);
    const LampRecord& record = *Record(lamp);
    // The divider goes in before the factor, and the text uses the label from "ColumnUnit" rather
    // than the column name.
    return BinToAsc(buffer, size, record.unitDivider, record.unitFactor, value, record.unitLabel, decimals);
}

char* LmpGetVersion(void* lamp, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(lamp))
        return SimulatedVersion(kLampId, buffer, size, errorFlag);
    Server(lamp)->CallOptional<int32_t>(kGetVersion, 0, errorFlag, buffer, size);
    return Failed(errorFlag) ? nullptr : buffer;
}

int32_t LmpGetState(void* lamp, int32_t* state, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(lamp)) {
        if (state)
            *state = 1;
        return 1;
    }
    return Server(lamp)->CallOptional<int32_t>(kGetState, 0, errorFlag, state, int32_t(1));
}

int32_t LmpSetManualControl(void* lamp, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    if (value != 0 && value != 1) {
        Fail(errorFlag, kLampId, kErrorInvalidParameter);
        return -1;
    }
    // A simulated lamp accepts 0 or 1 without storing it, so LmpGetManualControl still answers 0
    // afterwards.
    return Server(lamp) ? Server(lamp)->CallOptional<int32_t>(kSetManualControl, -1, errorFlag, value) : 0;
}

int32_t LmpGetManualControl(void* lamp, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(lamp) ? Server(lamp)->CallOptional<int32_t>(kGetManualControl, -1, errorFlag) : 0;
}
