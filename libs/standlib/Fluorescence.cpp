// The fluorescence module (component 8, slot "Fluomod"): a changer of filter cubes and a shutter. The
// configuration names the cube in each position and keeps lists of known cubes with their optical
// data; newer stands keep short cube names and types in the hardware (extended names), which the
// module then takes instead of the lists.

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

enum FluorescenceKey : size_t {
    kOpen,
    kClose,
    kGetPosition,
    kSetPosition,
    kGetShutter,
    kSetShutter,
    kGetError,
    kGetChanges,
    kGetCubeName,
    kSetCubeName,
    kExtendedNames,
    kGetExtendedName,
    kSetExtendedName,
    kGetDescription,
    kGetVersion,
    kSetManualControl,
    kGetManualControl,
    kGetState,
    kGetNameCount,
    kGetAllExtendedNames,
    kGetShutterMode,
    kKeyCount,
};

constexpr const char* kKeyNames[kKeyCount] = {
    "Open",
    "Close",
    "GetFbPos",
    "SetFbPos",
    "GetShutterPos",
    "SetShutterPos",
    "GetFloError",
    "GetFloChng",
    "GetFiltercubeName",
    "SetFiltercubeName",
    "AdvVarnokFilterNameHandling",
    "GetVarnokFilterNameAndType",
    "SetVarnokFilterNameAndType",
    "GetFloDescription",
    "GetFloVersion",
    "SetFloManualControl",
    "GetFloManualControl",
    "GetFloState",
    "GetFloMaxFilterNo",
    "GetFloAllVarnokFilerNamesAndType",
    "GetFloShutterMode",
};

constexpr int32_t kNameTableSize = 40;
constexpr int32_t kShortNameLength = 3;
constexpr int32_t kDefaultPositions = 4;
constexpr int32_t kDescriptionLength = 25;
constexpr int32_t kDescriptionBuffer = 128;
constexpr int32_t kListBuffer = 261;
constexpr int32_t kDataListBuffer = 521;
constexpr int32_t kPredefinedNameBuffer = 20;
constexpr int32_t kCubeNameBuffer = 32;

enum Place : int32_t { kConfiguration = 1, kHardware = 2 };

// Stand kinds, from the module's description; 4 to 6 are the new-generation stands.
constexpr struct {
    const char* model;
    int32_t kind;
} kStandKinds[] = {{"TovaroGavrix2", 4}, {"TovaroBostra2", 6}, {"TovaroGavrix", 1}, {"TovaroJastrovel", 2},
                   {"TovaroBostra", 3},  {"TovaroKolmi2", 5},  {"TovaroMarsk", 7},  {"TovaroNuvelo", 8}};

bool IsNewGeneration(int32_t kind) {
    return kind >= 4 && kind <= 6;
}

// Which keys a stand kind binds: kind 2 none from the extended names on, kinds 1 and 3 only the three
// extended-name keys of them, the others all.
bool BindsKey(int32_t kind, size_t key) {
    if (key < kExtendedNames)
        return true;
    if (kind == 2)
        return false;
    if (kind == 1 || kind == 3)
        return key <= kSetExtendedName;
    return true;
}

bool RequiresKey(int32_t kind, size_t key) {
    if (key <= kSetExtendedName)
        return true;
    return IsNewGeneration(kind) && (key == kGetNameCount || key == kGetAllExtendedNames);
}

// The cube lists: their entry prefix and count key (none for the extended names).
struct CubeList {
    int32_t kind;
    const char* prefix;
    const char* countKey;
};
constexpr CubeList kLists[] = {
    {1, "FbNf", "FbNfNo"}, {2, "FbPd", "FbPdNo"}, {3, "FbUd", "FbUdNo"}, {5, "FbAd", nullptr}};
constexpr int32_t kAllConfiguredLists = 4;
constexpr int32_t kExtendedList = 5;

