// The objective turret (component 3, slot "Turret"): a ring of holes, each carrying one objective. The
// configuration's hole table maps the turret's physical hole numbers (control values) to logical
// positions; the per-hole objective settings are further columns of the same rows, or are kept in the
// turret hardware. Up to two turrets are configured ("Turret", "Turret2"); "AutoTurret" lets the
// hardware say which one is present.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/PhysicalServer.h"
#include "libs/standlib/SimulationBlock.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pelmora {
namespace {

// The values index kTurretKeys, so an enumerator added, removed or moved here needs the same
// change at the same place in that table.
enum TurretKey : size_t {
    kOpen,
    kClose,
    kGetId,
    kSetActiveLens,
    kGetActiveLens,
    kGetError,
    kGetChanges,
    kGetMode,
    kSetMode,
    kGetSettings,
    kSetSettings,
    kGetMaxHoles,
    kSetPositionRelative,
    kSetImmersionMode,
    kGetImmersionMode,
    kGetDescription,
    kGetVersion,
    kGetState,
    kSetManualControl,
    kGetManualControl,
    kInitialize,
    kBreak,
};

// Entries marked true are used with plain calls. Those marked false are reached only after Has()
// or through CallOptional, because a server may lack them.
constexpr ServerKey kTurretKeys[] = {
    {"Open", true},
    {"Close", true},
    {"GetTurretID", true},
    {"SetActiveLens", true},
    {"GetActiveLens", true},
    {"GetTurretErr", true},
    {"GetTurretChng", true},
    {"GetTurretMode", true},
    {"SetTurretMode", true},
    {"GetObjSettings", true},
    {"SetObjSettings", true},
    {"GetMaxTurretHoles", true},
    {"SetTurretPosRel", true},
    {"SetTurretImmDryMode", true},
    {"GetTurretImmDryMode", true},
    {"GetTurretDescription", false},
    {"GetTurretVersion", false},
    {"GetTurretState", false},
    {"SetTurretManualControl", false},
    {"GetTurretManualControl", false},
    {"InitializeTurret", false},
    {"BreakTurret", false},
};

// Raised by TurOpn when the hardware's ID does not belong to the name asked for: "Turret" needs ID
// 1 and "Turret2" needs ID 2.
constexpr int32_t kTurretMismatch = 15;
// An ID of 0 counts as no turret, both when opening and before settings are exchanged with the
// hardware.
constexpr int32_t kTurretNotInserted = 14;
constexpr int32_t kHoleCountMismatch = 35;
constexpr int32_t kFieldBuffer = 10;
constexpr int32_t kSettingBuffer = 63;
// Longest lens text, without its terminator: a buffer passed to TurGetLens must hold 31 bytes.
constexpr int32_t kLensTextLength = 30;
constexpr int32_t kStandNameLength = 64;
// Both unit names are also column names of the hole table, which is how LoadLogicalColumn finds
// the values of a unit.
constexpr const char* kAllUnits = "Control HoleID";

// The two numbers also serve as answers of the setting functions: 1 tells that the configuration
// was used, 2 that the hardware was.
enum Place : int32_t { kConfiguration = 1, kHardware = 2 };

// The nine words the hardware exchanges per hole; -1 leaves a word unchanged when written.
using ObjectiveSettings = std::array<int32_t, 9>;

// Where a named setting lives in the nine words (field numbers from 1), what it may be written with,
// and for the four settings sharing field 4, the selector that names them.
struct SettingKind {
    // Also the name of the column that holds the setting when it is kept in the configuration.
    const char* name;
    int32_t field;
    // With kUnchecked here any value is accepted and `highest` is not looked at.
    int32_t lowest;
    int32_t highest;
    // Set for settings that are refused as an invalid parameter on stands for which
    // IsSettingsStand() is false.
    bool settingsStandOnly;
    // Field 4's request code when read, and field 1's selector when written on a settings stand.
    int32_t request;
    // 0 for settings that do not share field 4; field 1 then gets no selector.
    int32_t selector;
};

// Cannot be mistaken for a real lower bound, since the ranges in the table start at 0.
constexpr int32_t kUnchecked = -1;
constexpr SettingKind kSettings[] = {
    {"Mag", 1, 0, 21, false, 0, 0},
    {"Phase", 2, 0, 4, false, 0, 0},
    {"DIM", 3, 0, 2, false, 0, 0},
    {"Parf", 4, 0, 9999999, false, 1, -2},
    {"LmpSet", 4, kUnchecked, 0, true, 2, -3},
    {"FocLow", 4, kUnchecked, 0, true, 3, -4},
    {"FocDip", 4, kUnchecked, 0, true, 4, -5},
    {"Step", 5, 0, 4, false, 0, 0},
    {"ICPrism", 6, 0, 7, false, 0, 0},
    {"ApertDia", 7, 0, 90, false, 0, 0},
    {"FieldDia", 8, 0, 97, false, 0, 0},
    {"ConTop", 9, 0, 1, false, 0, 0},
};

// The comparison is exact and case-sensitive, and the name must not be null. The result points
// into the constant table, so it stays valid. "Lens" is not in the table and yields null; callers
// test for it with IsLens.
const SettingKind* FindSetting(const char* name) {
    for (const SettingKind& kind : kSettings)
        if (std::strcmp(kind.name, name) == 0)
            return &kind;
    return nullptr;
}

// The lens number has no place in the nine words, so both setting functions send this name to the
// configuration even when the hardware was asked for.
bool IsLens(const char* name) {
    return std::strcmp(name, "Lens") == 0;
}

// The record's mode and unit name come first, where the shared functions of every family find them.
struct TurretRecord {
    ComponentHead head;
    char units[kSectionNameLength];
    // Null for a simulated turret, that is with mode 0 or when no server path is configured. The
    // functions below choose between hardware and Shared() by this pointer.
    std::unique_ptr<PhysicalServer> server;
    // Runs parallel to `logical`: index i of both belongs to row i + 1 of the table, and both have
    // the same length.
    std::vector<int32_t> control;
    std::vector<int32_t> logical;
    int32_t id;
    int32_t currentControl;
    // The position last read or set, in the selected units; TurGetLens looks up its lens by it.
    int32_t currentLogical;
};

// Counts the open turrets, simulated or not. TurOpn loads the simulated start state only while
// this is 0, so a second open does not throw the simulated turret back to its first hole.
int32_t& OpenCount() {
    static int32_t count = 0;
    return count;
}

// One state for all open records: ID, control value, change marks, operating mode and immersion
// mode. Calls to a server write their answers here too, so a value set through one handle is seen
// through another.
SimulatedTurret& Shared() {
    return Simulation().turret;
}

// The cast is unchecked: the pointer must come from TurOpn and must not have been given to TurClo
// yet.
TurretRecord* Record(void* turret) {
    return static_cast<TurretRecord*>(turret);
}

const PhysicalServer* Server(void* turret) {
    return Record(turret)->server.get();
}

// A stand whose turret keeps the lamp setting and the focus limits per hole.
bool IsSettingsStand() {
    // Zeroed, so that a name that was not filled in matches no model.
    char stand[kStandNameLength] = {};
    GetPelmoraStand(stand, kStandNameLength);
    // A model matches anywhere in the stand's name: "TovaroNuvelo" is a settings stand through
    // "Nuvelo", while "TovaroGavrix" is not, because only "Gavrix2" is listed.
    for (const char* model : {"Nuvelo", "Marsk", "Gavrix2", "Kolmi2", "Bostra2"})
        if (std::strstr(stand, model))
            return true;
    return false;
}

// Columns count from 1 in the order of the ColumnName entry, and 0 means the name is missing. With
// "Control HoleID Lens Mag", "Lens" gives 3, the third field of each row.
int32_t ColumnOf(const TurretRecord& record, const char* name) {
    return GetNamedSubstringIndex(record.head.operationalSection, "ColumnName", name, record.head.dataFile);
}

std::string RowKey(int32_t row) {
    return "O" + std::to_string(row);
}

// Field `column` of the row as an integer; false with the reader's error.
bool ReadField(const TurretRecord& record, int32_t row, int32_t column, int32_t size, int32_t& value,
               int32_t* errorFlag) {
    // `value` is assigned only after a successful read. Text that does not begin with a number
    // becomes 0 without an error.
    std::string text(size_t(size), '\0');
    if (!GetNamedData(record.head.operationalSection, RowKey(row).c_str(), column, text.data(), size,
                      record.head.dataFile, kTurretId, errorFlag, &LastError()))
        return false;
    value = std::atoi(text.c_str());
    return true;
}

// Error 23 naming the column, the section and the file.
void FailColumn(const TurretRecord& record, const char* name, int32_t* errorFlag) {
    Fail(errorFlag, kTurretId, kErrorItemIndex, name, record.head.operationalSection, record.head.dataFile);
}

// Fills the logical values from the column of the unit name.
bool LoadLogicalColumn(TurretRecord& record, int32_t* errorFlag) {
    // The selected unit name is itself the column name, so record.units must be set before this
    // runs.
    const int32_t column = ColumnOf(record, record.units);
    if (column == 0) {
        FailColumn(record, "ColumnName", errorFlag);
        return false;
    }
    for (size_t i = 0; i < record.logical.size(); ++i)
        if (!ReadField(record, int32_t(i + 1), column, kFieldBuffer, record.logical[i], errorFlag))
            return false;
    return true;
}

bool LoadTable(TurretRecord& record, int32_t holes, int32_t* errorFlag) {
    // Both vectors get their full length first, because LoadLogicalColumn takes the number of rows
    // to read from `logical`.
    record.control.assign(size_t(holes), 0);
    record.logical.assign(size_t(holes), 0);
    char controlName[kSectionNameLength] = {};
    GetNamedString(record.head.operationalSection, "ControlName", controlName, kSectionNameLength,
                   record.head.dataFile);
    // The file says through ControlName which of its columns holds the physical hole numbers.
    const int32_t controlColumn = ColumnOf(record, controlName);
    if (controlColumn == 0) {
        FailColumn(record, "ControlName", errorFlag);
        return false;
    }
    // Rows count from 1 in the file and from 0 in the vectors.
    for (int32_t row = 1; row <= holes; ++row)
        if (!ReadField(record, row, controlColumn, kFieldBuffer, record.control[size_t(row - 1)], errorFlag))
            return false;
    return LoadLogicalColumn(record, errorFlag);
}

// Index of the value in the values; -1 when absent.
int32_t IndexOf(const std::vector<int32_t>& values, int32_t value) {
    // When a value occurs twice, the first row wins.
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value)
            return int32_t(i);
    return -1;
}

