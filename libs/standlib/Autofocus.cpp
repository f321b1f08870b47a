// The autofocus engine: the score server's binding, the score source, the stand access, the per-objective
// settings of "mic/Tindra.ini" and the searches, driven by the af_ functions. Everything is process-wide
// and unlocked: callers serialise their calls. The stand-alone autofocus library builds the same source
// in its earlier form (TINDRA_LIBRARY): unconverted positions, fewer settings, no accelerated search and
// progress texts in message boxes.

#ifdef TINDRA_LIBRARY
#include "libs/autofocus/Tindra.h"
#else
#include "libs/standlib/Autofocus.h"
#endif

#include "libs/standlib/AutofocusEngine.h"
#include "libs/standlib/AutofocusStand.h"
#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/PhysicalServer.h"
#include "platform/UiHooks.h"
#include "platform/classlib/CString.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pelmora::autofocus {
namespace {

#ifdef TINDRA_LIBRARY
// Most branches on this constant are ordinary code, so both sides have to compile in both builds.
constexpr bool kStandAlone = true;
#else
constexpr bool kStandAlone = false;
#endif

constexpr int32_t kAutofocusId = 700;
constexpr int32_t kCameraId = 701;
// Size of the per-objective tables; valid objective indexes are 0 to 16.
constexpr int32_t kObjectives = 17;
constexpr int32_t kLibraryClass = 3;
constexpr int32_t kHardwareClass = 2;
constexpr int32_t kStandFunctionError = 803;
constexpr int32_t kControlError = 65535;
constexpr const char* kComponent = "Autofocus";
constexpr const char* kExtendedDescription = "MatroxAutofocus";
constexpr const char* kOperatingSection = "AutoFocusOperData";
// Size of the score buffer of the accelerated search and the upper limit for the samples it asks
// for in one sweep.
constexpr int32_t kScoreListCapacity = 200;
constexpr int32_t kReplyLength = 261;

// Reports a failure of the autofocus (component 700) into the caller's record; the stand-alone library
// writes the component alone.
void Report(int32_t* errorFlag, int32_t errorClass, int32_t number, StandErrorRecord* record) {
    // Stands in when the caller passes no flag, so that the flag can be written without a further
    // test.
    int32_t flag = 0;
    if constexpr (kStandAlone) {
        *(errorFlag ? errorFlag : &flag) = 1;
        if (record)
            record->componentId = kAutofocusId;
        return;
    }
    // SetError gets a real record even when the caller has none; its contents are then dropped.
    StandErrorRecord ignored{};
    SetError(errorFlag ? errorFlag : &flag, kAutofocusId, errorClass, number, nullptr, nullptr, nullptr,
             record ? record : &ignored);
}

// The texts a stand's debugger would show.
void Trace(const char* text) {
    if constexpr (!kStandAlone)
        std::clog << "autofocus: " << text;
}

// Whether the running search shows its progress (the stand-alone library's trace flag).
bool& Tracing() {
    // Set by RunSearch at the start of a search and read by Progress, so it holds for the running
    // search alone.
    static bool tracing = false;
    return tracing;
}

// A progress text of the stand-alone library's searches, shown in a message box while tracing.
template <typename... Args> void Progress(const char* format, Args... args) {
    if constexpr (kStandAlone) {
        if (!Tracing())
            return;
        // Longer texts are cut at 255 characters.
        char text[256] = {};
        std::snprintf(text, sizeof text, format, args...);
        ShowText(text);
    }
}

// The score server.

using FocCloseFunction = int32_t (*)();
using FocOpenFunction = int32_t (*)(int32_t);
using FocReadScoreFunction = int32_t (*)(double*, int32_t);
using FocGetScoreListFunction = int32_t (*)(double*, int32_t, int32_t*);
using FocControlFunction = int32_t (*)(int32_t, void*);

// The values index kScoreKeys and the entries bound from it, so both lists must keep the same
// order.
enum ScoreKey : size_t { kFocClose, kFocOpen, kFocReadScore, kFocIsEnabled, kFocGetScoreList, kFocControl };
constexpr std::array<ServerKey, 6> kScoreKeys = {{{"FocClose", true},
                                                  {"FocOpen", true},
                                                  {"FocReadScore", true},
                                                  {"FocIsEnabled", true},
                                                  {"FocGetScoreList", false},
                                                  {"FocControl", false}}};

// The loaded score server with what was read about it. A binding can exist without a module, and
// bound can go back to 0 while the module is still held; in both cases Entry answers null, so
// users have to test the pointer before calling.
struct ScoreServerBinding {
    int32_t extended = 0;
    int32_t mode = 0;
    ComponentHead head{};
    int32_t bound = 0;
    std::unique_ptr<PhysicalServer> module;
    int32_t openArgument = 0;

    // The caller names the function type and nothing checks it against the key, so the type must
    // match the server's function.
    template <typename Function> Function Entry(ScoreKey key) const {
        return bound && module ? reinterpret_cast<Function>(module->Entry(key)) : nullptr;
    }
};

// The one owner of the binding. Pointers taken from it are valid until the next successful bind or
// the next release.
std::unique_ptr<ScoreServerBinding>& CurrentBinding() {
    static std::unique_ptr<ScoreServerBinding> binding;
    return binding;
}

std::string ReadDescription(const ComponentHead& head) {
    return ReadProfileEntry(head.globalSection, "Description", "", head.dataFile, kPathLength);
}

// Builds the new binding aside and installs it at the end, so a failure returns null with the
// current binding untouched. Success does not imply a loaded module: in a mode other than 1, or
// without a server name, the binding is stored unbound and CFocusCamera::Open then reports that
// there is no open function.
ScoreServerBinding* BindScoreServer(int32_t mode, StandErrorRecord* record) {
    auto binding = std::make_unique<ScoreServerBinding>();
    binding->mode = mode;
    int32_t flag = 0;
    std::string server;
    if (!ReadServerData(kComponent, kAutofocusId, binding->head, &flag) ||
        !ReadServerNames(kComponent, kAutofocusId, server, &flag)) {
        if (record)
            *record = LastError();
        return nullptr;
    }
    // Needs the head that ReadServerData has just filled. The result decides whether the open
    // argument reaches the server.
    binding->extended = ReadDescription(binding->head) == kExtendedDescription;
    if (mode == 1 && !server.empty()) {
        binding->module = PhysicalServer::Bind(server, ApiFile(kComponent), kScoreKeys, kAutofocusId, &flag);
        if (!binding->module) {
            if (record)
                *record = LastError();
            return nullptr;
        }
        binding->bound = 1;
    }
    // Replaces an earlier binding and thereby destroys its module.
    CurrentBinding() = std::move(binding);
    return CurrentBinding().get();
}

void ReleaseScoreServer() {
    CurrentBinding().reset();
}

// A command of the score server; its absence is an error of the stand function.
int32_t Control(int32_t command, void* data, int32_t* errorFlag) {
    const auto* binding = CurrentBinding().get();
    const auto control = binding ? binding->Entry<FocControlFunction>(kFocControl) : nullptr;
    if (!control) {
        Fail(errorFlag, kAutofocusId, kErrorNotImplemented);
        return 0;
    }
    return control(command, data);
}

// The score source, reached through the bound server. Its state is whether the open succeeded; the
// functions are looked up again at each call, so the object holds no pointer into a module that
// may have been released.
class CFocusCamera {
public:
    virtual ~CFocusCamera() = default;

    int32_t Open(StandErrorRecord* record) {
        // A second open writes a record but counts as success and does not reach the server again.
        if (m_open) {
            Write(record, 100, "Camera already open!\n");
            return 1;
        }
        const ScoreServerBinding* binding = CurrentBinding().get();
        const auto open = binding ? binding->Entry<FocOpenFunction>(kFocOpen) : nullptr;
        if (!open) {
            Write(record, 8, "");
            return 0;
        }
        // A server that is not extended gets 0, whatever argument is stored.
        const int32_t r = open(binding->extended ? binding->openArgument : 0);
        if (r == 1)
            m_open = 1;
        if (kStandAlone || r < 1)
            Write(record, 101, OpenText(r));
        return r >= 1 ? 1 : 0;
    }

    // Marking the binding unbound makes its entries null, so a later Open needs a new binding
    // first. Closing twice, or without a binding, is harmless and also answers 1.
    int32_t Close() {
        ScoreServerBinding* binding = CurrentBinding().get();
        if (m_open && binding) {
            if (const auto close = binding->Entry<FocCloseFunction>(kFocClose))
                close();
            binding->bound = 0;
        }
        m_open = 0;
        return 1;
    }

    int32_t ReadScore() const {
        const ScoreServerBinding* binding = CurrentBinding().get();
        // Both the open camera and a live binding are needed. A missing function or a failed read
        // gives 0, which the searches cannot tell from a real score of 0. Fractions are cut off:
        // 12.9 becomes 12.
        const auto read = m_open && binding ? binding->Entry<FocReadScoreFunction>(kFocReadScore) : nullptr;
        double score = 0;
        return read && read(&score, 10) == 1 ? int32_t(score) : 0;
    }