const CubeList* ListOf(int32_t kind) {
    for (const CubeList& list : kLists)
        if (list.kind == kind)
            return &list;
    return nullptr;
}

// The data fields of a cube entry, from field 2.
constexpr const char* kDataFields[] = {"AliasName",        "OrderName",         "DazzleProtection",
                                       "ExcitationRange",  "ExcitationFilters", "DichromaticMirror",
                                       "SuppressionFilter"};

int32_t DataField(const char* name) {
    for (size_t i = 0; name && i < std::size(kDataFields); ++i)
        if (std::strcmp(kDataFields[i], name) == 0)
            return int32_t(i) + 2;
    return 0;
}

struct FluorescenceRecord {
    ComponentHead head;
    std::unique_ptr<PhysicalServer> server;
};

// What this process keeps, rewritten by every open.
struct ProcessModule {
    int32_t standKind = 1;
    int32_t nameCount = kNameTableSize;
    std::array<std::array<char, kShortNameLength + 1>, kNameTableSize> names{};
    std::array<int32_t, kNameTableSize> types{};
    int32_t opens = 0;
};

ProcessModule& Process() {
    static ProcessModule module;
    return module;
}

SimulatedFluorescence& Shared() {
    return Simulation().fluorescence;
}

FluorescenceRecord* Record(void* module) {
    return static_cast<FluorescenceRecord*>(module);
}

// The server's function of the key, when the stand kind binds it and the server has it.
const PhysicalServer* Bound(void* module, size_t key) {
    const PhysicalServer* server = Record(module)->server.get();
    return server && BindsKey(Process().standKind, key) && server->Has(key) ? server : nullptr;
}

const PhysicalServer* Server(void* module) {
    return Record(module)->server.get();
}

bool ExtendedNames() {
    return Shared().extendedNames != 0;
}

bool ValidPosition(int32_t position) {
    return position >= 1 && position <= Shared().positions;
}

// A text for a comma-separated configuration entry: a comma would shift every later field and a line
// break would add lines, so such texts are refused.
bool FieldSafe(const char* text) {
    return text && !std::strpbrk(text, ",\r\n");
}

std::string EntryKey(const char* prefix, int32_t number) {
    return prefix + std::to_string(number);
}

bool ReadField(const FluorescenceRecord& record, const std::string& key, int32_t field, char* buffer,
               int32_t size, int32_t* errorFlag) {
    return GetNamedData(record.head.operationalSection, key.c_str(), field, buffer, size,
                        record.head.dataFile, kFluorescenceId, errorFlag, &LastError()) != 0;
}

bool WriteField(const FluorescenceRecord& record, const std::string& key, int32_t field, const char* text,
                int32_t* errorFlag) {
    return RplNamedData(record.head.operationalSection, key.c_str(), field, text, record.head.dataFile,
                        kFluorescenceId, errorFlag, &LastError()) != 0;
}

std::string PositionKey(int32_t position) {
    return EntryKey("Pos", position);
}

// Appends the name and its comma; false with error 4 when the text would outgrow the buffer.
bool Append(std::string& text, const std::string& name, int32_t size, char* buffer, int32_t* errorFlag) {
    if (int32_t(text.size() + name.size() + 1) > size - 1) {
        Fail(errorFlag, kFluorescenceId, kErrorBufferTooSmall);
        return false;
    }
    text += name + ",";
    CopyText(text, buffer, size);
    return true;
}

// The names of one configured list appended; false on a failure that ends the listing. A missing entry
// contributes an empty name and leaves the flag set.
bool AppendConfiguredList(const FluorescenceRecord& record, const CubeList& list, std::string& text,
                          int32_t& count, char* buffer, int32_t size, int32_t* errorFlag) {
    const int32_t entries = GetNamedInt(record.head.operationalSection, list.countKey, record.head.dataFile);
    if (entries <= 0) {
        CopyText("", buffer, size);
        Fail(errorFlag, kFluorescenceId, kErrorMissingEntry, "FbNo", record.head.operationalSection,
             record.head.dataFile);
        return false;
    }
    for (int32_t i = 1; i <= entries; ++i) {
        char name[kListBuffer] = {};
        int32_t missing = 0;
        ReadField(record, EntryKey(list.prefix, i), 1, name, kListBuffer, &missing);
        if (missing && errorFlag)
            *errorFlag = 1;
        if (!Append(text, name, size, buffer, errorFlag))
            return false;
        ++count;
    }
    return true;
}

