// The observation tube (component 6, slot "Tube"): the tube type named by its description, the optical
// path from the entry to one exit and the magnification it gives, the manual magnification changer,
// and on tubes with automatic functions the zoom, the beam splitter, the port prisms and the sensor mode.
// Zoom, beam splitter and changer factor are shared by every process; prisms and sensor by this one.

#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/SimulationBlock.h"
#include "libs/standlib/TubeRecord.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pelmora::tube {
namespace {

// Operates the observation tube, from its configuration data and, for tubes with automatic
// functions, through a server. TubOpn settles the facts in a fixed order: stereo stand, changer
// factor, optical path, tube type and finally the server, whose required keys depend on the type.
// The tube type then decides which keys, prisms and ports the later calls admit. TubGetMag
// combines the state the others maintain: exit magnification, changer factor and zoom. Without a
// server, values come from the shared simulation block or from this process's own state.
enum TubeKey : size_t {
    kOpen,
    kClose,
    kGetZoomPos,
    kSetZoomPos,
    kStartZoom0,
    kStartZoom1,
    kStopZoom,
    kGetPos3Tp,
    kSetPos3Tp,
    kGetPosPrism1,
    kSetPosPrism1,
    kGetTubDescription,
    kGetTubVersion,
    kGetTubSensor,
    kSetTubSensor,
    kGetPosPrism2,
    kSetPosPrism2,
};

// Which tubes a key serves; the others leave it unbound.
enum class KeyGroup { kEvery, kZoom, kMotorised, kSecondPrism };

struct TubeServerKey {
    const char* key;
    KeyGroup group;
    // Demanded only of tubes in the key's group; for other tubes the same key counts as optional.
    bool required;
};

// The order must match TubeKey, since a TubeKey indexes this table in Bound and is also the key
// number given to the server.
constexpr TubeServerKey kTubeKeys[] = {
    {"Open", KeyGroup::kEvery, true},
    {"Close", KeyGroup::kEvery, true},
    {"GetZoomPos", KeyGroup::kZoom, true},
    {"SetZoomPos", KeyGroup::kZoom, true},
    {"StartZoom0", KeyGroup::kZoom, true},
    {"StartZoom1", KeyGroup::kZoom, true},
    {"StopZoom", KeyGroup::kZoom, true},
    {"GetPos3Tp", KeyGroup::kZoom, true},
    {"SetPos3Tp", KeyGroup::kZoom, true},
    {"GetPosPrism1", KeyGroup::kEvery, true},
    {"SetPosPrism1", KeyGroup::kEvery, true},
    {"GetTubDescription", KeyGroup::kMotorised, false},
    {"GetTubVersion", KeyGroup::kMotorised, false},
    {"GetTubSensor", KeyGroup::kMotorised, false},
    {"SetTubSensor", KeyGroup::kMotorised, false},
    {"GetPosPrism2", KeyGroup::kSecondPrism, true},
    {"SetPosPrism2", KeyGroup::kSecondPrism, true},
};

constexpr const char* kStandardEntry = "StandardEntry";
constexpr const char* kStereoSeries = "Umbrel-SERIES";
constexpr const char* kMirell = "QuellinmotorizedMirell";
constexpr const char* kMotorised = "Quellinmotorized";
constexpr const char* kTavrin = "Tavrin28";
constexpr const char* kDorvis = "TovaroDorvis";
constexpr int32_t kErrorUnknownTube = 29;
constexpr int32_t kMagnificationLength = 20;
constexpr int32_t kDefaultZoom = 100;
constexpr int32_t kDefaultFactorPosition = 3;
constexpr int32_t kHighestFactorPosition = 10;
constexpr int32_t kHighestBeamSplitter = 4;

// The first substring of the description that occurs names the tube; "Quellin" takes its whole word.
struct TubeTypeRule {
    const char* substring;
    // Null means that the type is taken from the description itself, as the whole word starting at
    // the match.
    const char* type;
};
// The first match wins, so longer names must stand before the names they contain.
// "QuellinmotorizedMirell" holds three of these substrings and has to meet "Mirell" first;
// "Quellin" placed earlier would catch the motorized tubes too.
constexpr TubeTypeRule kTubeTypes[] = {
    {"Mirell", kMirell},
    {"Quellinmotorized", kMotorised},
    {"Quellin", nullptr},
    {"Tavrin28", kTavrin},
    {"TovaroDorvis", kDorvis},
    {"Sindrel", "Sindrel"},
    {"binocular", "binocular"},
    {"trinocular", "trinocular"},
    {"simple", "simple"},
    {"Rostel25", "Rostel25"},
    {"Pendra BV 22", "Pendra BV 22"},
    {"Pendra B 22", "Pendra B 22"},
    {"Pendra 3T 22", "Pendra 3T 22"},
};

struct ProcessTubes {
    // Indexed by prism number minus 1, and starting at 1 because prism positions count from 1.
    // Tubes without a server share these values within the process.
    int32_t prism[2] = {1, 1};
    int32_t sensorMode = 0;
    uint16_t opens = 0;
};

ProcessTubes& Process() {
    static ProcessTubes tubes;
    return tubes;
}

SimulatedTube& Shared() {
    return Simulation().tube;
}

TubeRecord& Tube(void* tube) {
    return *static_cast<TubeRecord*>(tube);
}

// The tube when it has automatic functions; null, with error 28, when it has none.
const TubeRecord* AutomaticTube(void* handle, int32_t* errorFlag) {
    // The flag is cleared here, so callers do not clear it themselves; doing so afterwards would
    // wipe out error 28.
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    if (tube.autoFuncs)
        return &tube;
    Fail(errorFlag, kTubeId, kErrorNotImplemented);
    return nullptr;
}

bool IsZoomTube(const TubeRecord& tube) {
    return tube.tubeType == kDorvis || tube.tubeType == kTavrin;
}

bool IsMotorised(const TubeRecord& tube) {
    return tube.tubeType == kMotorised || tube.tubeType == kMirell;
}

bool GroupApplies(const TubeRecord& tube, KeyGroup group) {
    switch (group) {
    case KeyGroup::kZoom:
        return IsZoomTube(tube);
    case KeyGroup::kMotorised:
        return IsMotorised(tube);
    case KeyGroup::kSecondPrism:
        return tube.tubeType == kDorvis;
    case KeyGroup::kEvery:
        break;
    }
    return true;
}

// The key is bound for this tube: its group applies and the server has it.
bool Bound(const TubeRecord& tube, TubeKey key) {
    // The server test comes first, so a simulated tube has no bound keys. Group membership is
    // tested as well: a server may offer a key that does not apply to this tube.
    return tube.server && GroupApplies(tube, kTubeKeys[key].group) && tube.server->Has(key);
}

// Calls a key that the tube needs; absent, error 28 and the failure value.
template <typename... Args>
int32_t CallKey(const TubeRecord& tube, TubeKey key, int32_t* errorFlag, Args... args) {
    if (!Bound(tube, key)) {
        // The 0 returned with this error may also be a genuine answer, so callers have to look at
        // errorFlag to tell them apart.
        Fail(errorFlag, kTubeId, kErrorNotImplemented);
        return 0;
    }
    return tube.server->Call<int32_t>(key, errorFlag, args...);
}

std::string Description(const TubeRecord& tube) {
    char text[kPathLength] = {};
    GetNamedString(tube.head.globalSection, "Description", text, kPathLength, tube.head.dataFile);
    return text;
}

// Only position 3 depends on the stand: 1.5 on a stereo stand, 1.0 elsewhere. Positions other than
// 1 to 3 have no effect on the magnification.
double FactorOf(int32_t position, bool stereo) {
    switch (position) {
    case 1:
        return 2.5;
    case 2:
        return 3.2;
    case 3:
        return stereo ? 1.5 : 1.0;
    default:
        return 1.0;
    }
}

// pathExit is left alone; a caller that wants it undefined sets it separately. One undefined end
// is enough for TubGetOpticalPath to report failure.
void UndefinePath(TubeRecord& tube) {
    tube.pathEntry = kUndefined;
    tube.exitMagnification = -1.0;
}

// Splits "OpticalPath" into its entry and exit words; false when either is missing.
bool ReadOpticalPath(const TubeRecord& tube, std::string& entry, std::string& exit) {
    char text[kPathLength] = {};
    if (!GetNamedString(tube.head.operationalSection, "OpticalPath", text, kPathLength, tube.head.dataFile))
        return false;
    char* rest = nullptr;
    const char* first = strtok_r(text, " ,", &rest);
    // strtok_r cuts the local buffer in place, so both words are copied to strings before it goes
    // away. "StandardEntry, EXIT_A" yields "StandardEntry" and "EXIT_A"; the apostrophe also ends
    // the second word. A single word counts as no path.
    const char* second = first ? strtok_r(nullptr, " ,'", &rest) : nullptr;
    if (!second)
        return false;
    entry = first;
    exit = second;
    return true;
}

// The optical path that the configuration holds; false when the open must fail.
bool OpenOpticalPath(void* handle, int32_t* errorFlag) {
    TubeRecord& tube = Tube(handle);
    std::string entry, exit;
    // A configuration without a path does not stop the open; the tube simply starts with both ends
    // undefined.
    if (!ReadOpticalPath(tube, entry, exit)) {
        tube.pathExit = kUndefined;
        UndefinePath(tube);
        return true;
    }
    const int32_t found = FindRecord(tube, kExits, exit.c_str(), errorFlag);
    // A negative result is a failed lookup and ends the open, while 0 means that no exit has this
    // name.
    if (found < 0)
        return false;
    if (found == 0) {
        // An unknown exit is tolerated at open, so the error left by the lookup must be removed
        // from both the flag and the last-error record. Otherwise a successful open would still
        // report a failure.
        Clear(errorFlag);
        LastError() = StandErrorRecord{};
        tube.pathEntry = entry;
        tube.pathExit = kUndefined;
        tube.exitMagnification = -1.0;
        return true;
    }
    if (entry != kStandardEntry) {
        UndefinePath(tube);
        return true;
    }
    // Store is 0 because the path has just been read from the configuration. By now the exit is
    // known to exist, so a failure here ends the open.
    return TubSetOpticalPath(handle, entry.c_str(), exit.c_str(), 0, errorFlag) == 1;
}

bool OpenServer(TubeRecord& tube, const char* name, int32_t* errorFlag) {
    std::string path;
    if (!ReadServerNames(name, kTubeId, path, errorFlag))
        return false;
    // Only mode 1 with a server path leads to a real server. Other cases succeed with a null
    // server, which is what marks the tube as simulated.
    if (tube.head.mode != 1 || path.empty())
        return true;
    std::vector<ServerKey> keys;
    // All keys are listed for every tube, so that positions keep matching TubeKey; only the
    // required flag varies. A Tavrin28 server is asked for "GetPosPrism2" but may lack it.
    for (const TubeServerKey& key : kTubeKeys)
        keys.push_back({key.key, key.required && GroupApplies(tube, key.group)});
    tube.server = PhysicalServer::Open(name, path, ApiFile(name), keys, kTubeId, errorFlag);
    return tube.server != nullptr;
}

// The highest position the prism admits on this tube type (from 1), 0 for a prism it does not have;
// false for a tube type without prisms.
bool PrismRange(const TubeRecord& tube, int32_t prism, int32_t& highest) {
    // Two kinds of "no" are kept apart: a Quellinmotorized tube gives true with 0 for prism 2,
    // whereas a trinocular tube gives false.
    highest = 0;
    if (tube.tubeType == kTavrin)
        highest = prism == 1 ? 2 : 0;
    else if (IsMotorised(tube))
        highest = prism == 1 ? 4 : 0;
    else if (tube.tubeType == kDorvis)
        highest = prism == 1 || prism == 2 ? 2 : 0;
    else
        return false;
    return true;
}

int32_t MotorisedPortValid(const TubeRecord& tube, int32_t port, int32_t* errorFlag) {
    if (port < 1 || port > 4)
        return 0;
    // Ports 1 and 3 are valid on every motorized tube, so neither the configuration nor the server
    // is consulted for them.
    if (port == 1 || port == 3)
        return 1;
    // From here the port is 2 or 4. Without "Kolmi2" in the configured description, 2 is valid and
    // 4 is not.
    if (Description(tube).find("Kolmi2") == std::string::npos)
        return port == 2 ? 1 : 0;
    // With "Kolmi2" but no server description to consult, both ports are accepted. Otherwise "/3"
    // in the server's text decides for both.
    if (!Bound(tube, kGetTubDescription))
        return 1;
    char text[kPathLength] = {};
    tube.server->Call<int32_t>(kGetTubDescription, errorFlag, text, kPathLength);
    if (Failed(errorFlag))
        return 0;
    return std::strstr(text, "/3") ? 1 : 0;
}

} // namespace

