// The IC turret (component 12, slot "ICTurret"): the interference-contrast prisms. The library reads
// the turret's position, which it cannot move, and one setting per prism position, kept in the
// hardware or in the configuration.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/PhysicalServer.h"
#include "libs/standlib/SimulationBlock.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace pelmora {
namespace {

enum IcTurretKey : size_t {
    kOpen,
    kClose,
    kGetPosition,
    kGetError,
    kGetChanges,
    kGetSettings,
    kSetSettings,
    kGetDescription,
    kGetVersion,
    kSetManualControl,
    kGetManualControl,
};

constexpr ServerKey kIcTurretKeys[] = {
    {"Open", true},
    {"Close", true},
    {"GetIctPos", true},
    {"GetIctError", true},
    {"GetIctChng", true},
    {"GetIctSettings", true},
    {"SetIctSettings", true},
    {"GetIctDescription", false},
    {"GetIctVersion", false},
    {"SetIctManualControl", false},
    {"GetIctManualControl", false},
};

constexpr int32_t kDefaultPositions = 4;
constexpr int32_t kHighestSetting = 7;
constexpr int32_t kSettingBuffer = 10;

enum Place : int32_t { kConfiguration = 1, kHardware = 2 };

struct IcTurretRecord {
    ComponentHead head;
    std::unique_ptr<PhysicalServer> server;
};

// The prism count is one value for the whole process: the last open sets it.
struct ProcessIcTurrets {
    int32_t positions = kDefaultPositions;
    uint16_t opens = 0;
};

ProcessIcTurrets& Process() {
    static ProcessIcTurrets turrets;
    return turrets;
}

SimulatedIcTurret& Shared() {
    return Simulation().icTurret;
}

IcTurretRecord* Record(void* turret) {
    return static_cast<IcTurretRecord*>(turret);
}

const PhysicalServer* Server(void* turret) {
    return Record(turret)->server.get();
}

int32_t ConfiguredPositions(const ComponentHead& head) {
    char text[kSettingBuffer] = {};
    if (!GetNamedString(head.globalSection, "PosNo", text, kSettingBuffer, head.dataFile))
        return kDefaultPositions;
    return std::atoi(text);
}

bool ValidPlace(int32_t place, int32_t position) {
    return (place == kConfiguration || place == kHardware) && position >= 1 &&
           position <= Process().positions;
}

std::string PositionKey(int32_t position) {
    return "Pos" + std::to_string(position);
}

} // namespace
} // namespace pelmora

using namespace pelmora;

void* IctOpn(const char* name, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    auto record = std::unique_ptr<IcTurretRecord>(new (std::nothrow) IcTurretRecord{});
    if (!record) {
        Fail(errorFlag, kIcTurretId, kErrorMemory);
        return nullptr;
    }
    if (!OpenComponentServer(name, mode, kIcTurretId, kIcTurretKeys, record->head, record->server, errorFlag))
        return nullptr;
    Process().positions = ConfiguredPositions(record->head);
    ++Process().opens;
    return record.release();
}

void IctClo(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!turret)
        return;
    CloseComponentServer(Record(turret)->server, errorFlag);
    --Process().opens;
    delete Record(turret);
}

char* IctGetDescription(void* turret, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(turret) && Server(turret)->Has(kGetDescription)) {
        Server(turret)->Call<int32_t>(kGetDescription, errorFlag, buffer, size);
        return Failed(errorFlag) ? nullptr : buffer;
    }
    return DescriptionFromData(Record(turret)->head, kIcTurretId, buffer, size, errorFlag);
}

int32_t IctGetHardwareMode(void* turret, int32_t* errorFlag) {
    return ZdrGetHardwareMode(turret, errorFlag);
}

int32_t IctGetMaxPos(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Process().positions;
}

int32_t IctGetPos(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(turret))
        return Shared().position;
    const int32_t position = Server(turret)->Call<int32_t>(kGetPosition, errorFlag);
    if (Failed(errorFlag))
        return 0;
    Shared().position = position;
    return position;
}

int32_t IctSetPosData(void* turret, int32_t target, int32_t position, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!ValidPlace(target, position) || value < 0 || value > kHighestSetting) {
        Fail(errorFlag, kIcTurretId, kErrorInvalidParameter);
        return 0;
    }
    if (target == kHardware && Server(turret)) {
        Server(turret)->Call<int32_t>(kSetSettings, errorFlag, position, value);
        return Failed(errorFlag) ? 0 : 1;
    }
    const ComponentHead& head = Record(turret)->head;
    WriteEntry(head.operationalSection, PositionKey(position).c_str(), std::to_string(value), head.dataFile);
    return 1;
}

int32_t IctGetPosData(void* turret, int32_t source, int32_t position, int32_t* value, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!ValidPlace(source, position) || !value) {
        Fail(errorFlag, kIcTurretId, kErrorInvalidParameter);
        return 0;
    }
    if (source == kHardware && Server(turret)) {
        Server(turret)->Call<int32_t>(kGetSettings, errorFlag, position, value);
        return Failed(errorFlag) ? 0 : 1;
    }
    const ComponentHead& head = Record(turret)->head;
    char text[kSettingBuffer] = {};
    GetNamedString(head.operationalSection, PositionKey(position).c_str(), text, kSettingBuffer,
                   head.dataFile);
    *value = std::atoi(text);
    return 1;
}

int32_t IctGetHrdwError(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(turret) ? Server(turret)->HardwareError(kGetError, errorFlag) : 0;
}

int32_t IctGetChg(void* turret, int32_t* change, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(turret))
        return Server(turret)->Call<int32_t>(kGetChanges, errorFlag, change);
    const int32_t changes = Shared().changes.exchange(0);
    if (change)
        *change = changes;
    return 1;
}

char* IctGetVersion(void* turret, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(turret))
        return SimulatedVersion(kIcTurretId, buffer, size, errorFlag);
    Server(turret)->CallOptional<int32_t>(kGetVersion, 0, errorFlag, buffer, size);
    return Failed(errorFlag) ? nullptr : buffer;
}

int32_t IctSetManualControl(void* turret, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    if (value != 0 && value != 1) {
        Fail(errorFlag, kIcTurretId, kErrorInvalidParameter);
        return -1;
    }
    return Server(turret) ? Server(turret)->CallOptional<int32_t>(kSetManualControl, -1, errorFlag, value)
                          : 0;
}

int32_t IctGetManualControl(void* turret, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(turret) ? Server(turret)->CallOptional<int32_t>(kGetManualControl, -1, errorFlag) : 0;
}