    bool IsOpen() const { return m_open != 0; }

private:
    // The stand-alone library explains the outcome in the record's text.
    static void Write(StandErrorRecord* record, int32_t number, const char* text) {
        // The record is replaced as a whole, so no text of an earlier failure stays behind.
        if (!record)
            return;
        *record = StandErrorRecord{kCameraId, kLibraryClass, number, {}};
        if (kStandAlone)
            std::snprintf(record->text, sizeof record->text, "%s", text);
    }
    static const char* OpenText(int32_t result) {
        switch (result) {
        case 0:
            return "The Autofocus Software works properly.  Please, connect the Component to your Microscope "
                   "and perform the Test once more!.";
        case 1:
            return "The Autofocus System works properly!";
        case 3:
            return "Error: WinRT not installed!";
        case 6:
            return "Error: PC Board not fitted!";
        default:
            return result < 0 ? "Error: Cant't open the Luvian camera.\n" : "";
        }
    }

    int32_t m_open = 0;
};

CFocusCamera& Camera() {
    static CFocusCamera camera;
    return camera;
}

// The stand as the searches see it.

class CFocusMicroscope {
public:
    virtual ~CFocusMicroscope() = default;

    void ClassifyStand(void* stand, void* focus, void* turret, int32_t* errorFlag) {
        m_stand = stand;
        m_focus = focus;
        m_turret = turret;
        char description[256] = {};
        PelmoraGetDescription(stand, description, sizeof description, errorFlag);
        const std::string_view text(description);
        // Only a stand the earlier rows leave to the "Marsk" row needs its turret asked.
        const bool marsk = StandTypeOf(text, 5) == 8;
        m_standType = StandTypeOf(text, marsk ? TurGetUpperLimit(turret, errorFlag) : 0);
    }

    // Asks the turret for its position, for the "Mag" value there and for the dry mode, and gives
    // up with -1 at the first failure.
    int32_t ReadObjectiveIndex(int32_t* errorFlag) {
        const int32_t position = TurGetPos(m_turret, errorFlag);
        if (Failed(errorFlag))
            return -1;
        int32_t value = 0;
        TurGetLensPosData(m_turret, 2, position, "Mag", &value, errorFlag);
        if (Failed(errorFlag))
            return -1;
        const int32_t dry = TurGetImmDryMode(m_turret, errorFlag);
        if (Failed(errorFlag))
            return -1;
        // The value indexes the per-objective tables.
        if (value < 0 || value >= kObjectives) {
            Fail(errorFlag, kAutofocusId, kErrorItemIndex);
            return -1;
        }
        // Stored only after every query has succeeded, so a failed read leaves the last good index
        // for CurrentObjective.
        m_dry = dry != 0;
        m_objectiveIndex = value;
        return value;
    }

    int32_t SetAckMode(bool on, int32_t* errorFlag) const {
        const int32_t result = PelmoraSetStandAckMode(m_stand, on ? 1 : 0, errorFlag);
        return Failed(errorFlag) ? -1 : result;
    }

    // Returns tenths of a micron where the units and the stand type allow a conversion, otherwise
    // the raw value; a failure gives 0 with the flag set. A raw 0 is returned at once, without
    // asking for units.
    int32_t ReadFocusPosition(int32_t* errorFlag) const {
        const int32_t raw = ZdrGetPos(m_focus, PositionMode(), errorFlag);
        if (Failed(errorFlag) || raw == 0 || kStandAlone)
            return Failed(errorFlag) ? 0 : raw;
        const std::string units = Units(errorFlag);
        double x = 0;
        if (units == "Control" || IsMicrons(units)) {
            if (!ConvertsPositions(m_standType))
                return m_standType == 0 ? 0 : raw;
            // LcvToDouble gives microns here, so the factor 10 makes tenths: 12.5 becomes 125.
            // MoveFocusTo uses the inverse, and the two must be changed together.
            x = units == "Control" ? raw * ConstantsOf(m_standType).tenthMicronsPerControl
                                   : LcvToDouble(raw, ZdrGetCal(m_focus, errorFlag)) * 10;
        } else {
            return raw;
        }
        return Failed(errorFlag) ? 0 : RoundedPosition(x, raw);
    }

    // Takes the same scale that ReadFocusPosition returns. With the drive in microns, 125 is
    // converted from 12.5. Other units, and stands without conversion, get the number as it is.
    int32_t MoveFocusTo(int32_t position, int32_t* errorFlag) const {
        const std::string units = kStandAlone ? std::string() : Units(errorFlag);
        int32_t value = position;
        if (units == "Control" || IsMicrons(units)) {
            // An unclassified stand is not moved, and the 0 comes without an error in the flag.
            if (m_standType == 0)
                return 0;
            if (ConvertsPositions(m_standType))
                value = units == "Control"
                            ? int32_t(position * ConstantsOf(m_standType).controlPerTenthMicron)
                            : LcvFromDouble(position * 0.1, ZdrGetCal(m_focus, errorFlag));
        }
        const int32_t result = ZdrSetPos(m_focus, value, PositionMode(), errorFlag);
        return Failed(errorFlag) ? 0 : result;
    }

    // Sets a position in control units whatever units are selected, by switching the drive for the
    // one move and then back.
    int32_t MoveFocusControlUnits(int32_t value, int32_t* errorFlag) const {
        char units[10] = {};
        ZdrGetUnits(m_focus, units, sizeof units, errorFlag);
        ZdrSelectUnits(m_focus, "Control", errorFlag);
        const int32_t result = ZdrSetPos(m_focus, value, 2, errorFlag);
        // The earlier units are restored even after a failed move; the separate flag keeps this
        // call from touching the move's error.
        int32_t ignored = 0;
        ZdrSelectUnits(m_focus, units, &ignored);
        return result;
    }

    int32_t StartConstantSpeedMove(int32_t speed, int32_t* errorFlag) const {
        if (m_standType == 0 && !kStandAlone)
            return 0;
        const int32_t result =
            ZdrMoveConst(m_focus, kStandAlone ? speed : DriveSpeed(speed, m_standType), errorFlag);
        return Failed(errorFlag) ? 0 : result;
    }

    void StopConstantSpeedMove(int32_t* errorFlag) const { ZdrStopMoveConst(m_focus, errorFlag); }

    // Must come before each sweep whose positions are to be read back with ReadRecordedPositions.
    void StartPositionRecording(int32_t* errorFlag) const {
        char reply[kReplyLength] = {};
        PelmoraByPass(m_stand, "71040", "", reply, errorFlag);
    }

    // Reads n recorded positions from index first on; n may be at most 5, the size of the array.
    // The reply starts with the count, followed by the positions.
    void ReadRecordedPositions(int32_t n, int32_t first, int32_t positions[5], int32_t* errorFlag) const {
        Clear(errorFlag);
        char parameters[32] = {};
        std::snprintf(parameters, sizeof parameters, " %d %d", n, first);
        char reply[kReplyLength] = {};
        PelmoraByPass(m_stand, "71041", parameters, reply, errorFlag);
        if (Failed(errorFlag))
            return;
        // Stays -1 when the reply holds no number, so an unreadable reply fails the comparison
        // below like a wrong count. With n = 3 the last two positions keep the caller's values.
        int32_t count = -1;
        std::sscanf(reply, "%d %d %d %d %d %d", &count, &positions[0], &positions[1], &positions[2],
                    &positions[3], &positions[4]);
        if (count != n)
            Fail(errorFlag, kAutofocusId, kErrorUnexpectedResult);
    }

    // The stand handle stays and is dropped separately by ForgetStand.
    void Release() {
        m_focus = nullptr;
        m_turret = nullptr;
    }
    // The handles of the stand-alone library's open, whose stand is not classified.
    void KeepHandles(void* stand, void* focus, void* turret) {
        m_stand = stand;
        m_focus = focus;
        m_turret = turret;
    }
    void ForgetStand() { m_stand = nullptr; }

    void* Stand() const { return m_stand; }
    void* Focus() const { return m_focus; }
    void* Turret() const { return m_turret; }
    int32_t StandType() const { return m_standType; }
    bool Dry() const { return m_dry; }
    int32_t ObjectiveIndex() const { return m_objectiveIndex; }

private:
    static bool IsMicrons(const std::string& units) { return units == "Microns" || units == "um"; }
    int32_t PositionMode() const { return m_standType == 8 && !kStandAlone ? 2 : 1; }
    std::string Units(int32_t* errorFlag) const {
        char units[30] = {};
        ZdrGetUnits(m_focus, units, sizeof units, errorFlag);
        return units;
    }

    void* m_stand = nullptr;
    void* m_focus = nullptr;
    void* m_turret = nullptr;
    int32_t m_objectiveIndex = 0;
    bool m_dry = false;
    int32_t m_standType = 0;
};

CFocusMicroscope& Microscope() {
    static CFocusMicroscope microscope;
    return microscope;
}

// Returns when the milliseconds have passed on the steady clock.
void SettleDelay(int32_t milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                      std::chrono::milliseconds(milliseconds));
}