std::string TubeTypeOf(const std::string& description, bool stereo) {
    for (const TubeTypeRule& rule : kTubeTypes) {
        const size_t at = description.find(rule.substring);
        if (at == std::string::npos)
            continue;
        // A stereo stand turns every recognised tube into a trinocular one, but only after a
        // match: an unknown description still gives an empty type, which makes TubOpn fail.
        if (stereo)
            return "trinocular";
        // "Quellin45 tube" gives "Quellin45". Without a following space, find returns npos, and
        // the oversized length makes substr run to the end of the text.
        return rule.type ? rule.type : description.substr(at, description.find(' ', at) - at);
    }
    return {};
}

} // namespace pelmora::tube

using namespace pelmora;
using namespace pelmora::tube;

void* TubOpn(const char* name, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    // The smart pointer frees the record on each early return below; only release() at the end
    // hands it to the caller, who gives it back to TubClo.
    auto record = std::unique_ptr<TubeRecord>(new (std::nothrow) TubeRecord{});
    if (!record) {
        Fail(errorFlag, kTubeId, kErrorMemory);
        return nullptr;
    }
    TubeRecord& tube = *record;
    tube.head.mode = mode;
    if (!name) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return nullptr;
    }
    if (!ReadServerData(name, kTubeId, tube.head, errorFlag))
        return nullptr;
    char stand[kPathLength] = {};
    GetPelmoraStand(stand, kPathLength);
    // Has to be known before the changer factor and the tube type are worked out, as both depend
    // on it.
    tube.stereo = std::strstr(stand, kStereoSeries) != nullptr;
    tube.autoFuncs = GetNamedInt(tube.head.globalSection, "AutoFuncs", tube.head.dataFile);
    char position[kPathLength] = {};
    const int32_t factorPosition = GetNamedString(tube.head.operationalSection, "ManMagFactorPos", position,
                                                  kPathLength, tube.head.dataFile)
                                       ? std::atoi(position)
                                       : kDefaultFactorPosition;
    // The factor is shared, so opening a tube replaces the value that TubGetMagFactor reports for
    // others too. Without a stored position, 3 is assumed: 1.5 on a stereo stand, otherwise 1.0.
    Shared().magnificationFactor = FactorOf(factorPosition, tube.stereo);
    if (!OpenOpticalPath(&tube, errorFlag))
        return nullptr;
    // The type must be set before OpenServer, which uses it to decide which keys the server must
    // have.
    tube.tubeType = TubeTypeOf(Description(tube), tube.stereo);
    if (tube.tubeType.empty()) {
        Fail(errorFlag, kTubeId, kErrorUnknownTube);
        return nullptr;
    }
    if (tube.autoFuncs && !OpenServer(tube, name, errorFlag))
        return nullptr;
    // A zoom tube's server knows where zoom and beam splitter are: the shared simulation follows it.
    if (tube.server && IsZoomTube(tube)) {
        // These reads are made for their effect on the shared zoom and beam splitter. Their errors
        // go to a local flag, so a failed reading does not fail the open.
        int32_t ignored = 0;
        TubGetZoomPos(&tube, &ignored);
        TubGetBeamSplitterPos(&tube, &ignored);
    }
    ++Process().opens;
    return record.release();
}

