// The tube optics (component 7, slot "Tubeoptic"): the magnification changer in the tube, a few
// positions with a factor and a type each from the configuration's table. On stereo stands of the
// "Umbrel-SERIES" the position itself is the factor in thousandths. In simulation the position lives in
// the configuration, so every process sees it.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/PhysicalServer.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace pelmora {
namespace {

enum TubeOpticsKey : size_t { kOpen, kClose, kGetDescription, kGetVersion, kSetPosition, kGetPosition };

constexpr ServerKey kTubeOpticsKeys[] = {
    {"Open", true},           {"Close", true},     {"GetTopDescription", false},
    {"GetTopVersion", false}, {"SetTopPos", true}, {"GetTopPos", true},
};

constexpr int32_t kFactorLength = 10;
constexpr int32_t kTypeLength = 20;
constexpr int32_t kStereoType = 1;

struct TubeOpticsRecord {
    ComponentHead head;
    std::unique_ptr<PhysicalServer> server;
    bool stereo = false;
};

uint16_t& Opens() {
    static uint16_t opens = 0;
    return opens;
}

TubeOpticsRecord& Optics(void* optics) {
    return *static_cast<TubeOpticsRecord*>(optics);
}

int32_t Positions(const TubeOpticsRecord& optics) {
    return GetNamedInt(optics.head.operationalSection, "NoOfPos", optics.head.dataFile);
}

bool InRange(const TubeOpticsRecord& optics, int32_t position) {
    return position >= 1 && position <= Positions(optics);
}

// A field of the position's row; false with the flag set when it cannot be read.
bool RowField(const TubeOpticsRecord& optics, int32_t position, int32_t field, int32_t length,
              std::string& value, int32_t* errorFlag) {
    const std::string key = "Pos" + std::to_string(position);
    std::string text(size_t(length), '\0');
    if (!GetNamedData(optics.head.operationalSection, key.c_str(), field, text.data(), length,
                      optics.head.dataFile, kTubeOpticsId, errorFlag, &LastError()))
        return false;
    value = text.c_str();
    return true;
}

double Magnification(const TubeOpticsRecord& optics, int32_t position, int32_t* errorFlag) {
    if (optics.stereo)
        return position * 0.001;
    std::string factor;
    if (!RowField(optics, position, 1, kFactorLength, factor, errorFlag))
        return -1.0;
    return std::strtod(factor.c_str(), nullptr) * 0.01;
}

} // namespace
} // namespace pelmora

using namespace pelmora;

void* TopOpn(const char* name, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    auto record = std::unique_ptr<TubeOpticsRecord>(new (std::nothrow) TubeOpticsRecord{});
    if (!record) {
        Fail(errorFlag, kTubeOpticsId, kErrorMemory);
        return nullptr;
    }
    char stand[kPathLength] = {};
    GetPelmoraStand(stand, kPathLength);
    record->stereo = std::strstr(stand, "Umbrel-SERIES") != nullptr;
    if (!OpenComponentServer(name, mode, kTubeOpticsId, kTubeOpticsKeys, record->head, record->server,
                             errorFlag, ServerModes::kEveryHardwareMode))
        return nullptr;
    ++Opens();
    return record.release();
}

void TopClo(void* optics, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!optics)
        return;
    CloseComponentServer(Optics(optics).server, errorFlag);
    --Opens();
    delete &Optics(optics);
}

char* TopGetDescription(void* handle, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeOpticsRecord& optics = Optics(handle);
    if (optics.server && optics.server->Has(kGetDescription)) {
        optics.server->Call<int32_t>(kGetDescription, errorFlag, buffer, size);
        return Failed(errorFlag) ? nullptr : buffer;
    }
    return DescriptionFromData(optics.head, kTubeOpticsId, buffer, size, errorFlag);
}

int32_t TopGetHardwareMode(void* optics, int32_t* errorFlag) {
    Clear(errorFlag);
    return Optics(optics).head.mode;
}

char* TopGetVersion(void* handle, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeOpticsRecord& optics = Optics(handle);
    if (!optics.server)
        return SimulatedVersion(kTubeOpticsId, buffer, size, errorFlag);
    optics.server->CallOptional<int32_t>(kGetVersion, 0, errorFlag, buffer, size);
    return Failed(errorFlag) ? nullptr : buffer;
}

int32_t TopGetNoOfPositions(void* optics, int32_t* errorFlag) {
    Clear(errorFlag);
    return Positions(Optics(optics));
}

double TopGetMag(void* handle, int32_t position, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeOpticsRecord& optics = Optics(handle);
    if (!InRange(optics, position))
        return -1.0;
    return Magnification(optics, position, errorFlag);
}

int32_t TopGetCurrentPos(void* handle, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeOpticsRecord& optics = Optics(handle);
    if (!optics.server)
        return GetNamedInt(optics.head.operationalSection, "CurrentPos", optics.head.dataFile);
    const int32_t position = optics.server->Call<int32_t>(kGetPosition, errorFlag);
    return Failed(errorFlag) ? -1 : position;
}

double TopGetCurrentMag(void* handle, int32_t* errorFlag) {
    const int32_t position = TopGetCurrentPos(handle, errorFlag);
    if (Failed(errorFlag))
        return -1.0;
    return Magnification(Optics(handle), position, errorFlag);
}

int32_t TopSetCurrentPos(void* handle, int32_t position, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeOpticsRecord& optics = Optics(handle);
    if (!InRange(optics, position)) {
        Fail(errorFlag, kTubeOpticsId, kErrorInvalidParameter);
        return -1;
    }
    if (!optics.server)
        return WriteEntry(optics.head.operationalSection, "CurrentPos", std::to_string(position),
                          optics.head.dataFile)
                   ? position
                   : -1;
    optics.server->Call<int32_t>(kSetPosition, errorFlag, position);
    return Failed(errorFlag) ? -1 : position;
}

int32_t TopGetPositionType(void* handle, int32_t position, int32_t* errorFlag) {
    Clear(errorFlag);
    const TubeOpticsRecord& optics = Optics(handle);
    if (!InRange(optics, position)) {
        Fail(errorFlag, kTubeOpticsId, kErrorInvalidParameter);
        return 0;
    }
    if (optics.stereo)
        return kStereoType;
    std::string type;
    if (!RowField(optics, position, 2, kTypeLength, type, errorFlag))
        return 0;
    return std::atoi(type.c_str());
}