// The (position, score) pairs of the last search.
class SearchDataList {
public:
    void Clear() { m_pairs.clear(); }
    void Append(int32_t position, int32_t score) { m_pairs.push_back({position, score}); }
    int32_t Count() const { return int32_t(m_pairs.size()); }
    // Packs the position into the low and the score into the high 32 bits. The casts to unsigned
    // keep a negative position from filling the score half: position -1 with score 2 gives
    // 0x00000002FFFFFFFF. An index out of range gives 0, the same as a pair of zeros.
    uint64_t Pair(int32_t index) const {
        if (index < 0 || index >= Count())
            return 0;
        return uint64_t(uint32_t(m_pairs[size_t(index)].position)) |
               uint64_t(uint32_t(m_pairs[size_t(index)].score)) << 32;
    }
    struct Entry {
        int32_t position;
        int32_t score;
    };
    std::vector<Entry>& Entries() { return m_pairs; }

private:
    std::vector<Entry> m_pairs;
};

// The per-objective settings.

using Table = std::array<int32_t, kObjectives>;

// A settings section with its allowed range, both ends included, and the value that replaces one
// outside it.
struct TableKind {
    const char* section;
    int32_t minimum;
    int32_t maximum;
    int32_t fallback;
};

// Indexes kTables and the engine's tables, so the order must match kTables. LoadTable also relies
// on the sensitivity coming after the step width and the normal ranges.
enum TableIndex : size_t {
    kStepWidth,
    kStepWidthMultiplier,
    kNearRange,
    kNearRangeFast,
    kFarRange,
    kFarRangeFast,
    kSensitivity,
    kFocSpeed,
    kFarSampleCount,
    kNearSampleCount,
    kTableCount
};

// The minimum of 1 for step width and sensitivity also keeps Derive from dividing by zero.
constexpr std::array<TableKind, kTableCount> kTables = {{{"StepWidth", 1, 10000, 1000},
                                                         {"StepWidthMultiplier", 1, 4, 2},
                                                         {"NearRange", 1, 10000, 10000},
                                                         {"NearRangeFast", 1, 10000, 10000},
                                                         {"FarRange", 1, 100000, 50000},
                                                         {"FarRangeFast", 1, 100000, 50000},
                                                         {"Sensitivity", 1, 8, 2},
                                                         {"FocSpeed", 1, kStandAlone ? 255 : 16777216, 1},
                                                         {"FarSampleCount", 6, 100, 50},
                                                         {"NearSampleCount", 6, 100, 50}}};

// Spreads four values over the objectives: indexes 0 to 4, 5 to 9, 10 to 12 and 13 to 16.
Table Ranges(int32_t low, int32_t middle, int32_t near, int32_t high) {
    Table table{};
    for (int32_t i = 0; i < kObjectives; ++i)
        table[size_t(i)] = i < 5 ? low : i < 10 ? middle : i < 13 ? near : high;
    return table;
}

Table Filled(int32_t value) {
    Table table{};
    table.fill(value);
    return table;
}

// Out of range means the fallback, not the nearest limit: a sensitivity of 9 becomes 2, not 8.
int32_t InRangeOr(int32_t value, const TableKind& kind) {
    return value >= kind.minimum && value <= kind.maximum ? value : kind.fallback;
}

// The combined search chooses between the other two by the objective index, in FarFocus.
enum class SearchKind { kStepwise, kSweep, kCombined };

// The settings per objective, the values derived from them, and the working state of the searches.
// The entry points check the configuration and mode, copy the objective's settings into the
// working fields and run a search, which leaves its result in m_position and its samples in
// m_data. A change to a step width, range or sensitivity has to be followed by Derive.
class CTindraDLL {
public:
    CTindraDLL() {
        m_tables[kStepWidth] = {4000, 4000, 4000, 4000, 2040, 1000, 690, 110, 40,
                                40,   20,   20,   20,   10,   10,   10,  10};
        m_tables[kStepWidthMultiplier] = Filled(2);
        m_tables[kNearRange] = m_tables[kNearRangeFast] = Ranges(10000, 200, 100, 50);
        m_tables[kFarRange] = m_tables[kFarRangeFast] = Ranges(50000, 1000, 500, 250);
        m_tables[kSensitivity] = Filled(2);
        m_tables[kFocSpeed] =
            kStandAlone ? Table{1, 50, 50, 50, 40, 20, 15, 10, 4, 4, 3, 2, 1, 1, 1, 1, 1}
                        : Table{920, 920, 920, 920, 730, 370, 275, 184, 74, 74, 55, 37, 37, 18, 18, 18, 18};
        m_tables[kFarSampleCount] = m_tables[kNearSampleCount] = Filled(50);
        // Runs last because the derived values need the step widths, ranges and sensitivities set
        // above.
        for (int32_t i = 0; i < kObjectives; ++i)
            Derive(i);
    }

    int32_t InitInstance() {
        m_mode = GetPelmoraMode(kComponent);
        char root[259] = {};
        GetVarnokRootDir(root, sizeof root);
        // Without a root directory the method stops here and answers 0, so on a first call the
        // engine remains unconfigured and the exported functions decline to work.
        if (root[0] == '\0' || std::strcmp(root, "None") == 0)
            return 0;
        m_rootDirectory = root;
        m_notConfigured = GetPelmoraServerEnabled(kComponent) ? 0 : 1;
        m_settingsFile = (std::filesystem::path(root) / "mic" / "Tindra.ini").string();
        // The stand-alone library knows the first sections only.
        for (size_t t = 0; t < kTableCount; ++t)
            if (!kStandAlone ||
                (t != kNearRangeFast && t != kFarRangeFast && t != kFarSampleCount && t != kNearSampleCount))
                LoadTable(t);
        return 1;
    }

    // Writes the four tables that the af_Set functions change, under the keys 0 to 16, and only
    // after such a change. Values set through af_Control do not mark the tables and are not
    // written.
    int32_t ExitInstance() const {
        if (m_notConfigured == 0 && m_dirty) {
            for (int32_t i = 0; i < kObjectives; ++i)
                for (const TableIndex t : {kNearRange, kFarRange, kSensitivity, kFocSpeed})
                    WriteEntry(kTables[t].section, std::to_string(i).c_str(),
                               std::to_string(m_tables[t][size_t(i)]), m_settingsFile.c_str());
        }
        return 1;
    }

    int32_t& Entry(TableIndex table, int32_t i) { return m_tables[table][size_t(i)]; }
    int32_t FarStepWidth(int32_t i) const { return m_farStepWidth[size_t(i)]; }
    int32_t ShortSteps(int32_t i) const { return m_shortSteps[size_t(i)]; }
    int32_t FarSteps(int32_t i) const { return m_farSteps[size_t(i)]; }

    // The derived tables of the entry.
    void Derive(int32_t i) {
        const size_t k = size_t(i);
        m_farStepWidth[k] = 2 * m_tables[kStepWidth][k] / m_tables[kSensitivity][k];
        m_shortSteps[k] = m_tables[kNearRange][k] / m_tables[kStepWidth][k];
        // The far step width can be 0 through integer division: step width 1 with sensitivity 8
        // gives 2 / 8 = 0. The far steps are then 0 as well.
        m_farSteps[k] = m_farStepWidth[k] ? m_tables[kFarRange][k] / m_farStepWidth[k] : 0;
    }

    int32_t Mode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }
    bool NotConfigured() const { return m_notConfigured != 0; }
    void MarkDirty() { m_dirty = 1; }
    int32_t& Opened() { return m_opened; }
    int32_t& LuvianCamera() { return m_luvianCamera; }
    int32_t& CoarseLimit() { return m_coarseLimit; }
    SearchDataList& Data() { return m_data; }

    // The objective index for the setters and getters: the last one known when it cannot be read.
    int32_t CurrentObjective() {
        // A private flag, so a turret that cannot be read is not reported to the caller.
        int32_t flag = 0;
        const int32_t i = Microscope().ReadObjectiveIndex(&flag);
        return flag ? Microscope().ObjectiveIndex() : i;
    }

    int32_t ShortFocus(StandErrorRecord* record);
    int32_t FarFocus(SearchKind kind, StandErrorRecord* record);
    int32_t AcceleratedFocus(bool shortRange, StandErrorRecord* record);