void TubClo(void* tube, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!tube)
        return;
    // The server pointer belongs to the record, so it is closed before the record is deleted.
    CloseComponentServer(Tube(tube).server, errorFlag);
    --Process().opens;
    delete &Tube(tube);
}

char* TubGetDescription(void* handle, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    if (!DescriptionFromData(tube.head, kTubeId, buffer, size, errorFlag))
        return nullptr;
    if (!Bound(tube, kGetTubDescription))
        return buffer;
    const size_t length = std::strlen(buffer);
    // Room is needed for the joining space and a terminator. With a text of length 4 and size 10,
    // the space goes to index 4 and the server gets the 5 bytes from index 5 on.
    if (length + 2 > size_t(size)) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return nullptr;
    }
    buffer[length] = ' ';
    buffer[length + 1] = '\0';
    tube.server->Call<int32_t>(kGetTubDescription, errorFlag, buffer + length + 1,
                               int32_t(size_t(size) - length - 1));
    return Failed(errorFlag) ? nullptr : buffer;
}

int32_t TubGetHardwareMode(void* tube, int32_t* errorFlag) {
    Clear(errorFlag);
    return Tube(tube).head.mode;
}

char* TubGetVersion(void* handle, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    if (!tube.server)
        return SimulatedVersion(kTubeId, buffer, size, errorFlag);
    // The version key belongs to the motorized group, so another tube with a server gets error 28
    // and null.
    CallKey(tube, kGetTubVersion, errorFlag, buffer, size);
    return Failed(errorFlag) ? nullptr : buffer;
}