// The list as comma-separated words; the names joined the same way FloGetAllVarnokNames gives them.
bool FetchList(void* module, int32_t kind, int32_t size, std::string& list, int32_t* errorFlag) {
    std::vector<char> buffer(size_t(size), '\0');
    if (FloGetAllVarnokNames(module, buffer.data(), size, kind, errorFlag) < 0)
        return false;
    list = buffer.data();
    return true;
}

// The 1-based place of the cube among the list's comma-separated words; 0 when no word equals it.
int32_t PlaceIn(const std::string& list, const char* cube) {
    int32_t place = 1;
    for (size_t begin = 0; begin < list.size(); ++place) {
        const size_t end = list.find(',', begin);
        const std::string word =
            list.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (word == cube)
            return place;
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return 0;
}

bool Contains(const std::string& list, const char* cube) {
    return cube && list.find(cube) != std::string::npos;
}

int32_t StandKindOf(const char* description) {
    for (const auto& entry : kStandKinds)
        if (std::strstr(description, entry.model))
            return entry.kind;
    return 0;
}

// The extended names at open; false when the hardware or the simulated configuration cannot give them.
bool LoadExtendedNames(void* module, int32_t* errorFlag) {
    ProcessModule& process = Process();
    const int32_t kind = process.standKind;
    if (const PhysicalServer* server = Server(module)) {
        if (kind == 1)
            Shared().extendedNames = server->Call<int32_t>(kExtendedNames, errorFlag);
        else if (kind == 3)
            Shared().extendedNames = 1;
        else if (!IsNewGeneration(kind))
            Shared().extendedNames = 0;
        if (!IsNewGeneration(kind))
            return true;
        Shared().extendedNames = 1;
        const int32_t count = server->Call<int32_t>(kGetNameCount, errorFlag);
        if (Failed(errorFlag))
            return false;
        process.nameCount = std::min(count, kNameTableSize);
        server->Call<int32_t>(kGetAllExtendedNames, errorFlag, process.nameCount,
                              process.names.data()->data(), process.types.data());
        return !Failed(errorFlag);
    }
    if (kind == 3)
        Shared().extendedNames = 1;
    else if (kind != 6 && !IsNewGeneration(kind))
        Shared().extendedNames = 0;
    if (kind != 4 && kind != 5)
        return true;
    Shared().extendedNames = 1;
    process.nameCount = kNameTableSize;
    for (int32_t position = 1; position <= kNameTableSize; ++position) {
        auto& name = process.names[size_t(position - 1)];
        if (!FloGetVarnokFilterNameAndType(module, position, name.data(), int32_t(name.size()),
                                           &process.types[size_t(position - 1)], errorFlag))
            return false;
    }
    return true;
}

} // namespace
} // namespace pelmora

using namespace pelmora;

