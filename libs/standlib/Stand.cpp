// The stand: its table of twelve component slots, opened from the configuration, and its image paths.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/StandRecord.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pelmora {
namespace {

using OpenFunction = void* (*)(const char*, int32_t, int32_t*);
using CloseFunction = void (*)(void*, int32_t*);
// The factor a component puts into an image path's magnification; the lens data of the path's earlier
// lens place, null when it has none.
using MagnificationFunction = double (*)(void* handle, void* lens, int32_t* errorFlag);

// A slot's family: its component id, its open and close functions, null while it is not built, and its
// share of the magnification, null when it has none.
struct Family {
    int32_t componentId;
    OpenFunction open;
    CloseFunction close;
    MagnificationFunction magnification = nullptr;
};

struct SlotKind {
    const char* name;
    Family family;
};

// The turret's share: the magnification the lens data gives its current objective; nothing without a
// lens place before it.
double TurretMagnification(void* turret, void* lens, int32_t* errorFlag) {
    if (!lens)
        return 1.0;
    char objective[kPathLength] = {};
    if (!TurGetLens(turret, objective, errorFlag))
        return -1.0;
    char magnification[kPathLength] = {};
    if (!LenGetData(lens, objective, "Magnification", magnification, kPathLength, errorFlag))
        return -1.0;
    return std::atof(magnification);
}

constexpr std::array<SlotKind, 12> kSlots = {{
    {"Lamp1", {kLampId, LmpOpn, LmpClo}},
    {"Lamp2", {kLampId, LmpOpn, LmpClo}},
    {"Focus", {kFocusId, ZdrOpn, ZdrClo}},
    {"Turret", {kTurretId, TurOpn, TurClo, TurretMagnification}},
    {"Lens", {kLensId, LenOpn, LenClo}},
    {"Stage", {kStageId, StgOpn, StgClo}},
    {"Tube", {kTubeId, nullptr, nullptr}},
    {"Tubeoptic", {kTubeOpticsId, nullptr, nullptr}},
    {"Fluomod", {kFluorescenceId, FloOpn, FloClo}},
    {"Trdiamod", {kTransmittedLightId, TrdOpn, TrdClo}},
    {"Photo", {kPhotoId, PhoOpn, PhoClo}},
    {"ICTurret", {kIcTurretId, IctOpn, IctClo}},
}};

constexpr size_t kTurretSlot = 3;
constexpr int32_t kTurretNameLength = 50;
constexpr int32_t kNotConfigured = -1;
constexpr int32_t kEmptyPlace = -1;
constexpr const char* kPathSeparators = " \n\r";

// The stand server's keys; the download connection opens and closes it under other names.
constexpr std::array<ServerKey, 16> StandKeys(const char* open, const char* close) {
    return {{
        {open, true},
        {close, true},
        {"SetManualControl", true},
        {"SetAckMode", true},
        {"GetAckMode", true},
        {"ByPass", true},
        {"SetTimeout", true},
        {"GetTimeout", true},
        {"SetStandSettings", true},
        {"GetStandSettings", true},
        {"GetStandEpromVersion", true},
        {"GetSetupChanges", true},
        {"GetStandDescription", false},
        {"GetStandManualControl", false},
        {"InitializeStand", false},
        {"BreakStand", false},
    }};
}
constexpr auto kStandKeys = StandKeys("Open", "Close");
constexpr auto kDownloadKeys = StandKeys("OpenDownload", "CloseDownload");

StandRecord* Stand(void* stand) {
    return static_cast<StandRecord*>(stand);
}

int SlotOf(const char* name) {
    for (size_t i = 0; name && i < kSlots.size(); ++i)
        if (std::strcmp(kSlots[i].name, name) == 0)
            return int(i);
    return -1;
}

std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    std::string copy(text);
    char* rest = nullptr;
    for (char* word = strtok_r(copy.data(), kPathSeparators, &rest); word;
         word = strtok_r(nullptr, kPathSeparators, &rest))
        words.emplace_back(word);
    return words;
}

// Closes every open component and then the stand server, keeping the first error; the flag stays set
// when one failed.
void CloseAll(StandRecord& stand, int32_t* errorFlag) {
    stand.hub.reset();
    StandErrorRecord first{};
    bool failed = false;
    const auto keepFirst = [&](int32_t flag) {
        if (flag && !failed) {
            failed = true;
            first = LastError();
        }
    };
    for (size_t i = 0; i < kSlots.size(); ++i) {
        ComponentSlot& slot = stand.slots[i];
        if (!slot.handle)
            continue;
        int32_t flag = 0;
        kSlots[i].family.close(slot.handle, &flag);
        slot.handle = nullptr;
        keepFirst(flag);
    }
    if (stand.server) {
        int32_t flag = 0;
        stand.server->Call<int32_t>(kStandClose, &flag);
        stand.server.reset();
        keepFirst(flag);
    }
    if (failed) {
        LastError() = first;
        if (errorFlag)
            *errorFlag = 1;
    }
}