int32_t TubIsOverlayAvailable(void* handle, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    return GetNamedInt(tube.head.globalSection, "OverlayEntry", tube.head.dataFile);
}

int32_t TubExistsAutoFuncs(void* tube, int32_t* errorFlag) {
    Clear(errorFlag);
    return Tube(tube).autoFuncs;
}

double TubGetMagFactor(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Shared().magnificationFactor;
}

int32_t TubSetMagFactor(void* handle, int32_t position, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    if (position < 0 || position > kHighestFactorPosition)
        return -1;
    // The configuration is written first, so that a failed write leaves the shared factor as it
    // was.
    if (!WriteEntry(tube.head.operationalSection, "ManMagFactorPos", std::to_string(position),
                    tube.head.dataFile))
        return -1;
    Shared().magnificationFactor = FactorOf(position, tube.stereo);
    // Positions 0 to 10 are all stored, but only those with a factor of their own are returned.
    // Position 3 gives 3 on a stereo stand and 0 elsewhere; position 7 gives 0 and sets the factor
    // to 1.0.
    if (position == 1 || position == 2 || (position == 3 && tube.stereo))
        return position;
    return 0;
}

int32_t TubSetOpticalPath(void* handle, const char* entry, const char* exit, int32_t store,
                          int32_t* errorFlag) {
    Clear(errorFlag);
    TubeRecord& tube = Tube(handle);
    // The exit's text is checked only when it will be stored, because it then becomes a field in
    // the comma-separated "OpticalPath" entry.
    if (!entry || !exit || (store && !IsFieldText(exit))) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return 0;
    }
    if (std::strcmp(entry, kStandardEntry) != 0) {
        Fail(errorFlag, kTubeId, kErrorImagePath);
        UndefinePath(tube);
        return 0;
    }
    const int32_t found = FindRecord(tube, kExits, exit, errorFlag);
    if (found <= 0) {
        // The earlier entry stays in place; an undefined exit alone already makes
        // TubGetOpticalPath fail.
        tube.pathExit = kUndefined;
        Fail(errorFlag, kTubeId, kErrorImagePath);
        tube.exitMagnification = -1.0;
        return 0;
    }
    tube.pathEntry = entry;
    tube.pathExit = exit;
    std::string magnification;
    // The path is already set at this point, so if the magnification cannot be read, the names
    // stay valid and only the magnification becomes -1.0.
    if (!ReadRecordField(tube, kExits, found, "Magnification", magnification, errorFlag)) {
        tube.exitMagnification = -1.0;
        return 0;
    }
    // At most 19 characters are converted, one less than kMagnificationLength. Text without a
    // leading number yields 0.
    tube.exitMagnification = std::strtod(magnification.substr(0, kMagnificationLength - 1).c_str(), nullptr);
    // The exit's kind only tells whether the changer's factor applies: an unreadable kind is none.
    int32_t ignored = 0;
    std::string exitType, topType;
    ReadRecordField(tube, kExits, found, "TubeExitType", exitType, &ignored);
    ReadRecordField(tube, kExits, found, "TopType", topType, &ignored);
    // Both conditions must hold; an exit whose top type could not be read is not a photo exit.
    tube.photoExit = exitType != "VisualExit" && topType == "PhotoTVModule";
    // The record already holds the new path, so 0 from here means that it is in use but was not
    // stored. The comma is one of the separators ReadOpticalPath splits at.
    if (store && !WriteEntry(tube.head.operationalSection, "OpticalPath", std::string(entry) + "," + exit,
                             tube.head.dataFile))
        return 0;
    return 1;
}