// The control value of a logical position; error 17 when the table lacks it.
bool ControlOf(const TurretRecord& record, int32_t position, int32_t& control, int32_t* errorFlag) {
    const int32_t index = IndexOf(record.logical, position);
    if (index < 0) {
        Fail(errorFlag, kTurretId, kErrorInvalidParameter);
        return false;
    }
    control = record.control[size_t(index)];
    return true;
}

// The control value itself is used as the row number: control 3 reads the row with key "O3".
// Answers 1, or -1 with the error set.
int32_t ReadConfiguration(const TurretRecord& record, int32_t control, const char* name, int32_t* value,
                          int32_t* errorFlag) {
    const int32_t column = ColumnOf(record, name);
    if (column == 0) {
        FailColumn(record, name, errorFlag);
        return -1;
    }
    // Read into a local first, so the caller's value stays as it was when the row cannot be read.
    int32_t read = 0;
    if (!ReadField(record, control, column, kSettingBuffer, read, errorFlag))
        return -1;
    *value = read;
    return 1;
}

// Addresses the row like ReadConfiguration and replaces one field of it in the data file, so the
// value outlasts the open turret.
int32_t WriteConfiguration(const TurretRecord& record, int32_t control, const char* name, int32_t value,
                           int32_t* errorFlag) {
    const int32_t column = ColumnOf(record, name);
    if (column == 0) {
        FailColumn(record, name, errorFlag);
        return -1;
    }
    if (!RplNamedData(record.head.operationalSection, RowKey(control).c_str(), column,
                      std::to_string(value).c_str(), record.head.dataFile, kTurretId, errorFlag,
                      &LastError()))
        return -1;
    // Marked only once the file has taken the value, also when the write was meant for the
    // hardware and fell back to the file.
    Simulation().stand.setupChanges = 2;
    return 1;
}