void* FloOpn(const char* name, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!name) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return nullptr;
    }
    auto record = std::unique_ptr<FluorescenceRecord>(new (std::nothrow) FluorescenceRecord{});
    if (!record) {
        Fail(errorFlag, kFluorescenceId, kErrorMemory);
        return nullptr;
    }
    record->head.mode = mode;
    if (!ReadServerData(name, kFluorescenceId, record->head, errorFlag))
        return nullptr;
    char description[kDescriptionBuffer] = {};
    if (!DescriptionFromData(record->head, kFluorescenceId, description, kDescriptionBuffer, errorFlag))
        return nullptr;
    if (const int32_t kind = StandKindOf(description))
        Process().standKind = kind;
    char positions[kDescriptionBuffer] = {};
    Shared().positions = GetNamedString(record->head.globalSection, "PosNo", positions, kDescriptionBuffer,
                                        record->head.dataFile)
                             ? std::atoi(positions)
                             : kDefaultPositions;
    std::string path;
    if (!ReadServerNames(name, kFluorescenceId, path, errorFlag))
        return nullptr;
    if (mode == 1 && !path.empty()) {
        const int32_t kind = Process().standKind;
        std::vector<ServerKey> keys;
        for (size_t key = 0; key < kKeyCount; ++key)
            keys.push_back({kKeyNames[key], BindsKey(kind, key) && RequiresKey(kind, key)});
        record->server = PhysicalServer::Open(name, path, ApiFile(name), keys, kFluorescenceId, errorFlag);
        if (!record->server)
            return nullptr;
    }
    if (!LoadExtendedNames(record.get(), errorFlag)) {
        CloseFailedServer(record->server);
        return nullptr;
    }
    ++Process().opens;
    return record.release();
}

void FloClo(void* module, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!module)
        return;
    CloseComponentServer(Record(module)->server, errorFlag);
    --Process().opens;
    delete Record(module);
}

char* FloGetDescription(void* module, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (const PhysicalServer* server = Bound(module, kGetDescription)) {
        server->Call<int32_t>(kGetDescription, errorFlag, buffer, size);
        return Failed(errorFlag) ? nullptr : buffer;
    }
    return DescriptionFromData(Record(module)->head, kFluorescenceId, buffer, size, errorFlag);
}

int32_t FloGetHardwareMode(void* module, int32_t* errorFlag) {
    return ZdrGetHardwareMode(module, errorFlag);
}

int32_t FloGetMaxFiltercubes(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Shared().positions;
}

int32_t FloGetPos(void* module, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(module))
        return Shared().position;
    const int32_t position = Server(module)->Call<int32_t>(kGetPosition, errorFlag);
    return Shared().position = position;
}

int32_t FloSetPos(void* module, int32_t position, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!ValidPosition(position)) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return -1;
    }
    if (Server(module) && Server(module)->Call<int32_t>(kSetPosition, errorFlag, position) < 0)
        return -1;
    Shared().position = position;
    Shared().positionChange = 2;
    return position;
}

int32_t FloGetShutterPos(void* module, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(module))
        return Shared().shutter;
    const int32_t shutter = Server(module)->Call<int32_t>(kGetShutter, errorFlag);
    return Shared().shutter = shutter;
}

int32_t FloSetShutterPos(void* module, int32_t position, int32_t* errorFlag) {
    Clear(errorFlag);
    const bool newGeneration = IsNewGeneration(Process().standKind);
    const bool accepted = position == 1 || position == 2 ||
                          ((position == 3 || position == 4) && (Shared().positions == 8 || newGeneration)) ||
                          ((position == 5 || position == 6) && newGeneration);
    if (!accepted) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return -1;
    }
    if (Server(module) && Server(module)->Call<int32_t>(kSetShutter, errorFlag, position) < 0)
        return -1;
    Shared().shutter = position;
    Shared().shutterChange = 2;
    return position;
}

int32_t FloGetShutterMode(void* module, int32_t* word1, int32_t* word2, int32_t* word3, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!IsNewGeneration(Process().standKind)) {
        Fail(errorFlag, kFluorescenceId, kErrorNotImplemented);
        return 0;
    }
    if (!Server(module)) {
        int32_t* words[] = {word1, word2, word3};
        for (size_t i = 0; i < 3; ++i)
            if (words[i])
                *words[i] = int32_t(2 * (i + 1));
        return Shared().shutter;
    }
    const PhysicalServer* server = Bound(module, kGetShutterMode);
    if (!server) {
        Fail(errorFlag, kFluorescenceId, kErrorNotImplemented);
        return 0;
    }
    return Shared().shutter = server->Call<int32_t>(kGetShutterMode, errorFlag, word1, word2, word3);
}