int32_t TubGetOpticalPath(void* handle, char* entry, int32_t entrySize, char* exit, int32_t exitSize,
                          int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    // Both names are copied before the test, so the caller receives them even when the result is
    // 0.
    CopyText(tube.pathEntry, entry, entrySize);
    CopyText(tube.pathExit, exit, exitSize);
    if (tube.pathEntry == kUndefined || tube.pathExit == kUndefined) {
        Fail(errorFlag, kTubeId, kErrorImagePath);
        return 0;
    }
    return 1;
}

double TubGetMag(void* handle, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    const double factor = Shared().magnificationFactor;
    // On a stereo stand the changer acts on every exit, and neither the photo nor the zoom rule
    // below applies.
    if (tube.stereo)
        return factor * tube.exitMagnification;
    double magnification = tube.exitMagnification;
    if (tube.photoExit)
        magnification = factor * tube.exitMagnification;
    else if (tube.tubeType == kMirell && tube.pathExit == "QUELLIN_BACK_EXIT")
        magnification = tube.exitMagnification * 1.25;
    // Zoom is in percent: zoom 150 with magnification 2 gives 150 * 2 * 0.01 = 3. If the zoom
    // cannot be read, TubGetZoomPos returns 0 and sets errorFlag, and the product is 0.
    if (IsZoomTube(tube) && tube.autoFuncs)
        magnification = TubGetZoomPos(handle, errorFlag) * magnification * 0.01;
    return magnification;
}