// Both tests are needed: the flag alone does not tell the reason, and the number alone could be
// left from an earlier failure.
bool NotImplemented(const int32_t* errorFlag) {
    return Failed(errorFlag) && LastError().errorNumber == kErrorNotImplemented;
}

// The words go both ways: the caller marks in them what it wants to know, and the server
// overwrites them with its answers.
void GetSettings(const PhysicalServer& server, int32_t id, int32_t control, ObjectiveSettings& words,
                 int32_t* errorFlag) {
    server.Call<int32_t>(kGetSettings, errorFlag, id, control, &words[0], &words[1], &words[2], &words[3],
                         &words[4], &words[5], &words[6], &words[7], &words[8]);
}

void SetSettings(const PhysicalServer& server, int32_t id, int32_t control, const ObjectiveSettings& words,
                 int32_t* errorFlag) {
    server.Call<int32_t>(kSetSettings, errorFlag, id, control, words[0], words[1], words[2], words[3],
                         words[4], words[5], words[6], words[7], words[8]);
}

// Both bounds belong to the range: "DIM" takes 0, 1 and 2 and refuses 3.
bool AcceptsValue(const SettingKind& kind, int32_t value) {
    return kind.lowest == kUnchecked || (value >= kind.lowest && value <= kind.highest);
}

} // namespace
} // namespace pelmora