int32_t FloGetAllVarnokNames(void* module, char* buffer, int32_t size, int32_t kind, int32_t* errorFlag) {
    Clear(errorFlag);
    const FluorescenceRecord& record = *Record(module);
    CopyText("", buffer, size);
    std::string text;
    int32_t count = 0;
    if (!ExtendedNames()) {
        if (kind < 1 || kind > kAllConfiguredLists) {
            Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
            return -1;
        }
        for (const CubeList& list : kLists) {
            if (!list.countKey || (kind != kAllConfiguredLists && list.kind != kind))
                continue;
            if (!AppendConfiguredList(record, list, text, count, buffer, size, errorFlag))
                return -1;
        }
        return count;
    }
    if (kind != kExtendedList) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return -1;
    }
    const ProcessModule& process = Process();
    for (int32_t position = 1; position <= process.nameCount; ++position) {
        std::array<char, kShortNameLength + 1> name = process.names[size_t(position - 1)];
        if (!IsNewGeneration(process.standKind)) {
            int32_t type = 0;
            if (!FloGetVarnokFilterNameAndType(module, position, name.data(), int32_t(name.size()), &type,
                                               errorFlag))
                return -1;
        }
        if (!Append(text, name.data(), size, buffer, errorFlag))
            return -1;
        ++count;
    }
    return count;
}

int32_t FloSetUserDefinedData(void* module, const char* cube, const char* field, const char* value,
                              int32_t* errorFlag) {
    Clear(errorFlag);
    const int32_t number = DataField(field);
    if (number == 0 || !cube || !FieldSafe(value)) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return 0;
    }
    const bool extended = ExtendedNames();
    std::string list;
    if (!FetchList(module, extended ? kExtendedList : 3, kDataListBuffer, list, errorFlag))
        return 0;
    const int32_t place = Contains(list, cube) ? PlaceIn(list, cube) : 0;
    if (place == 0) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return 0;
    }
    WriteField(*Record(module), EntryKey(extended ? "FbAd" : "FbUd", place), number, value, errorFlag);
    return Failed(errorFlag) ? 0 : 1;
}

int32_t FloGetData(void* module, const char* cube, const char* field, char* buffer, int32_t size,
                   int32_t* errorFlag) {
    Clear(errorFlag);
    const FluorescenceRecord& record = *Record(module);
    const int32_t number = DataField(field);
    if (number == 0 || !cube || !buffer || size <= 0) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return -1;
    }
    const CubeList* chosen = nullptr;
    std::string list;
    if (!ExtendedNames()) {
        for (int32_t kind = 1; kind <= 3 && !chosen; ++kind) {
            if (!FetchList(module, kind, kListBuffer, list, errorFlag))
                return -1;
            if (Contains(list, cube))
                chosen = ListOf(kind);
        }
    } else {
        const CubeList& predefined = *ListOf(2);
        const int32_t entries =
            GetNamedInt(record.head.operationalSection, predefined.countKey, record.head.dataFile);
        if (entries <= 0) {
            Fail(errorFlag, kFluorescenceId, kErrorMissingEntry, predefined.countKey,
                 record.head.operationalSection, record.head.dataFile);
            return -1;
        }
        for (int32_t i = 1; i <= entries; ++i) {
            char name[kPredefinedNameBuffer] = {};
            int32_t ignored = 0;
            ReadField(record, EntryKey(predefined.prefix, i), 1, name, kPredefinedNameBuffer, &ignored);
            list += std::string(name) + ",";
            if (list.size() > kListBuffer - 1) {
                Fail(errorFlag, kFluorescenceId, kErrorBufferTooSmall);
                return -1;
            }
        }
        chosen = &predefined;
        if (!Contains(list, cube)) {
            if (!FetchList(module, kExtendedList, kListBuffer, list, errorFlag))
                return -1;
            chosen = ListOf(kExtendedList);
        }
    }
    const int32_t place = chosen ? PlaceIn(list, cube) : 0;
    if (place == 0) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return -1;
    }
    const std::string key = EntryKey(chosen->prefix, place);
    if (!ReadField(record, key, number, buffer, size, errorFlag))
        return -1;
    char name[kCubeNameBuffer] = {};
    if (!ReadField(record, key, 1, name, kCubeNameBuffer, errorFlag) || std::strcmp(name, cube) != 0) {
        CopyText("", buffer, size);
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return -1;
    }
    return int32_t(std::strlen(buffer));
}

