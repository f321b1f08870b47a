// A board library with six of the seven entry points the wrapper binds: "mvInterpreter" is missing.

#include "platform/plugins/BoardLibraryInterface.h"

#define MV_EXPORT __attribute__((visibility("default")))

extern "C" {
MV_EXPORT MvDevice* mvOpenDevice(const char*, const char*, int32_t, uint16_t*, MvBoardInit) {
    return nullptr;
}
MV_EXPORT int32_t mvCloseDevice(MvDevice*) {
    return 0;
}
MV_EXPORT int32_t pcibLibInit(MvDevice*) {
    return 0;
}
MV_EXPORT int32_t mvAddUserFunction(const char*, MvUserFunction) {
    return 0;
}
MV_EXPORT const char* mvGetIniFilename(MvDevice*) {
    return nullptr;
}
MV_EXPORT int32_t mvInterpretString(MvDevice*, const char*) {
    return 0;
}
}