using namespace pelmora;

// Picks the name and mode to hand to TurOpn. An answer of 0 means that neither turret is enabled,
// with the name empty and the mode 0.
int32_t TurGetOpnParams(char* name, int32_t size, int32_t* mode) {
    if (name && size > 0)
        std::memset(name, 0, size_t(size));
    if (mode)
        *mode = 0;
    const bool first = GetPelmoraServerEnabled("Turret") != 0;
    const bool second = GetPelmoraServerEnabled("Turret2") != 0;
    if (!first && !second)
        return 0;
    const char* chosen = first ? "Turret" : "Turret2";
    int32_t chosenMode = GetPelmoraMode(chosen);
    // With both turrets enabled the modes decide: 1 and 1 give "AutoTurret" with mode 1, 0 and 1
    // give "Turret2" with mode 1, and 0 and 0 give a simulated "Turret" with mode 0.
    if (first && second) {
        const int32_t m1 = GetPelmoraMode("Turret");
        const int32_t m2 = GetPelmoraMode("Turret2");
        chosen = m1 && m2 ? "AutoTurret" : (!m1 && m2 ? "Turret2" : "Turret");
        chosenMode = m1 || m2 ? 1 : 0;
    }
    CopyText(chosen, name, size);
    if (mode)
        *mode = chosenMode;
    return 1;
}

// Opens the server, asks it for the turret's ID, reads the data belonging to that ID, checks the
// hole count and loads the table. The order matters, since "AutoTurret" learns only from the ID
// which data to read. A failure up to the loaded table gives null; the handle must go back through
// TurClo.
void* TurOpn(const char* name, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    // "AutoTurret" needs a mode other than 0, because only the hardware can tell which turret is
    // present.
    const bool automatic = name && std::strcmp(name, "AutoTurret") == 0;
    if (!name || (std::strcmp(name, "Turret") != 0 && std::strcmp(name, "Turret2") != 0 && !automatic) ||
        (automatic && mode == 0)) {
        Fail(errorFlag, kTurretId, kErrorInvalidParameter);
        return nullptr;
    }
    // Holds the record until release(), so each early return below frees it.
    auto record = std::unique_ptr<TurretRecord>(new (std::nothrow) TurretRecord{});
    if (!record) {
        Fail(errorFlag, kTurretId, kErrorMemory);
        return nullptr;
    }
    record->head.mode = mode;
    // "AutoTurret" is not a configured name; its server is looked up under "Turret".
    const char* lookup = automatic ? "Turret" : name;
    std::string path;
    if (!ReadServerNames(lookup, kTurretId, path, errorFlag))
        return nullptr;
    // A mode other than 0 with an empty path opens no server, and the turret then runs simulated.
    if (mode != 0 && !path.empty()) {
        record->server = PhysicalServer::Open(automatic ? "Turret" : name, path, ApiFile(lookup), kTurretKeys,
                                              kTurretId, errorFlag);
        if (!record->server)
            return nullptr;
    }
    // Asks the server if there is one and otherwise takes the shared ID. Whatever led to 0, the
    // caller gets kTurretNotInserted.
    const int32_t id = TurGetID(record.get(), errorFlag);
    if (id == 0) {
        CloseFailedServer(record->server);
        Fail(errorFlag, kTurretId, kTurretNotInserted);
        return nullptr;
    }
    std::string dataName = name;
    // For "AutoTurret" ID 1 selects the data of "Turret" and any other ID that of "Turret2". A
    // turret opened by name is checked against its ID instead. With mode 0 the ID is not compared.
    if (mode != 0) {
        if (automatic)
            dataName = id == 1 ? "Turret" : "Turret2";
        else if (id != (dataName == "Turret" ? 1 : 2)) {
            CloseFailedServer(record->server);
            Fail(errorFlag, kTurretId, kTurretMismatch);
            return nullptr;
        }
    }
    // Fills in the section and data file from which the table length, the units and the hole table
    // are read below.
    if (!ReadServerData(dataName.c_str(), kTurretId, record->head, errorFlag)) {
        CloseFailedServer(record->server);
        return nullptr;
    }
    const int32_t holes = GetNamedInt(record->head.operationalSection, "TableLength", record->head.dataFile);
    if (record->server) {
        // The hardware's count must agree with the table: 7 reported against 6 rows fails. A
        // server that does not implement the call is tolerated, with flag and error record wiped,
        // and the comparison is left out.
        const int32_t reported = record->server->Call<int32_t>(kGetMaxHoles, errorFlag);
        if (reported == 0 && NotImplemented(errorFlag)) {
            Clear(errorFlag);
            LastError() = StandErrorRecord{};
        }
        // A count of -1 without a reason from the server still fails the open visibly.
        if (!Failed(errorFlag) && reported == -1)
            Fail(errorFlag, kTurretId, kErrorUnexpectedResult);
        else if (!Failed(errorFlag) && reported > 0 && reported != holes)
            Fail(errorFlag, kTurretId, kHoleCountMismatch);
        if (Failed(errorFlag)) {
            CloseFailedServer(record->server);
            return nullptr;
        }
    }
    // Must precede LoadTable, which reads the logical column named by the units.
    GetNamedString(record->head.operationalSection, "Units", record->units, kSectionNameLength,
                   record->head.dataFile);
    // A negative TableLength counts as 0, since converting it to an unsigned size would ask for a
    // huge table.
    if (!LoadTable(*record, holes < 0 ? 0 : holes, errorFlag)) {
        CloseFailedServer(record->server);
        return nullptr;
    }
    // The first simulated turret takes its ID and hole from the data file; later ones join the
    // state that is already there.
    if (!record->server && OpenCount() == 0) {
        const char* section = record->head.operationalSection;
        record->id = Shared().id = GetNamedInt(section, "TurretID", record->head.dataFile);
        record->currentControl = Shared().control =
            GetNamedInt(section, "InitialControlValue", record->head.dataFile);
    }
    // Fills in the current logical position. A failure leaves its error in the flag, but the
    // turret is opened all the same.
    TurGetPos(record.get(), errorFlag);
    // Counted after the last step that can give up, so the failing paths have nothing to undo.
    ++OpenCount();
    return record.release();
}

