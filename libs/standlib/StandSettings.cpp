// The stand's own settings. No stand server is bound yet, so they live in the shared simulation block.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/SimulationBlock.h"

namespace pelmora {
namespace {

SimulatedStand& Shared() {
    return Simulation().stand;
}

// Stores a value in its range; else error 17 and the failure result.
int32_t StoreInRange(std::atomic<int32_t>& stored, int32_t value, bool valid, int32_t failure,
                     int32_t* errorFlag) {
    if (!valid) {
        Fail(errorFlag, kStandId, kErrorInvalidParameter);
        return failure;
    }
    stored = value;
    return value;
}

} // namespace
} // namespace pelmora

using namespace pelmora;

int32_t PelmoraSetStandManualControl(void*, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    return StoreInRange(Shared().manualControl, value, value == 0 || value == 1, -1, errorFlag);
}

int32_t PelmoraSetStandAckMode(void*, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    return StoreInRange(Shared().ackMode, mode, mode >= 0 && mode <= 2, -1, errorFlag);
}

int32_t PelmoraGetStandAckMode(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Shared().ackMode;
}

int32_t PelmoraSetStandTimeout(void*, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    Shared().timeout = value;
    return value;
}

int32_t PelmoraGetStandTimeout(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Shared().timeout;
}

int32_t PelmoraSetStandUserSettings(void*, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    return StoreInRange(Shared().userSettings, value, value >= 1 && value <= 4, 0, errorFlag);
}

int32_t PelmoraGetStandUserSettings(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Shared().userSettings;
}

void PelmoraClearUp(int32_t) {}

int32_t PelmoraByPass(void*, int32_t, int32_t, int32_t, int32_t* errorFlag) {
    Clear(errorFlag);
    return 0;
}

char* PelmoraGetStandEpromVersion(void*, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!buffer || size < 3) {
        Fail(errorFlag, kStandId, kErrorInvalidParameter);
        return buffer;
    }
    CopyText("1.00", buffer, size);
    return buffer;
}

int32_t PelmoraGetChg(void*, int32_t* change, int32_t* errorFlag) {
    Clear(errorFlag);
    const int32_t changes = Shared().setupChanges.exchange(0);
    if (change)
        *change = changes;
    return 1;
}

int32_t PelmoraGetDescription(void*, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    return GetPelmoraStand(buffer, size) ? 1 : 0;
}

int32_t PelmoraGetStandManualControl(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return Shared().manualControl;
}

int32_t PelmoraInitialize(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return 1;
}

int32_t PelmoraBreak(void*, int32_t* errorFlag) {
    Clear(errorFlag);
    return 1;
}