// Ends a failed open: the components close without touching the error that made it fail.
void* Abandon(StandRecord* stand) {
    const StandErrorRecord cause = LastError();
    int32_t ignored = 0;
    CloseAll(*stand, &ignored);
    LastError() = cause;
    delete stand;
    return nullptr;
}

// The stand's own functions go to the server of its first physical member, loaded once more for them.
bool BindStandServer(StandRecord& stand, const char* name, int32_t* errorFlag) {
    char apiFile[kPathLength] = {};
    char server[kPathLength] = {};
    if (!GetPsiServerApi(name, apiFile, kPathLength) || TestNoneString(apiFile)) {
        Fail(errorFlag, kStandId, kErrorServerApiName, name);
        return false;
    }
    if (!GetPsiServer(name, server, kPathLength) || TestNoneString(server)) {
        Fail(errorFlag, kStandId, kErrorServerName, name);
        return false;
    }
    stand.server = PhysicalServer::Open(name, server, apiFile, kStandKeys, kStandId, errorFlag);
    return stand.server != nullptr;
}

// The name the slot's component opens under and its mode; false when the slot is not configured. The
// turret chooses between its two configurations.
bool ConfiguredOpen(size_t index, std::string& name, int32_t& mode) {
    if (index == kTurretSlot) {
        char turret[kTurretNameLength] = {};
        if (!TurGetOpnParams(turret, kTurretNameLength, &mode))
            return false;
        name = turret;
        return true;
    }
    if (!GetPelmoraServerEnabled(kSlots[index].name))
        return false;
    name = kSlots[index].name;
    mode = GetPelmoraMode(kSlots[index].name);
    return true;
}

// Opens the slot's component through its family; a family that hands back its record with the flag set
// has it closed, not kept.
void* OpenComponent(size_t index, const std::string& name, int32_t mode, int32_t* errorFlag) {
    const SlotKind& kind = kSlots[index];
    if (!kind.family.open) {
        // Configured, but its family is not served by this library yet.
        Fail(errorFlag, kind.family.componentId, kErrorNotImplemented);
        return nullptr;
    }
    void* handle = kind.family.open(name.c_str(), mode, errorFlag);
    if (Failed(errorFlag) && handle) {
        const StandErrorRecord cause = LastError();
        int32_t ignored = 0;
        kind.family.close(handle, &ignored);
        LastError() = cause;
        return nullptr;
    }
    return handle;
}

bool OpenSlot(StandRecord& stand, size_t index, int32_t* errorFlag) {
    ComponentSlot& slot = stand.slots[index];
    const SlotKind& kind = kSlots[index];
    std::strncpy(slot.name, kind.name, sizeof(slot.name) - 1);
    slot.slot = int32_t(index);
    std::string openName;
    if (!ConfiguredOpen(index, openName, slot.mode)) {
        slot.mode = 0;
        slot.membership = kNotConfigured;
        return true;
    }
    slot.membership = GetPelmoraStandComp(kind.name) == 1 ? 1 : 0;
    slot.handle = OpenComponent(index, openName, slot.mode, errorFlag);
    if (Failed(errorFlag))
        return false;
    if (slot.membership == 1 && slot.mode != 0 && !stand.server)
        return BindStandServer(stand, kind.name, errorFlag);
    return true;
}

bool ReadImagePaths(StandRecord& stand, int32_t* errorFlag) {
    const int32_t count = GetPelmoraImagePathCount();
    const int32_t places = GetPelmoraImagePathDeviceCount();
    for (int32_t path = 1; path <= count; ++path) {
        char entry[kPathLength] = {};
        const bool read = GetPelmoraOpticalPath(path, entry, kPathLength) && !TestNoneString(entry);
        const std::vector<std::string> words = read ? Words(entry) : std::vector<std::string>();
        if (words.size() < size_t(places) + 1) {
            Fail(errorFlag, kStandId, kErrorImagePath);
            return false;
        }
        ImagePath imagePath{words[0], {}};
        for (int32_t place = 1; place <= places; ++place) {
            const std::string& word = words[size_t(place)];
            const int slot = word == "Null" ? kEmptyPlace : SlotOf(word.c_str());
            if (slot < 0 && word != "Null") {
                Fail(errorFlag, kStandId, kErrorImagePath);
                return false;
            }
            imagePath.places.push_back(slot);
        }
        stand.imagePaths.push_back(std::move(imagePath));
    }
    return true;
}