private:
    void LoadTable(size_t t) {
        const TableKind& kind = kTables[t];
        // Entry k comes from the k-th key of the section, whatever that key is called, so the keys
        // have to stand in objective order. Entries without a key keep their present value.
        const auto keys =
            platform::GetPrivateProfileKeyNames(CString::FromUtf8(kind.section), m_settingsFile);
        // Only as many keys as there are objectives take part.
        for (size_t k = 0; k < keys.size() && k < size_t(kObjectives); ++k) {
            const std::string value =
                ReadProfileEntry(kind.section, keys[k].ToUtf8().c_str(), "", m_settingsFile.c_str(), 150);
            char* end = nullptr;
            const long number = std::strtol(value.c_str(), &end, 10);
            // Text after the digits is ignored: "12 x" counts as 12. A value without leading
            // digits gets the fallback.
            const bool parsed = end != value.c_str();
            m_tables[t][k] =
                parsed && number >= kind.minimum && number <= kind.maximum ? int32_t(number) : kind.fallback;
            // By now the step widths and normal ranges are loaded, so the derived values are
            // computed from the file's numbers instead of the defaults.
            if (t == kSensitivity)
                Derive(int32_t(k));
        }
    }

    int32_t Preamble(int32_t& i, int32_t* errorFlag, StandErrorRecord* record);
    bool ShortRangeSearch(int32_t i, int32_t* errorFlag);
    bool FarStepScan(int32_t end, int32_t* errorFlag);
    bool ConstantSpeedSweep(int32_t speed, int32_t end, int32_t* errorFlag);
    void AcceleratedSweepSearch(int32_t range, int32_t samples, int32_t* errorFlag);
    // The acknowledge mode and settle delay a search sets before it starts.
    void Prepare(SearchKind kind, bool shortSearch, int32_t* errorFlag);
    // The result tells about the move alone; the settle delay is waited out even after a failed
    // one.
    bool Move(int32_t position, int32_t* errorFlag) {
        Microscope().MoveFocusTo(position, errorFlag);
        SettleDelay(m_settleDelay);
        return !Failed(errorFlag);
    }
    void Smooth();
    // The position of the best smoothed score, and whether one is above 0.
    bool Best(int32_t& bestPosition);

    int32_t m_dirty = 0;
    std::string m_rootDirectory;
    std::string m_settingsFile;
    int32_t m_mode = 0;
    // Starts at 1, so nothing runs before InitInstance has found the component enabled.
    int32_t m_notConfigured = 1;
    // Set by the open functions once a binding exists; Rebind and af_Close use it to decide
    // whether there is one to release.
    int32_t m_opened = 0;
    int32_t m_luvianCamera = 0;
    int32_t m_stepWidth = 0;
    // The start position when a search begins and the best position once it has found one, in
    // tenths of a micron. A search that finds nothing leaves it alone, so moving here returns the
    // drive to its start.
    int32_t m_position = 0;
    int32_t m_settleDelay = 0;
    int32_t m_trialCount = 0;
    // Caps half the width of the far searches, in tenths of a micron, for all objectives together.
    int32_t m_coarseLimit = 10000;
    SearchDataList m_data;
    std::array<Table, kTableCount> m_tables{};
    Table m_farStepWidth{};
    Table m_shortSteps{};
    Table m_farSteps{};
};

CTindraDLL& Engine() {
    static CTindraDLL engine;
    return engine;
}

// 1 sends af_ShortRangeFocus and af_FarRangeFocus to the accelerated search. It changes through
// af_Control command 103 and outlasts a close.
int32_t& AcceleratedMode() {
    static int32_t mode = 0;
    return mode;
}

void CTindraDLL::Prepare(SearchKind kind, bool shortSearch, int32_t* errorFlag) {
    CFocusMicroscope& stand = Microscope();
    if constexpr (kStandAlone) {
        const bool dry = stand.Dry() || kind == SearchKind::kSweep;
        Progress(stand.Dry() ? "Operating in Dry mode\n" : "Operating in Immersion oil mode\n");
        stand.SetAckMode(!dry, errorFlag);
        // A sweep and an immersion objective wait for nothing; with a dry one a short search waits
        // 200 ms after each move and a far one 100 ms.
        m_settleDelay = !stand.Dry() || kind == SearchKind::kSweep ? 0 : shortSearch ? 200 : 100;
        return;
    }
    const bool oldStand = stand.StandType() == 1 || stand.StandType() == 2;
    // A sweep makes no single moves, so the settle delay is not set here.
    if (kind == SearchKind::kSweep) {
        stand.SetAckMode(!oldStand, errorFlag);
        return;
    }
    // Types 1 and 2 with a dry objective run with the acknowledge mode off and wait 200 ms after
    // each move.
    if (oldStand && stand.Dry()) {
        stand.SetAckMode(false, errorFlag);
        m_settleDelay = 200;
        return;
    }
    stand.SetAckMode(true, errorFlag);
    if (!oldStand)
        m_settleDelay = m_luvianCamera ? 100 : 0;
    else if (!shortSearch)
        m_settleDelay = 0;
}

// Climbs towards the best score with three points: the centre c, a lower one and an upper one,
// each with its score. It shifts the triple one step at a time until the centre beats both
// neighbours, then refines the position between them. It returns whether such a maximum was found
// and changes m_position only in that case.
bool CTindraDLL::ShortRangeSearch(int32_t i, int32_t* errorFlag) {
    CFocusMicroscope& stand = Microscope();
    const bool measured = stand.StandType() == 1 || stand.StandType() == 2;
    int32_t s = m_stepWidth;
    int32_t c = m_position;
    Prepare(SearchKind::kStepwise, true, errorFlag);
    if (Failed(errorFlag))
        return false;
    int32_t sc = Camera().ReadScore();
    int32_t pu = 0, su = 0, pl = 0, sl = 0;
    // Moves to the point and reads where it ended and its score.
    const auto take = [&](int32_t target, int32_t& point, int32_t& score) {
        if (!Move(target, errorFlag))
            return false;
        // Stand types 1 and 2 are asked where the drive ended; for the others the target counts as
        // reached.
        point = measured ? stand.ReadFocusPosition(errorFlag) : target;
        score = Camera().ReadScore();
        return !Failed(errorFlag);
    };
    if (!take(c + s, pu, su) || !take(c - s, pl, sl))
        return false;
    Progress("Score %d at center position: %d\n", sc, c);
    Progress("Score %d at upper position: %d\n", su, pu);
    Progress("Score %d at lower position: %d\n", sl, pl);
    bool moved = false, retried = false, found = false;
    // At most m_trialCount rounds; with 0 there is no round and nothing is found.
    for (int32_t k = 0; k != m_trialCount;) {
        ++k;
        // With scores 10, 20, 30 the upper point becomes the centre and the old centre the lower
        // point, so only one new point has to be measured. The next branch is the mirror image.
        if (sl <= sc && su > sc) {
            Trace("Move UP one step\n");
            Progress("Trial %d: Move UP one step\n", k);
            pl = c, sl = sc, c = pu, sc = su;
            if (!take(c + s, pu, su))
                return false;
            moved = true;
        } else if (sl > sc && su <= sc) {
            Trace("Move DOWN one step\n");
            Progress("Trial %d: Move DOWN one step\n", k);
            pu = c, su = sc, c = pl, sc = sl;
            if (!take(c - s, pl, sl))
                return false;
            moved = true;
        } else if (sl < sc && su < sc) {
            Trace("MAXIMUM Found\n");
            // Both neighbours are strictly lower. Setting k to the trial count ends the loop after
            // this round's data has been stored.
            found = moved = true;
            k = m_trialCount;
            const int32_t e = retried ? Entry(kStepWidthMultiplier, i) * s : s;
            // Shifts the centre towards the better neighbour by a part of half the step. With e =
            // 100 and scores 40, 100, 60: h = 50, mid = 50, f = 60, so the shift is 50 * 10 / 50 =
            // 10 upwards. The divisor is above 0 because both neighbours score less than the
            // centre.
            const int32_t h = e / 2;
            const int32_t mid = int32_t(std::floor((sl + su) / 2.0));
            const bool upper = sl <= su;
            const int32_t f = upper ? su : sl;
            const double shift = (upper ? 1 : -1) * double(h) * (f - mid) / double(sc - mid);
            m_position = c + int32_t(shift);
            Progress("Correct position by %f microns\n", shift * 0.1);
        } else if (!moved && !retried) {
            // Reached on ties and on a centre lower than both neighbours, such as three scores of
            // 0. The step is widened once and both neighbours are measured again; if that does not
            // help either, the remaining rounds change nothing.
            s = Entry(kStepWidthMultiplier, i) * s;
            Progress("First trial failed: Try again with stepwidth %d\n", s);
            if (!take(c + s, pu, su) || !take(c - s, pl, sl))
                return false;
            moved = retried = true;
        }
        // The list keeps just the latest triple, from the lowest position to the highest, for
        // af_GetData.
        m_data.Clear();
        m_data.Append(pl, sl);
        m_data.Append(c, sc);
        m_data.Append(pu, su);
    }
    stand.SetAckMode(true, errorFlag);
    return found;
}

// Replaces each inner score by the mean of itself and its two neighbours, so that a single outlier
// does not win: 10, 40, 10 gives 20 in the middle. The first and last score stay as they are, and
// lists shorter than 3 are not changed.
void CTindraDLL::Smooth() {
    auto& entries = m_data.Entries();
    if (entries.size() < 3)
        return;
    // The means are taken from a copy, because a score already smoothed would otherwise enter the
    // next mean.
    std::vector<uint32_t> raw;
    for (const auto& entry : entries)
        raw.push_back(uint32_t(entry.score));
    for (size_t k = 1; k + 1 < entries.size(); ++k)
        entries[k].score = int32_t((raw[k - 1] + raw[k] + raw[k + 1]) / 3);
}

bool CTindraDLL::Best(int32_t& bestPosition) {
    // Starting at 0 with a strict comparison means that scores of 0 do not count, that the first
    // of equal scores wins, and that bestPosition is untouched when nothing is found.
    int32_t best = 0;
    bool found = false;
    for (const auto& entry : m_data.Entries())
        if (entry.score > best) {
            best = entry.score;
            bestPosition = entry.position;
            found = true;
        }
    return found;
}