int32_t TubGetZoomPos(void* handle, int32_t* errorFlag) {
    const TubeRecord* automatic = AutomaticTube(handle, errorFlag);
    if (!automatic) {
        // A tube without automatic functions has no zoom, so the shared value returns to 100,
        // while the caller gets 0 and error 28.
        Shared().zoom = kDefaultZoom;
        return 0;
    }
    const TubeRecord& tube = *automatic;
    if (tube.server) {
        const int32_t zoom = CallKey(tube, kGetZoomPos, errorFlag);
        // Tested before storing, because CallKey's 0 on failure would otherwise overwrite the last
        // good zoom.
        if (Failed(errorFlag))
            return 0;
        Shared().zoom = zoom;
    }
    return Shared().zoom;
}

int32_t TubSetZoomPos(void* handle, int32_t zoom, int32_t* errorFlag) {
    const TubeRecord* automatic = AutomaticTube(handle, errorFlag);
    if (!automatic || (automatic->server && !Bound(*automatic, kSetZoomPos))) {
        Shared().zoom = kDefaultZoom;
        // AutomaticTube has already reported the null case; this line covers a server that has no
        // key for setting the zoom.
        if (automatic)
            Fail(errorFlag, kTubeId, kErrorNotImplemented);
        return 0;
    }
    const TubeRecord& tube = *automatic;
    if (tube.server) {
        CallKey(tube, kSetZoomPos, errorFlag, zoom);
        if (Failed(errorFlag))
            return 0;
    }
    Shared().zoom = zoom;
    return zoom;
}

int32_t TubStartZoom(void* handle, int32_t direction, int32_t* errorFlag) {
    const TubeRecord* automatic = AutomaticTube(handle, errorFlag);
    if (!automatic)
        return 0;
    const TubeRecord& tube = *automatic;
    // A simulated tube reports success before the direction is looked at, and its zoom value stays
    // as it is.
    if (!tube.server)
        return 1;
    // Another direction gives 0 with errorFlag still clear.
    if (direction != 0 && direction != 1)
        return 0;
    CallKey(tube, direction == 0 ? kStartZoom0 : kStartZoom1, errorFlag);
    return Failed(errorFlag) ? 0 : 1;
}

int32_t TubStopZoom(void* handle, int32_t* errorFlag) {
    const TubeRecord* automatic = AutomaticTube(handle, errorFlag);
    if (!automatic)
        return 0;
    const TubeRecord& tube = *automatic;
    if (!tube.server)
        return 1;
    CallKey(tube, kStopZoom, errorFlag);
    return Failed(errorFlag) ? 0 : 1;
}

int32_t TubGetBeamSplitterPos(void* handle, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    if (!tube.server)
        return Shared().beamSplitter;
    if (!IsZoomTube(tube)) {
        Fail(errorFlag, kTubeId, kErrorNotImplemented);
        return Shared().beamSplitter;
    }
    const int32_t position = CallKey(tube, kGetPos3Tp, errorFlag);
    // A failed reading leaves the shared position untouched, and the last known one is returned;
    // errorFlag shows that it is not fresh.
    if (!Failed(errorFlag))
        Shared().beamSplitter = position;
    return Shared().beamSplitter;
}