// Null is accepted and does nothing more than clear the flag. The record is deleted even if
// closing the server reports an error, so the handle must not be used again.
void TurClo(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!turret)
        return;
    CloseComponentServer(Record(turret)->server, errorFlag);
    --OpenCount();
    delete Record(turret);
}

char* TurGetDescription(void* turret, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    // The server's own text is preferred; without a server, or with one that lacks the key, the
    // text comes from the data file.
    if (Server(turret) && Server(turret)->Has(kGetDescription)) {
        Server(turret)->Call<int32_t>(kGetDescription, errorFlag, buffer, size);
        return Failed(errorFlag) ? nullptr : buffer;
    }
    return DescriptionFromData(Record(turret)->head, kTurretId, buffer, size, errorFlag);
}

// Hands the record on untyped, which works only while `head` stays its first member.
int32_t TurGetHardwareMode(void* turret, int32_t* errorFlag) {
    return ZdrGetHardwareMode(turret, errorFlag);
}

// Does not ask the hardware for the hole: it reads the "Lens" column for the position last read or
// set. Null if there is no buffer or the lens cannot be read.
char* TurGetLens(void* turret, char* buffer, int32_t* errorFlag) {
    Clear(errorFlag);
    int32_t lens = 0;
    if (!buffer || TurGetLensPosData(turret, kConfiguration, Record(turret)->currentLogical, "Lens", &lens,
                                     errorFlag) != 1)
        return nullptr;
    std::snprintf(buffer, kLensTextLength + 1, "%d", lens);
    return buffer;
}

// Goes through the holes in table order and moves to the first one whose lens number matches. With
// no match the answer is 0 and the flag stays clear.
int32_t TurSetLens(void* turret, const char* lens, int32_t* errorFlag) {
    Clear(errorFlag);
    TurretRecord& record = *Record(turret);
    if (ColumnOf(record, "Lens") == 0) {
        FailColumn(record, "Lens", errorFlag);
        return 0;
    }
    for (const int32_t position : record.logical) {
        int32_t value = 0;
        if (TurGetLensPosData(turret, kConfiguration, position, "Lens", &value, errorFlag) != 1)
            return 0;
        // Compared as text, so the digits must agree exactly: "0506" does not find lens 506.
        if (lens && std::strncmp(std::to_string(value).c_str(), lens, kLensTextLength) == 0)
            return TurSetPos(turret, position, errorFlag);
    }
    return 0;
}