// The component whose server-data file says whether the stand raises events.
const char* EventComponent() {
    for (const SlotKind& kind : kSlots)
        if (GetPelmoraServerEnabled(kind.name))
            return kind.name;
    return kSlots[0].name;
}

// Events run only with a stand server whose configuration enables them.
bool SetUpEvents(StandRecord& stand, int32_t* errorFlag) {
    if (!stand.server)
        return true;
    const char* name = EventComponent();
    char file[kPathLength] = {};
    if (!GetPsiServerData(name, file, kPathLength) || TestNoneString(file)) {
        Fail(errorFlag, kStandId, kErrorServerData, name);
        return false;
    }
    char enabled[kPathLength] = {};
    if (!GetNamedString("Events", "Enabled", enabled, kPathLength, file) ||
        (enabled[0] != 'Y' && enabled[0] != 'y'))
        return true;
    char apiFile[kPathLength] = {};
    if (!GetPsiServerApi(name, apiFile, kPathLength) || TestNoneString(apiFile)) {
        Fail(errorFlag, kStandId, kErrorServerApiName, name);
        return false;
    }
    const struct {
        const char* key;
        void** entry;
    } keys[] = {{"PhysEvtCreate", reinterpret_cast<void**>(&stand.events.create)},
                {"PhysEvtEnableEvent", reinterpret_cast<void**>(&stand.events.enable)},
                {"PhysEvtClose", reinterpret_cast<void**>(&stand.events.close)}};
    for (const auto& key : keys) {
        char exportName[kPathLength] = {};
        GetNamedString("ServerApi", key.key, exportName, kPathLength, apiFile);
        *key.entry = stand.server->Symbol(exportName);
        if (!*key.entry) {
            Fail(errorFlag, kStandId, kErrorServerFunction, exportName[0] ? exportName : key.key,
                 stand.server->Name().c_str());
            return false;
        }
    }
    stand.hub = EventHub::Create(&stand.events);
    if (!stand.hub) {
        Fail(errorFlag, kStandId, kErrorLogical, "Event Creation");
        return false;
    }
    return true;
}

} // namespace
} // namespace pelmora

using namespace pelmora;

void* PelmoraOpn(int32_t* errorFlag) {
    Clear(errorFlag);
    auto* stand = new (std::nothrow) StandRecord{};
    if (!stand) {
        Fail(errorFlag, kStandId, kErrorMemory);
        return nullptr;
    }
    char logical[kPathLength] = {};
    if (!GetVarnokLogConfFile(logical, kPathLength) || std::strcmp(logical, "None") == 0) {
        Fail(errorFlag, kStandId, kErrorNoFile, "pelmora.ini");
        delete stand;
        return nullptr;
    }
    for (size_t i = 0; i < kSlots.size(); ++i)
        if (!OpenSlot(*stand, i, errorFlag))
            return Abandon(stand);
    if (!ReadImagePaths(*stand, errorFlag) || !SetUpEvents(*stand, errorFlag))
        return Abandon(stand);
    return stand;
}

void* PelmoraPrivateOpn(const char* root, const char* logicalFile, const char* physicalFile,
                        const char* language, int32_t* errorFlag) {
    Clear(errorFlag);
    const struct {
        const char* value;
        int32_t (*change)(const char*);
    } overrides[] = {{root, DruskSDKChangeRoot},
                     {logicalFile, DruskSDKChangeLogConfFile},
                     {physicalFile, DruskSDKChangePhyConfFile},
                     {language, DruskSDKChangeLang}};
    for (const auto& entry : overrides)
        if (entry.value && !entry.change(entry.value)) {
            Fail(errorFlag, kStandId, kErrorInvalidParameter);
            return nullptr;
        }
    return PelmoraOpn(errorFlag);
}

void PelmoraClo(void* stand, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!stand)
        return;
    CloseAll(*Stand(stand), errorFlag);
    delete Stand(stand);
}

void* PelmoraGetComponentHandle(void* stand, const char* name, int32_t* errorFlag) {
    Clear(errorFlag);
    const int slot = stand ? SlotOf(name) : -1;
    if (slot < 0) {
        Fail(errorFlag, kStandId, kErrorComponentName, name);
        return nullptr;
    }
    void* handle = Stand(stand)->slots[size_t(slot)].handle;
    if (!handle)
        Fail(errorFlag, kStandId, kErrorNotConfigured, name);
    return handle;
}