int32_t TubSetBeamSplitterPos(void* handle, int32_t position, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    if (position < 0 || position > kHighestBeamSplitter) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return 0;
    }
    // Without automatic functions or a server nothing is moved: the present position comes back,
    // with no error.
    if (!tube.autoFuncs || !tube.server)
        return Shared().beamSplitter;
    if (!IsZoomTube(tube)) {
        Fail(errorFlag, kTubeId, kErrorNotImplemented);
        return Shared().beamSplitter;
    }
    CallKey(tube, kSetPos3Tp, errorFlag, position);
    if (Failed(errorFlag))
        return Shared().beamSplitter;
    Shared().beamSplitter = position;
    return position;
}

int32_t TubGetPrismPos(void* handle, int32_t prism, int32_t* errorFlag) {
    const TubeRecord* automatic = AutomaticTube(handle, errorFlag);
    if (!automatic)
        return 0;
    const TubeRecord& tube = *automatic;
    int32_t highest = 0;
    // Tube types without prisms give 0 and no error; a prism number the type does not have is an
    // error.
    if (!PrismRange(tube, prism, highest))
        return 0;
    if (highest == 0) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return 0;
    }
    if (tube.server)
        return CallKey(tube, prism == 1 ? kGetPosPrism1 : kGetPosPrism2, errorFlag);
    // The index stays in bounds, because a highest position above 0 is only ever given for prism 1
    // or 2.
    return Process().prism[prism - 1];
}

int32_t TubSetPrismPos(void* handle, int32_t prism, int32_t position, int32_t* errorFlag) {
    const TubeRecord* automatic = AutomaticTube(handle, errorFlag);
    if (!automatic)
        return 0;
    const TubeRecord& tube = *automatic;
    int32_t highest = 0;
    if (!PrismRange(tube, prism, highest))
        return 0;
    // This also refuses a prism the tube does not have: its highest position is 0, so no position
    // can pass.
    if (position < 1 || position > highest) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return 0;
    }
    if (!tube.server) {
        Process().prism[prism - 1] = position;
        return position;
    }
    const int32_t result = CallKey(tube, prism == 1 ? kSetPosPrism1 : kSetPosPrism2, errorFlag, position);
    return tube.tubeType == kDorvis ? prism : result;
}

int32_t TubIsValidPortNo(void* handle, int32_t prism, int32_t port, int32_t* errorFlag) {
    const TubeRecord* automatic = AutomaticTube(handle, errorFlag);
    if (!automatic)
        return 0;
    const TubeRecord& tube = *automatic;
    const bool twoPorts = port >= 1 && port <= 2;
    if (prism == 2 && tube.tubeType == kDorvis)
        return twoPorts ? 1 : 0;
    // These tubes are known to have no second prism, so the answer is a plain 0; the error at the
    // end is for other prism numbers and for tube types without prisms.
    if (prism == 2 && (tube.tubeType == kTavrin || IsMotorised(tube)))
        return 0;
    if (prism == 1 && (tube.tubeType == kTavrin || tube.tubeType == kDorvis))
        return twoPorts ? 1 : 0;
    if (prism == 1 && IsMotorised(tube))
        return MotorisedPortValid(tube, port, errorFlag);
    Fail(errorFlag, kTubeId, kErrorInvalidParameter);
    return 0;
}

int32_t TubSetSensorMode(void* handle, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    // The sensor depends on the tube type alone; automatic functions are not required, although
    // without them no server is opened and the mode is kept for this process.
    if (!IsMotorised(tube)) {
        Fail(errorFlag, kTubeId, kErrorNotImplemented);
        return 0;
    }
    if (mode != 0 && mode != 1) {
        Fail(errorFlag, kTubeId, kErrorInvalidParameter);
        return 0;
    }
    if (!tube.server) {
        Process().sensorMode = mode;
        return 1;
    }
    CallKey(tube, kSetTubSensor, errorFlag, mode);
    return Failed(errorFlag) ? 0 : 1;
}

int32_t TubGetSensorMode(void* handle, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeRecord& tube = Tube(handle);
    if (!IsMotorised(tube)) {
        Fail(errorFlag, kTubeId, kErrorNotImplemented);
        return 0;
    }
    // A server failure also gives 0, the same as mode 0, so errorFlag has to be read with the
    // result.
    return tube.server ? CallKey(tube, kGetTubSensor, errorFlag) : Process().sensorMode;
}