int32_t TurGetPos(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    TurretRecord& record = *Record(turret);
    // With a server the control value is read afresh. If that fails, the shared value becomes 0,
    // so no stale hole is taken for the present one.
    if (record.server) {
        const int32_t control = record.server->Call<int32_t>(kGetActiveLens, errorFlag);
        if (Failed(errorFlag)) {
            Shared().control = 0;
            return 0;
        }
        record.currentControl = Shared().control = control;
    }
    const int32_t control = Shared().control;
    // 0 means that no hole is in position; this is answered with 0 and without an error.
    if (control == 0)
        return 0;
    // The hardware speaks in control values and the caller in logical ones: the row with this
    // control value supplies the answer, and a value missing from the table is an error.
    const int32_t index = IndexOf(record.control, control);
    if (index < 0) {
        Fail(errorFlag, kTurretId, kErrorLogical);
        return 0;
    }
    return record.currentLogical = record.logical[size_t(index)];
}

// Translates the logical position to its control value and sends that to the server, or stores it
// as the simulated position.
int32_t TurSetPos(void* turret, int32_t position, int32_t* errorFlag) {
    Clear(errorFlag);
    TurretRecord& record = *Record(turret);
    const int32_t index = IndexOf(record.logical, position);
    if (index < 0) {
        Fail(errorFlag, kTurretId, kErrorLogical);
        return 0;
    }
    const int32_t control = record.control[size_t(index)];
    if (record.server)
        record.server->Call<int32_t>(kSetActiveLens, errorFlag, control);
    else
        record.currentControl = Shared().control = control;
    // A refused move leaves the current position and the change mark as they were.
    if (Failed(errorFlag))
        return 0;
    // The lens of the current hole (image-path magnification) follows the move.
    record.currentLogical = position;
    Shared().changes[0] = 2;
    return 1;
}

int32_t TurGetLowLimit(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return 1;
}

// The number of rows in the table, so with the lower limit of 1 a table of four rows gives the
// range 1 to 4.
int32_t TurGetUpperLimit(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    return int32_t(Record(turret)->control.size());
}

char* TurGetUnits(void* turret, char* buffer, int32_t size, int32_t* errorFlag) {
    return ZdrGetUnits(turret, buffer, size, errorFlag);
}

// Changes what positions mean from now on: the logical values are reloaded from the column of the
// new unit, while the control values stay.
int32_t TurSelectUnits(void* turret, const char* units, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!units || (std::strcmp(units, "Control") != 0 && std::strcmp(units, "HoleID") != 0)) {
        Fail(errorFlag, kTurretId, kErrorInvalidParameter);
        return 0;
    }
    TurretRecord& record = *Record(turret);
    CopyText(units, record.units, kSectionNameLength);
    return LoadLogicalColumn(record, errorFlag) ? 1 : 0;
}

char* TurGetAllUnits(void*, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    // The text has 14 characters, so 15 bytes are the least that will do.
    if (!buffer || size < int32_t(std::strlen(kAllUnits)) + 1) {
        Fail(errorFlag, kTurretId, kErrorBufferTooSmall);
        return nullptr;
    }
    CopyText(kAllUnits, buffer, size);
    return buffer;
}

// TurOpn calls this before the data file is read, so it must rely on nothing but the server and
// the shared state.
int32_t TurGetID(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(turret))
        Record(turret)->id = Shared().id = Server(turret)->Call<int32_t>(kGetId, errorFlag);
    return Shared().id;
}

