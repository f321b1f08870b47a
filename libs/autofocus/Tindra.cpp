// The exports that only the stand-alone autofocus library has: its own opening of the stand, direct
// access to the focus drive, turret and stage, and the score source alone. Loading the library loads the
// autofocus settings; unloading it saves them.

#include "libs/autofocus/Tindra.h"

#include "libs/standlib/AutofocusEngine.h"
#include "libs/standlib/Pelmora.h"

namespace pelmora::autofocus {
namespace {

// The library's application object: its life is the library's.
class TindraApplication {
public:
    TindraApplication() { LoadSettings(); }
    ~TindraApplication() { SaveSettings(); }
};

const TindraApplication g_application;

struct Handles {
    void* focus = nullptr;
    void* turret = nullptr;
    void* stage = nullptr;
};

Handles& Opened() {
    static Handles handles;
    return handles;
}

// No autofocus configured or set up: the answer of the functions that then do nothing.
bool Inactive() {
    return NotConfigured() || AutofocusMode() == 0;
}

} // namespace

void KeepHandles(void* focus, void* turret, void* stage) {
    Opened() = Handles{focus, turret, stage};
}

} // namespace pelmora::autofocus

using namespace pelmora::autofocus;

int32_t af_MicroscopeOpenX(void** stand, void** focus, void** turret, void** stage) {
    if (NotConfigured())
        return 0;
    if (AutofocusMode() == 0)
        return 1;
    int32_t flag = 0;
    void* opened = PelmoraOpn(&flag);
    if (stand)
        *stand = opened;
    if (flag || !opened)
        return 0;
    void** targets[] = {focus, turret, stage};
    const char* names[] = {"Focus", "Turret", "Stage"};
    for (size_t i = 0; i < 3; ++i) {
        void* handle = PelmoraGetComponentHandle(opened, names[i], &flag);
        if (flag || !handle)
            return 0;
        if (targets[i])
            *targets[i] = handle;
    }
    return 1;
}

int32_t af_MicroscopeCloseX() {
    int32_t flag = 0;
    if (void* stand = OpenedStand())
        PelmoraClo(stand, &flag);
    ForgetOpenedStand();
    return 1;
}

int32_t af_MicroscopeGetFocPosX() {
    int32_t flag = 0;
    return Opened().focus ? ZdrGetPos(Opened().focus, 1, &flag) : 0;
}

int32_t af_MicroscopeSetFocPosX(int32_t position) {
    int32_t flag = 0;
    return Opened().focus ? ZdrSetPos(Opened().focus, position, 1, &flag) : 0;
}

int32_t af_MicroscopeGetAckModeX() {
    int32_t flag = 0;
    const int32_t mode = PelmoraGetStandAckMode(OpenedStand(), &flag);
    return flag ? -1 : mode;
}

int32_t af_MicroscopeSetAckModeX(int32_t mode) {
    int32_t flag = 0;
    const int32_t result = PelmoraSetStandAckMode(OpenedStand(), mode, &flag);
    return flag ? -1 : result;
}

int32_t af_MicroscopeGetStepWidthX() {
    return CurrentFarStepWidth();
}

int32_t af_MicroscopeGetTurretRotatedX() {
    if (Inactive())
        return 1;
    int32_t flag = 0;
    int32_t position = 0, immersion = 0, third = 0;
    TurGetChg(Opened().turret, &position, &immersion, &third, &flag);
    return position == 1 || position == 2 ? 1 : 0;
}

int32_t af_MicroscopeGetStageMovedX() {
    if (Inactive())
        return 1;
    int32_t flag = 0;
    int32_t x = 0, y = 0, third = 0;
    StgGetChg(Opened().stage, &x, &y, &third, &flag);
    return x == 1 || y == 1 ? 1 : 0;
}

int32_t af_CameraOpenX(StandErrorRecord* rec) {
    return OpenScoreSource(rec);
}

int32_t af_CameraCloseX() {
    return CloseScoreSource();
}

int32_t af_CameraReadScoreX() {
    return ReadOneScore();
}

int32_t af_CameraGetVersionX() {
    if (ScoreSourceOpen())
        ShowText("Not yet implemented!\n");
    return 0;
}

int32_t af_IsInterface() {
    const int32_t enabled = ScoreServerEnabled();
    ShowText("Autofocus DLLs are accessible!");
    return enabled;
}