int32_t FloSetPosName(void* module, int32_t target, int32_t position, const char* cube, int32_t* errorFlag) {
    Clear(errorFlag);
    if ((target != kConfiguration && target != kHardware) || !ValidPosition(position) || !FieldSafe(cube)) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return -1;
    }
    std::string list;
    if (!FetchList(module, ExtendedNames() ? kExtendedList : kAllConfiguredLists, kListBuffer, list,
                   errorFlag))
        return -1;
    if (!Contains(list, cube)) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return -2;
    }
    if (target == kHardware && Server(module)) {
        Server(module)->Call<int32_t>(kSetCubeName, errorFlag, position, cube);
    } else if (WriteField(*Record(module), PositionKey(position), 1, cube, errorFlag)) {
        Simulation().stand.setupChanges = 2;
    }
    return Failed(errorFlag) ? -1 : 1;
}

int32_t FloGetPosName(void* module, int32_t source, int32_t position, char* buffer, int32_t size,
                      int32_t* errorFlag) {
    Clear(errorFlag);
    if (buffer && size > 0)
        std::memset(buffer, 0, size_t(size));
    if ((source != kConfiguration && source != kHardware) || !buffer || size <= 0) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return 0;
    }
    if (!ValidPosition(position))
        return 0;
    if (source == kHardware && Server(module))
        Server(module)->Call<int32_t>(kGetCubeName, errorFlag, position, buffer, size);
    else
        ReadField(*Record(module), PositionKey(position), 1, buffer, size, errorFlag);
    if (Failed(errorFlag))
        return 0;
    buffer[size - 1] = '\0';
    return 1;
}

int32_t FloSetPosDescription(void* module, int32_t position, const char* text, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!ValidPosition(position))
        return -1;
    if (!FieldSafe(text)) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return -1;
    }
    const std::string kept = std::string(text).substr(0, kDescriptionLength);
    WriteField(*Record(module), PositionKey(position), 2, kept.c_str(), errorFlag);
    return 1;
}

int32_t FloGetPosDescription(void* module, int32_t position, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!ValidPosition(position))
        return 0;
    ReadField(*Record(module), PositionKey(position), 2, buffer, size, errorFlag);
    return 1;
}

int32_t FloGetHrdwError(void* module, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(module) ? Server(module)->HardwareError(kGetError, errorFlag) : 0;
}

int32_t FloGetChg(void* module, int32_t* position, int32_t* shutter, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(module))
        return Server(module)->Call<int32_t>(kGetChanges, errorFlag, position, shutter);
    const int32_t positionChange = Shared().positionChange.exchange(0);
    const int32_t shutterChange = Shared().shutterChange.exchange(0);
    if (position)
        *position = positionChange;
    if (shutter)
        *shutter = shutterChange;
    return 1;
}

int32_t FloAdvancedVarnokFilterNameHandling(void*, int32_t*) {
    return Shared().extendedNames;
}