// Answers 1 when the value came from the configuration, 2 when it came from the hardware and -1 on
// failure.
int32_t TurGetLensPosData(void* turret, int32_t source, int32_t position, const char* name, int32_t* value,
                          int32_t* errorFlag) {
    Clear(errorFlag);
    TurretRecord& record = *Record(turret);
    const SettingKind* kind = name ? FindSetting(name) : nullptr;
    int32_t control = 0;
    if (!name || !value || (kind && kind->settingsStandOnly && !IsSettingsStand()) ||
        (source != kConfiguration && source != kHardware)) {
        Fail(errorFlag, kTurretId, kErrorInvalidParameter);
        return -1;
    }
    if (!ControlOf(record, position, control, errorFlag))
        return -1;
    // Three cases use the file: it was asked for, the setting is the lens number, or there is no
    // hardware to ask.
    if (source == kConfiguration || IsLens(name) || !record.server)
        return ReadConfiguration(record, control, name, value, errorFlag);
    if (Shared().id == 0) {
        Fail(errorFlag, kTurretId, kTurretNotInserted);
        return -1;
    }
    ObjectiveSettings words{};
    // The wanted field is marked with 1, except that field 4 carries a code for one of its four
    // settings: "DIM" sets the third word to 1, "FocLow" sets the fourth to 3.
    if (kind) {
        words[size_t(kind->field - 1)] = 1;
        if (kind->request)
            words[3] = kind->request;
    }
    GetSettings(*record.server, Shared().id, control, words, errorFlag);
    // Hardware that does not keep settings is no failure; the configuration answers instead, and
    // the result is then 1.
    if (NotImplemented(errorFlag)) {
        Clear(errorFlag);
        return ReadConfiguration(record, control, name, value, errorFlag);
    }
    if (Failed(errorFlag))
        return -1;
    if (kind)
        *value = words[size_t(kind->field - 1)];
    return 2;
}

// Unlike reading, writing takes only "Lens" and the names in kSettings, with the value in range.
// The answer is 1 for the file, 2 for the hardware and -1 on failure.
int32_t TurSetLensPosData(void* turret, int32_t target, int32_t position, const char* name, int32_t value,
                          int32_t* errorFlag) {
    Clear(errorFlag);
    TurretRecord& record = *Record(turret);
    const SettingKind* kind = name ? FindSetting(name) : nullptr;
    const bool settingsStand = IsSettingsStand();
    const bool accepted =
        name &&
        (IsLens(name) || (kind && AcceptsValue(*kind, value) && (!kind->settingsStandOnly || settingsStand)));
    int32_t control = 0;
    if ((target != kConfiguration && target != kHardware) || !accepted) {
        Fail(errorFlag, kTurretId, kErrorInvalidParameter);
        return -1;
    }
    if (!ControlOf(record, position, control, errorFlag))
        return -1;
    // "Lens" leaves here, so past this line the name is one of kSettings and `kind` is not null.
    if (target == kConfiguration || IsLens(name) || !record.server)
        return WriteConfiguration(record, control, name, value, errorFlag);
    if (Shared().id == 0) {
        Fail(errorFlag, kTurretId, kTurretNotInserted);
        return -1;
    }
    ObjectiveSettings words{};
    // A settings stand takes -1 for each word that is to stay. Other stands receive all nine
    // words, so the present ones are read first and only one is replaced; without that the other
    // settings of the hole would be overwritten.
    if (settingsStand) {
        words.fill(-1);
    } else {
        GetSettings(*record.server, Shared().id, control, words, errorFlag);
        if (NotImplemented(errorFlag))
            Clear(errorFlag);
        else if (Failed(errorFlag))
            return -1;
    }
    words[size_t(kind->field - 1)] = value;
    // The selector tells which of the four meanings field 4 has: "FocDip" with 120 sends -5 in the
    // first word, 120 in the fourth and -1 in the others.
    if (settingsStand && kind->selector)
        words[0] = kind->selector;
    SetSettings(*record.server, Shared().id, control, words, errorFlag);
    // The value goes to the file if the hardware cannot keep it, and the answer 1 tells the caller
    // so.
    if (NotImplemented(errorFlag)) {
        Clear(errorFlag);
        return WriteConfiguration(record, control, name, value, errorFlag);
    }
    return Failed(errorFlag) ? -1 : 2;
}

int32_t TurGetHrdwError(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(turret) ? Server(turret)->HardwareError(kGetError, errorFlag) : 0;
}

int32_t TurGetChg(void* turret, int32_t* position, int32_t* immersion, int32_t* third, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(turret))
        return Server(turret)->Call<int32_t>(kGetChanges, errorFlag, position, immersion, third);
    int32_t* outputs[] = {position, immersion, third};
    for (size_t i = 0; i < 3; ++i) {
        // Reading and clearing are one step, so a change is reported once and one made meanwhile
        // is not lost. The mark is cleared even if the caller passed null for it.
        const int32_t change = Shared().changes[i].exchange(0);
        if (outputs[i])
            *outputs[i] = change;
    }
    return 1;
}

// -1 on failure, with the stored mode left as it was.
int32_t TurGetOperMode(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(turret)) {
        const int32_t mode = Server(turret)->Call<int32_t>(kGetMode, errorFlag);
        if (Failed(errorFlag))
            return -1;
        Shared().operatingMode = mode;
    }
    return Shared().operatingMode;
}