// Walks upwards from the present position in steps of m_stepWidth, records a score at each stop,
// smooths the list and takes its best position. The caller must have moved the drive to the lower
// end first.
bool CTindraDLL::FarStepScan(int32_t end, int32_t* errorFlag) {
    CFocusMicroscope& stand = Microscope();
    Prepare(SearchKind::kStepwise, false, errorFlag);
    int32_t target = stand.ReadFocusPosition(errorFlag);
    // A value no stand is expected to report, so the first round is not taken for a standstill.
    int32_t previous = -999999;
    m_data.Clear();
    for (;;) {
        // A failed move does not end the scan by itself. The position read afterwards decides: a
        // drive that no longer moves reports the same place twice and stops the loop, and so does
        // a step width of 0.
        int32_t ignored = 0;
        Move(target, &ignored);
        const int32_t p = stand.ReadFocusPosition(errorFlag);
        m_data.Append(p, Camera().ReadScore());
        if (p >= end || p == previous || Failed(errorFlag))
            break;
        previous = p;
        target += m_stepWidth;
    }
    Smooth();
    const bool found = Best(m_position);
    stand.SetAckMode(true, errorFlag);
    return found;
}

// Samples position and score while the drive runs upwards at constant speed, until it reaches the
// end, reports the same position twice or cannot be read. A start that fails skips the loop.
bool CTindraDLL::ConstantSpeedSweep(int32_t speed, int32_t end, int32_t* errorFlag) {
    CFocusMicroscope& stand = Microscope();
    m_data.Clear();
    Prepare(SearchKind::kSweep, false, errorFlag);
    stand.StartConstantSpeedMove(speed, errorFlag);
    int32_t previous = -999999;
    while (!Failed(errorFlag)) {
        const int32_t p = stand.ReadFocusPosition(errorFlag);
        m_data.Append(p, Camera().ReadScore());
        if (p >= end || p == previous)
            break;
        previous = p;
    }
    // The stop is sent after a failure too, so the drive does not run on; the spare flag then
    // keeps the first error from being touched.
    int32_t ignored = 0;
    stand.StopConstantSpeedMove(Failed(errorFlag) ? &ignored : errorFlag);
    Smooth();
    int32_t best = 0;
    // A best score at the very first sample is no peak, since the scores may have been higher
    // before it. The list is not empty when front is called, because Best has found an entry in
    // it.
    const bool found = Best(best) && best != m_data.Entries().front().position;
    if (found)
        m_position = best;
    stand.SetAckMode(true, errorFlag);
    return found;
}

// Given to the score server with command 102. A plain function pointer carries no context, so it
// reaches the stand through Microscope(). It answers 1 when the drive has started and 0 otherwise.
int32_t SweepStartCallback(int32_t speed) {
    int32_t flag = 0;
    Microscope().StartConstantSpeedMove(speed, &flag);
    return flag == 0 ? 1 : 0;
}

// The value at x of the polynomial through the points; false when two points share an x.
bool Neville(const std::vector<double>& xs, const std::vector<double>& ys, double x, double& y) {
    // Neville's scheme, worked in place: going upwards, p[i + 1] still holds the previous round's
    // value when p[i] is computed. For (0, 0), (1, 1), (2, 4) at 1.5 the first round gives 1.5 and
    // 2.5, the second 2.25. There must be at least one point.
    std::vector<double> p = ys;
    const size_t n = xs.size();
    for (size_t m = 1; m < n; ++m)
        for (size_t i = 0; i + m < n; ++i) {
            const double spread = xs[i] - xs[i + m];
            if (spread == 0)
                return false;
            p[i] = ((x - xs[i + m]) * p[i] + (xs[i] - x) * p[i + 1]) / spread;
        }
    y = p[0];
    return true;
}

// Lets the score server record a list of scores during one sweep, reads the stand's recorded
// positions around the best score, interpolates between them and moves the drive to the computed
// peak. Sweeps are repeated with a wider or shifted range until the peak lies well inside.
// Failures are left in errorFlag; the caller moves the drive back.
void CTindraDLL::AcceleratedSweepSearch(int32_t range, int32_t samples, int32_t* errorFlag) {
    CFocusMicroscope& stand = Microscope();
    Clear(errorFlag);
    m_data.Clear();
    // Counted down once per sweep and tested before the decrement, so at most five sweeps run.
    int32_t passes = 4;
    // The lower limit asks for as many samples as the interpolation uses at most.
    int32_t n = std::clamp(samples, 5, kScoreListCapacity);
    int32_t r = range;
    double d = 0.0;
    Control(115, &d, errorFlag);
    if (Failed(errorFlag))
        return;
    // Centres the range on the start position: position 5000 with range 2000 begins at 4000.
    int32_t start = m_position - r / 2;
    stand.StartPositionRecording(errorFlag);
    if (Failed(errorFlag))
        return;
    const ScoreServerBinding* binding = CurrentBinding().get();
    // The server need not offer this function; without it the search ends as not implemented.
    const auto scoreList = binding ? binding->Entry<FocGetScoreListFunction>(kFocGetScoreList) : nullptr;
    if (!scoreList) {
        Fail(errorFlag, kAutofocusId, kErrorNotImplemented);
        return;
    }
    std::array<double, kScoreListCapacity> scores{};
    int32_t first = 0, count = 0, peakCount = 0;
    bool clean = false;
    for (;;) {
        // A returned 0 is no failure in itself; the flag decides.
        if (!stand.MoveFocusTo(start, errorFlag) && Failed(errorFlag))
            return;
        // The range in microns divided by samples times d, the value command 115 delivered. With r
        // = 10000, n = 50 and d = 0.5 this is 1000 / 25 = 40.
        int32_t speed = int32_t((r / 10) / (n * d));
        Control(101, &speed, errorFlag);
        if (!Failed(errorFlag))
            Control(102, reinterpret_cast<void*>(&SweepStartCallback), errorFlag);
        if (Failed(errorFlag))
            return;
        // Marks places the server does not fill. A negative score among the points picked for the
        // interpolation later makes the sweep unusable.
        scores.fill(-1.0);
        count = 0;
        const int32_t result = scoreList(scores.data(), n, &count);
        // The server's count indexes the buffer: no more than were asked for.
        count = std::clamp(count, 0, std::min(n, kScoreListCapacity));
        stand.StopConstantSpeedMove(errorFlag);
        if (Failed(errorFlag))
            return;
        double maximum = 0.0;
        int32_t peak = 0;
        for (int32_t i = 0; i < count; ++i)
            if (scores[size_t(i)] > maximum) {
                maximum = scores[size_t(i)];
                peak = i;
            }
        // Fewer than 3 samples, an error of the server or no score above 0: the same range is
        // tried again.
        bool failed = count < 3 || result < 0 || maximum <= 0.0;
        bool widened = false, shifted = false, bad = false;
        if (!failed) {
            double minNorm = 1.0;
            for (int32_t i = 0; i < count; ++i) {
                const double norm = scores[size_t(i)] / maximum;
                // Here the list holds sample numbers and percentages of the maximum, not positions
                // and raw scores: 30 of 40 is stored as 75.
                m_data.Append(i, int32_t(norm * 100));
                minNorm = std::min(minNorm, norm);
            }
            // Scores that all lie above 80 percent of the maximum show no distinct peak. Range and
            // sample count are doubled together, which keeps the spacing: 10000 with 50 becomes
            // 20000 with 100.
            if (minNorm > 0.8) {
                widened = true;
                n *= 2;
                r *= 2;
                // Ends the loop after this round, so the list function is not called with an n
                // beyond the buffer.
                if (n > kScoreListCapacity)
                    passes = 0;
                start = m_position - r / 2;
            } else {
                // Five percent of the samples at each end count as edge. With 50 samples e is 2,
                // so a peak is accepted from index 3 to 46.
                const int32_t e = int32_t(count * 0.05);
                if (e < peak && peak < count - e - 1) {
                    // One place from the end there is no room for two neighbours on both sides, so
                    // three points are taken instead of five. This happens with fewer than 20
                    // samples, where e is 0.
                    const bool nearEdge = peak == 1 || peak == count - 2;
                    first = nearEdge ? peak - 1 : peak - 2;
                    peakCount = nearEdge ? 3 : 5;
                    for (int32_t k = 0; k < peakCount; ++k)
                        bad = bad || scores[size_t(first + k)] < 0.0;
                } else {
                    shifted = true;
                    // Moves the range towards the end where the peak lies, by three quarters of
                    // its width, or by half when there are fewer than 10 samples. The ranges
                    // overlap, so a peak near the border is seen again.
                    const int32_t shift = count >= 10 ? int32_t(r * 0.75) : int32_t(r * 0.5);
                    start = peak > e ? start + shift : start - shift;
                }
            }
        }
        clean = !(failed || widened || shifted || bad);
        const int32_t old = passes--;
        if (old == 0 || clean)
            break;
        // The list is to show the last sweep only, so the samples of a discarded one go before the
        // next begins.
        if (!failed)
            m_data.Clear();
        stand.StartPositionRecording(errorFlag);
        if (Failed(errorFlag))
            return;
    }
    if (!clean) {
        Fail(errorFlag, kAutofocusId, kErrorUnexpectedResult);
        return;
    }
    int32_t p[5] = {};
    stand.ReadRecordedPositions(peakCount, first, p, errorFlag);
    if (Failed(errorFlag))
        return;
    std::vector<double> x, y;
    for (int32_t k = 0; k < peakCount; ++k) {
        x.push_back(float(p[k]));
        y.push_back(float(int32_t(scores[size_t(first + k)])));
    }
    // A tenth of the distance between the first two points: positions 100 and 120 give a step of
    // 2.
    const double step = std::abs(p[1] - p[0]) * 0.1;
    if (step == 0) {
        // A scan that would not advance.
        Fail(errorFlag, kAutofocusId, kErrorInterpolation);
        return;
    }
    // Neville fails on two equal positions, so a repeated one is moved half a unit in the
    // direction of the sweep: 100, 120, 120, 140 becomes 100, 120, 120.5, 140.
    for (int32_t k = 0; k + 1 < peakCount; ++k)
        if (p[k + 1] == p[k])
            x[size_t(k + 1)] = x[0] <= x[size_t(peakCount - 1)] ? x[size_t(k)] + 0.5 : x[size_t(k)] - 0.5;
    const double last = x[size_t(peakCount - 1)];
    double best = 0.0;
    bool seen = false;
    double xBest = 0.0;
    // Evaluates the curve point by point and keeps the highest value above 0; the first of equal
    // values wins.
    for (double at = x[0]; at < last; at += step) {
        double value = 0;
        if (!Neville(x, y, at, value)) {
            Fail(errorFlag, kAutofocusId, kErrorInterpolation);
            return;
        }
        if (value > best) {
            best = value;
            xBest = at;
            seen = true;
        }
    }
    // Nothing above 0, or a peak outside the samples: the drive stays.
    if (!seen || xBest < x[0] || xBest > last)
        return;
    // Places the drive one mean sample distance below the peak and rounds by adding 0.5. Five
    // points from 100 to 180 lie 20 apart, so a peak at 146 gives 126.
    const int32_t target = int32_t(std::trunc(xBest - (last - x[0]) / (peakCount - 1) + 0.5));
    // The recorded positions are taken as control units and go to the drive without the conversion
    // that MoveFocusTo makes.
    stand.MoveFocusControlUnits(target, errorFlag);
}