void* PelmoraReopnComponent(void* stand, const char* name, int32_t* errorFlag) {
    Clear(errorFlag);
    const int index = stand ? SlotOf(name) : -1;
    if (index < 0) {
        Fail(errorFlag, kStandId, kErrorNotOpen, name);
        return nullptr;
    }
    ComponentSlot& slot = Stand(stand)->slots[size_t(index)];
    if (slot.handle) {
        kSlots[size_t(index)].family.close(std::exchange(slot.handle, nullptr), errorFlag);
        if (Failed(errorFlag))
            return nullptr;
    }
    std::string openName = kSlots[size_t(index)].name;
    int32_t mode = slot.mode;
    if (size_t(index) == kTurretSlot && !ConfiguredOpen(kTurretSlot, openName, mode))
        return nullptr;
    slot.handle = OpenComponent(size_t(index), openName, mode, errorFlag);
    return Failed(errorFlag) ? nullptr : slot.handle;
}

double PelmoraGetMagn(void* stand, const char* path, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!stand || !path) {
        Fail(errorFlag, kStandId, kErrorInvalidParameter);
        return -1.0;
    }
    double magnification = 1.0;
    for (const ImagePath& imagePath : Stand(stand)->imagePaths) {
        if (imagePath.name != path)
            continue;
        void* lens = nullptr;
        for (const int32_t place : imagePath.places) {
            if (place == kEmptyPlace)
                continue;
            void* handle = Stand(stand)->slots[size_t(place)].handle;
            if (!handle) {
                Fail(errorFlag, kStandId, kErrorImagePath);
                return -1.0;
            }
            if (kSlots[size_t(place)].family.componentId == kLensId)
                lens = handle;
            if (const MagnificationFunction factor = kSlots[size_t(place)].family.magnification) {
                magnification *= factor(handle, lens, errorFlag);
                if (Failed(errorFlag))
                    return -1.0;
            }
        }
    }
    return magnification;
}

int32_t PelmoraGetImagePaths(void* stand, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!stand || Stand(stand)->imagePaths.empty()) {
        CopyText("", buffer, size);
        Fail(errorFlag, kStandId, kErrorImagePath);
        return 0;
    }
    std::string names;
    for (const ImagePath& path : Stand(stand)->imagePaths)
        names += (names.empty() ? "" : " ") + path.name;
    if (!buffer || names.size() + 1 > size_t(size < 0 ? 0 : size)) {
        Fail(errorFlag, kStandId, kErrorBufferTooSmall);
        return -1;
    }
    CopyText(names, buffer, size);
    return int32_t(names.size());
}

int32_t PelmoraIsStandComponent(void* stand, const char* name, int32_t* errorFlag) {
    Clear(errorFlag);
    const int slot = stand ? SlotOf(name) : -1;
    if (slot < 0) {
        Fail(errorFlag, kStandId, kErrorComponentName, name);
        return -1;
    }
    return Stand(stand)->slots[size_t(slot)].membership;
}

int32_t PelmoraGetStandName(void*, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    return GetPelmoraStand(buffer, size);
}

int32_t PelmoraGetPortName(void*, const char* name, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (SlotOf(name) < 0) {
        Fail(errorFlag, kStandId, kErrorComponentName, name);
        return 0;
    }
    GetPelmoraPort(name, buffer, size);
    return 1;
}

void* PelmoraGetEventHandle(void* stand, int32_t* errorFlag) {
    if (!stand) {
        Clear(errorFlag);
        Fail(errorFlag, kStandId, kErrorInvalidParameter);
        return nullptr;
    }
    return Stand(stand)->hub.get();
}

void* PelmoraDownloadOpen(int32_t* errorFlag) {
    Clear(errorFlag);
    auto stand = std::make_unique<StandRecord>();
    char root[kPathLength] = {};
    char physical[kPathLength] = {};
    char standName[kPathLength] = {};
    GetVarnokRootDir(root, kPathLength);
    GetVarnokPhyConfFile(physical, kPathLength);
    GetPelmoraStand(standName, kPathLength);
    const std::string folder = std::string(root) + "/";
    const std::string file = folder + physical;
    const std::string section = std::string("S") + standName;
    char server[kPathLength] = {};
    char api[kPathLength] = {};
    GetNamedString(section.c_str(), "Server", server, kPathLength, file.c_str());
    GetNamedString(section.c_str(), "ServerApi", api, kPathLength, file.c_str());
    stand->server =
        PhysicalServer::Open("Download", folder + (server[0] ? server : "None"),
                             folder + (api[0] ? api : "None"), kDownloadKeys, kDownloadId, errorFlag);
    if (!stand->server || Failed(errorFlag))
        return Abandon(stand.release());
    return stand.release();
}

void PelmoraDownloadClose(void* download, int32_t* errorFlag) {
    PelmoraClo(download, errorFlag);
}