int32_t TurSetOperMode(void* turret, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    if (mode < 0 || mode > 2) {
        Fail(errorFlag, kTurretId, kErrorInvalidParameter);
        return 0;
    }
    if (Server(turret) && Server(turret)->Call<int32_t>(kSetMode, errorFlag, mode) != 0 && Failed(errorFlag))
        return 0;
    Shared().operatingMode = mode;
    return 1;
}

int32_t TurSetPosRel(void* turret, int32_t holes, int32_t* errorFlag) {
    Clear(errorFlag);
    TurretRecord& record = *Record(turret);
    const int32_t count = int32_t(record.control.size());
    // At least one hole and at most one full turn, in either direction.
    if (std::abs(holes) < 1 || std::abs(holes) > count) {
        Fail(errorFlag, kTurretId, kErrorInvalidParameter);
        return 0;
    }
    if (record.server) {
        record.server->Call<int32_t>(kSetPositionRelative, errorFlag, holes);
        if (Failed(errorFlag))
            return 0;
    } else {
        // Needed only in simulation, since with a server TurGetChg asks the server for changes.
        Shared().changes[0] = 2;
    }
    const int32_t index = IndexOf(record.control, Shared().control);
    if (index < 0) {
        Fail(errorFlag, kTurretId, kErrorLogical);
        return 0;
    }
    // Wraps around the ring of rows: with 6 holes, index 4 plus 3 gives 7 and then 1, and index 1
    // minus 3 gives -2 and then 4. One correction is enough because the step is at most a full
    // turn.
    int32_t next = index + holes;
    if (next > count - 1)
        next -= count;
    else if (next < 0)
        next += count;
    record.currentControl = Shared().control = record.control[size_t(next)];
    record.currentLogical = record.logical[size_t(next)];
    return 1;
}

int32_t TurSetImmDryMode(void* turret, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    if (mode != 0 && mode != 1) {
        Fail(errorFlag, kTurretId, kErrorInvalidParameter);
        return -1;
    }
    // With a server its answer is stored rather than the mode asked for.
    int32_t now = mode;
    if (Server(turret)) {
        now = Server(turret)->Call<int32_t>(kSetImmersionMode, errorFlag, mode);
        if (Failed(errorFlag))
            return -1;
    }
    Shared().immersionMode = now;
    Shared().changes[1] = 2;
    return 1;
}

int32_t TurGetImmDryMode(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(turret))
        return Shared().immersionMode;
    const int32_t mode = Server(turret)->Call<int32_t>(kGetImmersionMode, errorFlag);
    if (Failed(errorFlag))
        return -1;
    return Shared().immersionMode = mode;
}

char* TurGetVersion(void* turret, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(turret))
        return SimulatedVersion(kTurretId, buffer, size, errorFlag);
    Server(turret)->CallOptional<int32_t>(kGetVersion, 0, errorFlag, buffer, size);
    return Failed(errorFlag) ? nullptr : buffer;
}

// The buffer must hold four words; a null one is ignored without an error.
void TurGetState(void* turret, int32_t* words, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!words)
        return;
    if (Server(turret)) {
        Server(turret)->CallOptional<int32_t>(kGetState, 0, errorFlag, words, int32_t(4));
        return;
    }
    const int32_t simulated[] = {1, 0, 1, 0};
    std::memcpy(words, simulated, sizeof simulated);
}

// A simulated turret accepts 0 and 1 but stores neither, so TurGetManualControl goes on answering
// 0 there.
int32_t TurSetManualControl(void* turret, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    if (value != 0 && value != 1) {
        Fail(errorFlag, kTurretId, kErrorInvalidParameter);
        return -1;
    }
    return Server(turret) ? Server(turret)->CallOptional<int32_t>(kSetManualControl, -1, errorFlag, value)
                          : 0;
}

int32_t TurGetManualControl(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(turret) ? Server(turret)->CallOptional<int32_t>(kGetManualControl, -1, errorFlag) : 0;
}

// A simulated turret has nothing to initialize and reports success at once.
int32_t TurInitialize(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(turret) ? Server(turret)->CallOptional<int32_t>(kInitialize, 0, errorFlag) : 1;
}

int32_t TurBreak(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(turret) ? Server(turret)->CallOptional<int32_t>(kBreak, 0, errorFlag) : 1;
}