// The common start of the searches. A result of 0 or more is the search's final answer: 0 when not
// configured or when the objective cannot be read, 1 in mode 0, where nothing is to be done. With
// -1 the search goes on, and i is then a valid objective index.
int32_t CTindraDLL::Preamble(int32_t& i, int32_t* errorFlag, StandErrorRecord* record) {
    if (m_notConfigured)
        return 0;
    if (m_mode == 0)
        return 1;
    i = Microscope().ReadObjectiveIndex(errorFlag);
    if (Failed(errorFlag)) {
        Report(errorFlag, kLibraryClass, kErrorItemIndex, record);
        return 0;
    }
    return -1;
}

int32_t CTindraDLL::ShortFocus(StandErrorRecord* record) {
    int32_t flag = 0;
    int32_t i = 0;
    if (const int32_t early = Preamble(i, &flag, record); early >= 0)
        return early;
    m_stepWidth = Entry(kStepWidth, i);
    m_trialCount = ShortSteps(i);
    m_position = Microscope().ReadFocusPosition(&flag);
    if (flag) {
        Report(&flag, kHardwareClass, kStandFunctionError, record);
        return 0;
    }
    Progress("StepWidth: %d\nNearRange: %d\nPosIncrement: %d\nNearStep: %d\n", m_stepWidth,
             Entry(kNearRange, i), m_stepWidth, m_trialCount);
    Progress("Start position (um x 10): %d\n", m_position);
    // The search starts from m_position, so step width, trial count and position must be set
    // before.
    const bool found = ShortRangeSearch(i, &flag);
    // Without a maximum, m_position is still the start, so the same move takes the drive back and
    // the result is 0. After a found maximum an error left in the flag is dropped and the move
    // alone decides.
    if (found || !flag) {
        flag = 0;
        Microscope().MoveFocusTo(m_position, &flag);
        if (!flag)
            return found ? 1 : 0;
    }
    Report(&flag, kHardwareClass, kStandFunctionError, record);
    return 0;
}

// Goes half the range below the start, scans upwards over the whole range and then moves to the
// best position. When the scan finds none, m_position is still the start and the drive returns
// there; the result tells whether the moves worked, not whether a peak was found.
int32_t CTindraDLL::FarFocus(SearchKind kind, StandErrorRecord* record) {
    int32_t flag = 0;
    int32_t i = 0;
    if (const int32_t early = Preamble(i, &flag, record); early >= 0)
        return early;
    const auto fail = [&] {
        Report(&flag, kHardwareClass, kStandFunctionError, record);
        return 0;
    };
    m_stepWidth = FarStepWidth(i);
    const int32_t farSteps = FarSteps(i);
    CFocusMicroscope& stand = Microscope();
    m_position = stand.ReadFocusPosition(&flag);
    if (flag)
        return fail();
    // Computed in 64 bits so that the product cannot overflow before it is capped. With the
    // default tables, objective 0 gives 12 * 4000 = 48000, which the coarse limit cuts to 10000.
    const int32_t half = int32_t(std::min<int64_t>(int64_t(farSteps) * m_stepWidth, m_coarseLimit));
    stand.MoveFocusTo(m_position - half, &flag);
    if (flag)
        return fail();
    // The position really reached is read back, because the drive may stop short of the target;
    // the end of the scan is counted from there.
    const int32_t s0 = stand.ReadFocusPosition(&flag);
    if (flag)
        return fail();
    const int32_t end = s0 + 2 * half;
    // The combined search steps for objectives from index 11 on and sweeps for the lower ones.
    const bool stepwise = kind == SearchKind::kStepwise || (kind == SearchKind::kCombined && i >= 11);
    if (stepwise)
        FarStepScan(end, &flag);
    else
        ConstantSpeedSweep(Entry(kFocSpeed, i), end, &flag);
    // An error of the scan is dropped: the drive has to leave the scan's end in any case, and this
    // last move decides the result.
    flag = 0;
    Progress("Goto position (um x 10): %d\n", m_position);
    stand.MoveFocusTo(m_position, &flag);
    return flag ? fail() : 1;
}

int32_t CTindraDLL::AcceleratedFocus(bool shortRange, StandErrorRecord* record) {
    int32_t flag = 0;
    int32_t i = 0;
    if (const int32_t early = Preamble(i, &flag, record); early >= 0)
        return early;
    const int32_t range = shortRange ? Entry(kNearRangeFast, i) : Entry(kFarRangeFast, i);
    const int32_t samples = shortRange ? Entry(kNearSampleCount, i) : Entry(kFarSampleCount, i);
    CFocusMicroscope& stand = Microscope();
    const int32_t s0 = stand.ReadFocusPosition(&flag);
    m_position = s0;
    if (flag) {
        Report(&flag, kHardwareClass, kStandFunctionError, record);
        return 0;
    }
    // Stand types 1 and 2 are refused before the drive has been moved.
    if (stand.StandType() == 1 || stand.StandType() == 2) {
        Report(&flag, kLibraryClass, kErrorNotImplemented, record);
        return 0;
    }
    stand.SetAckMode(true, &flag);
    if (!flag)
        AcceleratedSweepSearch(range, samples, &flag);
    // The search may stop anywhere in its range, so the drive is taken back to its start before
    // the failure is reported. The flag is cleared first to see whether that move works.
    if (flag) {
        flag = 0;
        stand.MoveFocusTo(s0, &flag);
        if (!flag)
            m_position = s0;
        Report(&flag, kHardwareClass, kStandFunctionError, record);
        return 0;
    }
    // The search moved the drive in control units, so its new position is read back in the
    // engine's scale.
    m_position = stand.ReadFocusPosition(&flag);
    if (!flag)
        return 1;
    Report(&flag, kHardwareClass, kStandFunctionError, record);
    return 0;
}

#ifndef TINDRA_LIBRARY
// The operating-data file of the score server and the description it names.
std::string ServerDataFile() {
    char file[kPathLength] = {};
    GetPsiServerData(kComponent, file, kPathLength);
    return file;
}

// Read from the settings at each call, so it works without a binding. An empty string means that
// the server data could not be read.
std::string ServerDescription() {
    ComponentHead head{};
    int32_t flag = 0;
    if (!ReadServerData(kComponent, kAutofocusId, head, &flag))
        return {};
    return ReadDescription(head);
}

std::string OperatingEntry(const char* key) {
    return ReadProfileEntry(kOperatingSection, key, "", ServerDataFile().c_str(), kPathLength);
}

// A caller's text written to the operating data: one line of the file.
bool WriteOperatingText(const char* key, const void* data, std::initializer_list<const char*> required) {
    if (!data)
        return false;
    const std::string text = static_cast<const char*>(data);
    // A line break would end the entry and begin another line of the file.
    if (text.find_first_of("\r\n") != std::string::npos)
        return false;
    if (required.size() && std::none_of(required.begin(), required.end(), [&](const char* word) {
            return text.find(word) != std::string::npos;
        }))
        return false;
    return WriteEntry(kOperatingSection, key, text, ServerDataFile().c_str());
}