int32_t FloGetVarnokFilterNameAndType(void* module, int32_t position, char* name, int32_t size, int32_t* type,
                                      int32_t* errorFlag) {
    Clear(errorFlag);
    if (!ExtendedNames()) {
        Fail(errorFlag, kFluorescenceId, kErrorNotImplemented);
        return 0;
    }
    if (position < 1 || position > Process().nameCount || !name || size < kShortNameLength + 1) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return 0;
    }
    if (const PhysicalServer* server = Bound(module, kGetExtendedName)) {
        server->Call<int32_t>(kGetExtendedName, errorFlag, position, name, size, type);
    } else {
        ReadField(*Record(module), EntryKey("FbAd", position), 1, name, size, errorFlag);
        name[size - 1] = '\0';
    }
    return Failed(errorFlag) ? 0 : 1;
}

int32_t FloSetVarnokFilterNameAndType(void* module, int32_t position, const char* name, int32_t type,
                                      int32_t* errorFlag) {
    Clear(errorFlag);
    if (!ExtendedNames()) {
        Fail(errorFlag, kFluorescenceId, kErrorNotImplemented);
        return 0;
    }
    ProcessModule& process = Process();
    if (position < 1 || position > process.nameCount || type < 0 || type > 1 || !FieldSafe(name) ||
        std::strlen(name) > size_t(kShortNameLength)) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return 0;
    }
    if (const PhysicalServer* server = Bound(module, kSetExtendedName)) {
        server->Call<int32_t>(kSetExtendedName, errorFlag, position, name, type);
        if (Failed(errorFlag))
            return 0;
        if (IsNewGeneration(process.standKind)) {
            CopyText(name, process.names[size_t(position - 1)].data(), kShortNameLength + 1);
            process.types[size_t(position - 1)] = type;
        }
    }
    const FluorescenceRecord& record = *Record(module);
    const std::string key = EntryKey("FbAd", position);
    if (WriteField(record, key, 1, name, errorFlag))
        WriteField(record, key, 4, type == 1 ? "1" : "0", errorFlag);
    return Failed(errorFlag) ? 0 : 1;
}

char* FloGetVersion(void* module, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(module))
        return SimulatedVersion(kFluorescenceId, buffer, size, errorFlag);
    const PhysicalServer* server = Bound(module, kGetVersion);
    if (!server) {
        Fail(errorFlag, kFluorescenceId, kErrorNotImplemented);
        return nullptr;
    }
    server->Call<int32_t>(kGetVersion, errorFlag, buffer, size);
    return Failed(errorFlag) ? nullptr : buffer;
}

int32_t FloSetManualControl(void* module, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    if (value != 0 && value != 1) {
        Fail(errorFlag, kFluorescenceId, kErrorInvalidParameter);
        return -1;
    }
    if (!Server(module))
        return 0;
    const PhysicalServer* server = Bound(module, kSetManualControl);
    if (!server) {
        Fail(errorFlag, kFluorescenceId, kErrorNotImplemented);
        return -1;
    }
    return server->Call<int32_t>(kSetManualControl, errorFlag, value);
}

int32_t FloGetManualControl(void* module, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(module))
        return 0;
    const PhysicalServer* server = Bound(module, kGetManualControl);
    if (!server) {
        Fail(errorFlag, kFluorescenceId, kErrorNotImplemented);
        return -1;
    }
    return server->Call<int32_t>(kGetManualControl, errorFlag);
}

int32_t FloGetState(void* module, int32_t* word1, char* text, int32_t size, int32_t* word2,
                    int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(module)) {
        const PhysicalServer* server = Bound(module, kGetState);
        if (!server) {
            Fail(errorFlag, kFluorescenceId, kErrorNotImplemented);
            return 0;
        }
        return server->Call<int32_t>(kGetState, errorFlag, word1, text, size, word2);
    }
    constexpr const char kSimulatedState[] = "SMT";
    if (!text || size < int32_t(sizeof kSimulatedState)) {
        Fail(errorFlag, kFluorescenceId, kErrorBufferTooSmall);
        return 0;
    }
    std::memcpy(text, kSimulatedState, sizeof kSimulatedState);
    if (word1)
        *word1 = 1;
    if (word2)
        *word2 = 1;
    return 1;
}
