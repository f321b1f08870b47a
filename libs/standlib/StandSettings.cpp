// The stand's own settings: the stand server's when one is bound, else the shared simulation block's.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/SimulationBlock.h"
#include "libs/standlib/StandRecord.h"

namespace pelmora {
namespace {

// Reads and changes the stand's own settings, either on the real stand or in simulation. Calls
// that can report an error clear errorFlag first, and those with a limited range refuse values
// outside it before anything is touched. They then go to the stand's server if one is bound, and
// otherwise to atomics in the simulation block. Ack mode, timeout and user settings are also
// copied into the block after a successful server call, so the block holds the last known value.
constexpr int32_t kServerFailure = -1;

SimulatedStand& Shared() {
    return Simulation().stand;
}

const PhysicalServer* Server(void* stand) {
    return stand ? static_cast<StandRecord*>(stand)->server.get() : nullptr;
}

// The result is false by design, so that a caller can chain it behind its range test. Ack mode 3
// makes the test true, Refuse sets result to -1 and answers false, and the negation lets the
// caller return -1.
bool Refuse(int32_t* errorFlag, int32_t failure, int32_t& result) {
    Fail(errorFlag, kStandId, kErrorInvalidParameter);
    result = failure;
    return false;
}

// A value the server answers and the block keeps: stored unless the server failed (-1).
int32_t Exchange(void* stand, size_t key, std::atomic<int32_t>& stored, int32_t* errorFlag) {
    if (!Server(stand))
        return stored;
    const int32_t result = Server(stand)->Call<int32_t>(key, errorFlag);
    // A server's -1 reaches the caller but not the block, which keeps its last good value.
    if (result != kServerFailure)
        stored = result;
    return result;
}

// With a server, the block takes the server's answer, not the value asked for: if 2 is requested
// and the server answers 1, then 1 is stored and returned.
int32_t ExchangeValue(void* stand, size_t key, std::atomic<int32_t>& stored, int32_t value,
                      int32_t* errorFlag) {
    if (!Server(stand)) {
        stored = value;
        return value;
    }
    const int32_t result = Server(stand)->Call<int32_t>(key, errorFlag, value);
    if (result != kServerFailure)
        stored = result;
    return result;
}

// Needs a bound server, since the pointer is used untested; callers choose this only after testing
// Server(stand).
int32_t CallOptional(void* stand, size_t key, int32_t failure, int32_t* errorFlag) {
    return Server(stand)->CallOptional<int32_t>(key, failure, errorFlag);
}

} // namespace
} // namespace pelmora

using namespace pelmora;

int32_t PelmoraSetStandManualControl(void* stand, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    int32_t result = 0;
    if (value != 0 && value != 1 && !Refuse(errorFlag, -1, result))
        return result;
    if (Server(stand))
        return Server(stand)->Call<int32_t>(kStandSetManualControl, errorFlag, value);
    Shared().manualControl = value;
    return value;
}

int32_t PelmoraSetStandAckMode(void* stand, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    int32_t result = 0;
    if ((mode < 0 || mode > 2) && !Refuse(errorFlag, -1, result))
        return result;
    return ExchangeValue(stand, kStandSetAckMode, Shared().ackMode, mode, errorFlag);
}

int32_t PelmoraGetStandAckMode(void* stand, int32_t* errorFlag) {
    Clear(errorFlag);
    return Exchange(stand, kStandGetAckMode, Shared().ackMode, errorFlag);
}

int32_t PelmoraSetStandTimeout(void* stand, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    return ExchangeValue(stand, kStandSetTimeout, Shared().timeout, value, errorFlag);
}

int32_t PelmoraGetStandTimeout(void* stand, int32_t* errorFlag) {
    Clear(errorFlag);
    return Exchange(stand, kStandGetTimeout, Shared().timeout, errorFlag);
}

int32_t PelmoraSetStandUserSettings(void* stand, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    int32_t result = 0;
    if ((value < 1 || value > 4) && !Refuse(errorFlag, 0, result))
        return result;
    // The server's answer is only compared with -1; the requested value is what gets stored and
    // returned. Failure is 0 here because valid settings run from 1 to 4.
    if (Server(stand) && Server(stand)->Call<int32_t>(kStandSetSettings, errorFlag, value) == kServerFailure)
        return 0;
    Shared().userSettings = value;
    return value;
}

int32_t PelmoraGetStandUserSettings(void* stand, int32_t* errorFlag) {
    Clear(errorFlag);
    return Exchange(stand, kStandGetSettings, Shared().userSettings, errorFlag);
}

void PelmoraClearUp(int32_t) {}

int32_t PelmoraByPass(void* stand, const char* command, const char* parameters, char* reply,
                      int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(stand) ? Server(stand)->Call<int32_t>(kStandByPass, errorFlag, command, parameters, reply)
                         : 0;
}

char* PelmoraGetStandEpromVersion(void* stand, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(stand))
        return Server(stand)->Call<char*>(kStandGetEpromVersion, errorFlag, buffer, size);
    // The return value is buffer here as well, so only errorFlag tells a refusal from success.
    if (!buffer || size < 3) {
        Fail(errorFlag, kStandId, kErrorInvalidParameter);
        return buffer;
    }
    CopyText("1.00", buffer, size);
    return buffer;
}

int32_t PelmoraGetChg(void* stand, int32_t* change, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(stand))
        return Server(stand)->Call<int32_t>(kStandGetSetupChanges, errorFlag, change);
    // Reading and zeroing in one atomic step keeps a change counted in between from being lost.
    // The word is cleared even when change is null.
    const int32_t changes = Shared().setupChanges.exchange(0);
    if (change)
        *change = changes;
    return 1;
}

int32_t PelmoraGetDescription(void* stand, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    // This key may be absent, hence the Has test; without it the stand's general text is used.
    if (Server(stand) && Server(stand)->Has(kStandGetDescription)) {
        Server(stand)->Call<int32_t>(kStandGetDescription, errorFlag, buffer, size);
        return Failed(errorFlag) ? 0 : 1;
    }
    return GetPelmoraStand(buffer, size) ? 1 : 0;
}

int32_t PelmoraGetStandManualControl(void* stand, int32_t* errorFlag) {
    Clear(errorFlag);
    // load() gives both arms the type int32_t; the bare atomic would convert either way and the
    // expression would not compile.
    return Server(stand) ? CallOptional(stand, kStandGetManualControl, -1, errorFlag)
                         : Shared().manualControl.load();
}

int32_t PelmoraInitialize(void* stand, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(stand) ? CallOptional(stand, kStandInitialize, 0, errorFlag) : 1;
}

int32_t PelmoraBreak(void* stand, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(stand) ? CallOptional(stand, kStandBreak, 0, errorFlag) : 1;
}