bool CopyOperatingText(const char* key, void* data) {
    // The caller's buffer must hold kPathLength characters, since its size is not passed. A null
    // buffer is accepted and nothing is copied.
    if (data)
        std::snprintf(static_cast<char*>(data), kPathLength, "%s", OperatingEntry(key).c_str());
    return true;
}

bool LimitedEntry(TableIndex table, void* data, int32_t low, int32_t high) {
    if (!data)
        return false;
    // Values outside the limits are moved to the nearest one, unlike in Setter: a sample count of
    // 3 becomes 6. The derived tables do not use these entries, so no Derive is needed.
    Engine().Entry(table, Engine().CurrentObjective()) = std::clamp(*static_cast<int32_t*>(data), low, high);
    return true;
}

bool ReadTableEntry(TableIndex table, void* data) {
    if (!data)
        return false;
    *static_cast<int32_t*>(data) = Engine().Entry(table, Engine().CurrentObjective());
    return true;
}

// One af_Control command: false for a failure that the generic error reports.
bool RunControl(int32_t command, void* data, int32_t& result, StandErrorRecord* record) {
    CTindraDLL& engine = Engine();
    // This flag stays inside: for most commands a server without the control function goes
    // unnoticed by the caller.
    int32_t flag = 0;
    result = 1;
    switch (command) {
    case 1:
        if (engine.Opened() && data)
            Control(1, data, &flag);
        return true;
    case 2:
        if (!data)
            return false;
        // An opened server is asked directly. Otherwise the four numbers come from the ROI entry
        // that command 3 writes, and fewer than four count as a failure. The buffer must hold four
        // integers in both cases.
        if (engine.Opened()) {
            Control(2, data, &flag);
            return true;
        } else {
            auto* words = static_cast<int32_t*>(data);
            return std::sscanf(OperatingEntry("ROI").c_str(), "%d %d %d %d", &words[0], &words[1], &words[2],
                               &words[3]) == 4;
        }
    case 3: {
        if (!data)
            return false;
        const auto* words = static_cast<const int32_t*>(data);
        char text[64] = {};
        std::snprintf(text, sizeof text, "%d %d %d %d", words[0], words[1], words[2], words[3]);
        return WriteEntry(kOperatingSection, "ROI", text, ServerDataFile().c_str());
    }
    case 4:
        Control(4, data, &flag);
        return true;
    case 5:
    case 6:
    case 7:
        Control(command, nullptr, &flag);
        return true;
    case 8: {
        if (!data)
            return false;
        // Reads past the camera object, so a bound server is enough and the camera need not be
        // open.
        const ScoreServerBinding* binding = CurrentBinding().get();
        const auto read = binding ? binding->Entry<FocReadScoreFunction>(kFocReadScore) : nullptr;
        double score = 0;
        *static_cast<int32_t*>(data) = read && read(&score, 10) == 1 ? int32_t(score) : 0;
        return true;
    }
    case 101:
        return WriteOperatingText("Triggerchannel", data, {"COM1", "COM2"});
    case 102:
        return CopyOperatingText("TriggerChannel", data);
    case 103: {
        if (!data)
            return false;
        // The server has to confirm with 1 before the mode is stored. A refusal has already
        // written its own record, so the command returns true with result 0; false would replace
        // that record by the generic error.
        int32_t ok = 0;
        Control(103, &ok, &flag);
        if (ok != 1) {
            Report(&flag, kHardwareClass, 818, record);
            result = 0;
            return true;
        }
        AcceleratedMode() = *static_cast<int32_t*>(data);
        return true;
    }
    case 104:
        if (!data)
            return false;
        *static_cast<int32_t*>(data) = AcceleratedMode();
        return true;
    case 105:
        return WriteOperatingText(
            "SystemType", data, {"M_SYSTEM_SETUP", "M_SYSTEM_ORION", "M_SYSTEM_METEOR", "M_SYSTEM_METEORII"});
    case 106:
        return CopyOperatingText("SystemType", data);
    case 107: {
        static const std::initializer_list<const char*> kDigitizers = {
            "M_DEFAULT", "M_DEV=", "M_DEV1",  "M_DEV2",  "M_DEV3",  "M_DEV4",  "M_DEV5",  "M_DEV6", "M_DEV7",
            "M_DEV8",    "M_DEV9", "M_DEV10", "M_DEV11", "M_DEV12", "M_DEV13", "M_DEV14", "M_DEV15"};
        return WriteOperatingText("DigitizerNumber", data, kDigitizers);
    }
    case 108:
        return CopyOperatingText("DigitizerNumber", data);
    case 109:
        return WriteOperatingText("VideoFormat", data, {});
    case 110:
        return CopyOperatingText("VideoFormat", data);
    case 111:
        return LimitedEntry(kFarSampleCount, data, 6, 100);
    case 112:
        return ReadTableEntry(kFarSampleCount, data);
    case 113:
        return LimitedEntry(kNearSampleCount, data, 6, 100);
    case 114:
        return ReadTableEntry(kNearSampleCount, data);
    case 116:
    case 121:
        // The server's answer becomes the caller's result, and here a missing control function is
        // a failure.
        result = Control(command, data, &flag);
        return !flag;
    case 117:
        return LimitedEntry(kNearRangeFast, data, 1, 10000);
    case 118:
        return ReadTableEntry(kNearRangeFast, data);
    case 119:
        return LimitedEntry(kFarRangeFast, data, 1, 100000);
    case 120:
        return ReadTableEntry(kFarRangeFast, data);
    default:
        return false;
    }
}

#endif

// A per-objective setter: the value or the fallback stored, the tables marked for saving.
template <typename Result> int32_t Setter(int32_t value, TableIndex table, Result&& result) {
    CTindraDLL& engine = Engine();
    if (engine.NotConfigured())
        return 1;
    if (engine.Mode() == 0)
        return 0;
    const int32_t i = engine.CurrentObjective();
    engine.Entry(table, i) = InRangeOr(value, kTables[table]);
    engine.MarkDirty();
    // Must come before result is called, because several setters answer with a derived value.
    engine.Derive(i);
    return result(i);
}

// The value for an unavailable autofocus is chosen by each getter; most use 2, the speed uses 0.
template <typename Read> int32_t Getter(int32_t unavailable, Read&& read) {
    CTindraDLL& engine = Engine();
    if (engine.NotConfigured() || engine.Mode() == 0)
        return unavailable;
    return read(engine.CurrentObjective());
}

#ifndef TINDRA_LIBRARY
int32_t& VideoBlockWords(size_t k) {
    // Static, because af_GetVideoHandle gives its address to the caller. There is a single block,
    // so the next call overwrites the words behind an earlier handle.
    static std::array<int32_t, 4> block{};
    return block[k];
}

#endif

// Binds the score server again for an open, replacing an earlier binding.
bool Rebind(int32_t mode, StandErrorRecord* record) {
    CTindraDLL& engine = Engine();
    // The old server is released before the new one is loaded, so after a failed bind there is
    // none.
    if (engine.Opened())
        ReleaseScoreServer();
    return BindScoreServer(mode, record) != nullptr;
}

// The searches' exports: the trace flag of the stand-alone library and its failure value.
template <typename Search> int32_t RunSearch(int32_t traceFlag, Search&& search) {
    Tracing() = traceFlag != 0;
    // Standard exceptions end here as the failure value 0 and do not cross the exported interface.
    try {
        return search();
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

void ShowText(const char* text) {
    platform::ShowMessageBox(CString::FromUtf8(text).Str(), L"Tindra", MB_OK);
}

int32_t LoadSettings() {
    return Engine().InitInstance();
}

int32_t SaveSettings() {
    return Engine().ExitInstance();
}

bool NotConfigured() {
    return Engine().NotConfigured();
}

int32_t AutofocusMode() {
    return Engine().Mode();
}

void* OpenedStand() {
    return Microscope().Stand();
}

void ForgetOpenedStand() {
    Microscope().ForgetStand();
}

int32_t CurrentFarStepWidth() {
    return Engine().FarStepWidth(Engine().CurrentObjective());
}

int32_t OpenScoreSource(StandErrorRecord* record) {
    // Binds on demand, while an existing binding is used again.
    if (!CurrentBinding() && !BindScoreServer(AutofocusMode(), record))
        return 0;
    return Camera().Open(record);
}

int32_t CloseScoreSource() {
    // The camera goes first, because closing calls a function in the module that the release
    // drops.
    Camera().Close();
    ReleaseScoreServer();
    return 1;
}

int32_t ReadOneScore() {
    return Camera().ReadScore();
}

bool ScoreSourceOpen() {
    return Camera().IsOpen();
}

int32_t ScoreServerEnabled() {
    const ScoreServerBinding* binding = CurrentBinding().get();
    // FocIsEnabled takes no argument and returns an integer like FocClose, so it shares that
    // function type.
    const auto enabled = binding ? binding->Entry<FocCloseFunction>(kFocIsEnabled) : nullptr;
    return enabled ? enabled() : 0;
}

} // namespace pelmora::autofocus

using namespace pelmora::autofocus;

#ifdef TINDRA_LIBRARY
int32_t af_Open(void* stand, void* focus, void* turret, void* stage, StandErrorRecord* rec) {
    CTindraDLL& engine = Engine();
    // The settings are not loaded here, so LoadSettings must have run before.
    if (engine.NotConfigured())
        return 0;
    if (engine.Mode() == 0)
        return 1;
    if (!Rebind(engine.Mode(), rec))
        return 0;
    engine.Opened() = 1;
    Microscope().KeepHandles(stand, focus, turret);
    // The free function of the same name keeps the handles a second time, together with the stage.
    KeepHandles(focus, turret, stage);
    return Camera().Open(rec);
}

#else

int32_t af_Open(void* stand, void* focus, void* turret, StandErrorRecord* rec) {
    CTindraDLL& engine = Engine();
    // Reads the settings anew at each open, so changes in the file take effect without a restart.
    engine.InitInstance();
    if (engine.NotConfigured())
        return 0;
    const int32_t mode = GetPelmoraMode(kComponent);
    if (mode == 0)
        return 1;
    // Taken before the flag is set below. The camera's description is looked at on the first open
    // after a close only.
    const bool reopening = engine.Opened() != 0;
    if (!Rebind(mode, rec))
        return 0;
    if (!reopening) {
        char description[256] = {};
        af_GetDescription(description, sizeof description, rec);
        std::string lower = description;
        // The parameter is an unsigned char because tolower is undefined for negative values.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        engine.LuvianCamera() = lower.find("luvian") != std::string::npos;
    }
    engine.Opened() = 1;
    // An extended server needs the argument that af_OpenEx brings, so it is bound here but not
    // opened.
    if (CurrentBinding()->extended)
        return 0;
    int32_t flag = 0;
    Microscope().ClassifyStand(stand, focus, turret, &flag);
    return Camera().Open(rec);
}

int32_t af_OpenEx(void* stand, void* focus, void* turret, int32_t openArgument, StandErrorRecord* rec) {
    CTindraDLL& engine = Engine();
    engine.InitInstance();
    if (engine.NotConfigured())
        return 0;
    int32_t mode = GetPelmoraMode(kComponent);
    char port[10] = {};
    GetPelmoraPort(kComponent, port, sizeof port);
    if (mode == 0) {
        // Mode 0 normally means that there is nothing to open. An extended server with the port
        // "None" is the exception and runs in mode 1, which the engine must know too, since the
        // searches ask it for the mode.
        if (!af_IsExtended() || std::strcmp(port, "None") != 0)
            return 1;
        mode = 1;
        engine.SetMode(mode);
    }
    if (!Rebind(mode, rec))
        return 0;
    engine.Opened() = 1;
    // Has to stand between the two calls: Rebind makes a new binding with argument 0, and the
    // camera's open reads the argument from it.
    CurrentBinding()->openArgument = openArgument;
    int32_t flag = 0;
    Microscope().ClassifyStand(stand, focus, turret, &flag);
    return Camera().Open(rec);
}

#endif

// The stand-alone library saves its settings when it unloads.
int32_t af_Close() {
    CTindraDLL& engine = Engine();
    if (engine.NotConfigured())
        return 1;
    if (engine.Mode() == 0)
        return 0;
    Microscope().Release();
    if constexpr (kStandAlone)
        KeepHandles(nullptr, nullptr, nullptr);
    // Closes the camera while the server is still loaded; the release follows.
    Camera().Close();
    if (engine.Opened()) {
        ReleaseScoreServer();
        engine.Opened() = 0;
    }
    // Otherwise the settings are saved at each close, if a setter has changed them.
    return kStandAlone ? 1 : engine.ExitInstance();
}

int32_t af_ShortRangeFocus(int32_t traceFlag, StandErrorRecord* rec) {
    return RunSearch(traceFlag, [&] {
        // The accelerated search is chosen by its mode and does not exist for the stand-alone
        // library.
        return !kStandAlone && AcceleratedMode() == 1 ? Engine().AcceleratedFocus(true, rec)
                                                      : Engine().ShortFocus(rec);
    });
}

int32_t af_FarRangeFocus(int32_t traceFlag, StandErrorRecord* rec) {
    return RunSearch(traceFlag, [&] {
        return !kStandAlone && AcceleratedMode() == 1 ? Engine().AcceleratedFocus(false, rec)
                                                      : Engine().FarFocus(SearchKind::kStepwise, rec);
    });
}

int32_t af_FarConstSpeedFocus(StandErrorRecord* rec) {
    return RunSearch(0, [&] { return Engine().FarFocus(SearchKind::kSweep, rec); });
}

int32_t af_FarCombFocus(int32_t traceFlag, StandErrorRecord* rec) {
    return RunSearch(traceFlag, [&] { return Engine().FarFocus(SearchKind::kCombined, rec); });
}

// Answers with the number of near steps the new range gives: with step width 40, a range of 200
// gives 5.
int32_t af_SetShortRange(int32_t range) {
    return Setter(range, kNearRange, [](int32_t i) { return Engine().ShortSteps(i); });
}

int32_t af_GetShortRange() {
    return Getter(2, [](int32_t i) { return Engine().Entry(kNearRange, i); });
}

// Answers with the number of far steps: with a far step width of 40, a range of 1000 gives 25.
int32_t af_SetFarRange(int32_t range) {
    return Setter(range, kFarRange, [](int32_t i) { return Engine().FarSteps(i); });
}

int32_t af_GetFarRange() {
    return Getter(2, [](int32_t i) { return Engine().Entry(kFarRange, i); });
}

int32_t af_GetShortSteps() {
    return Getter(2, [](int32_t i) { return Engine().ShortSteps(i); });
}

int32_t af_GetFarSteps() {
    return Getter(2, [](int32_t i) { return Engine().FarSteps(i); });
}

// Answers with the far steps, because the sensitivity divides the far step width: with step width
// 40 and range 1000, raising it from 2 to 4 halves the width to 20 and gives 50 steps.
int32_t af_SetSensitivity(int32_t sensitivity) {
    return Setter(sensitivity, kSensitivity, [](int32_t i) { return Engine().FarSteps(i); });
}

int32_t af_GetSensitivity() {
    return Getter(2, [](int32_t i) { return Engine().Entry(kSensitivity, i); });
}

// One value for all objectives, stored without a range check and not written to the settings file.
int32_t af_SetCoarseLimit(int32_t limit) {
    CTindraDLL& engine = Engine();
    if (engine.NotConfigured())
        return 1;
    if (engine.Mode() == 0)
        return 0;
    return engine.CoarseLimit() = limit;
}

int32_t af_GetCoarseLimit() {
    CTindraDLL& engine = Engine();
    return engine.NotConfigured() || engine.Mode() <= 0 ? 0 : engine.CoarseLimit();
}

// Answers with the objective index the speed was stored for, as no derived value depends on the
// speed.
int32_t af_SetSpeed(int32_t speed) {
    return Setter(speed, kFocSpeed, [](int32_t i) { return i; });
}

int32_t af_GetSpeed() {
    return Getter(0, [](int32_t i) { return Engine().Entry(kFocSpeed, i); });
}

int32_t af_GetNumberOfData() {
    return Engine().Data().Count();
}

// The low half is the position and the high half the score. After an accelerated search they are
// the sample number and a percentage.
uint64_t af_GetData(int32_t index) {
    return Engine().Data().Pair(index);
}

#ifndef TINDRA_LIBRARY
int32_t af_IsExtended() {
    return ServerDescription() == kExtendedDescription ? 1 : 0;
}

int32_t af_GetVideoHandle(void** handle, int32_t kind, const int32_t words[4]) {
    // Cleared before the checks, so a refused call leaves no old pointer with the caller.
    if (handle)
        *handle = nullptr;
    if (kind != 1 || !af_IsExtended() || !handle || !words)
        return 0;
    for (size_t k = 0; k < 4; ++k)
        VideoBlockWords(k) = words[k];
    *handle = &VideoBlockWords(0);
    return 1;
}

char* af_GetDescription(char* buffer, int32_t size, StandErrorRecord* rec) {
    const std::string description = ServerDescription().substr(0, 261);
    // The description needs one character more than its length for the terminator: 10 characters
    // fit into a buffer of 11, not of 10.
    if (!buffer || int32_t(description.size()) >= size) {
        int32_t flag = 0;
        Report(&flag, kLibraryClass, pelmora::kErrorBufferTooSmall, rec);
        return nullptr;
    }
    std::memcpy(buffer, description.c_str(), description.size() + 1);
    return buffer;
}

int32_t af_Control(int32_t command, void* data, StandErrorRecord* rec) {
    int32_t flag = 0;
    // The generic error, for an unknown command, a failed one or a component without a data file.
    const auto fail = [&] {
        Report(&flag, 0, kControlError, rec);
        return 0;
    };
    if (TestNoneString(ServerDataFile().c_str()))
        return fail();
    // In mode 0 a command counts as done without being run or checked.
    if (Engine().Mode() == 0)
        return 1;
    int32_t result = 1;
    if (command < 1 || command > 121 || !RunControl(command, data, result, rec))
        return fail();
    return result;
}
#endif
