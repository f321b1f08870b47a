#pragma once
// The autofocus: searches that move the stand's focus drive to the best focus score of the score server,
// per-objective search settings, and commands passed to the score server. Functions that can fail take
// the caller's error record last and report through their result. Handles are the stand library's.

#include "libs/standutil/Zundel.h"

#include <cstdint>

#define AUTOFOCUS_EXPORT __attribute__((visibility("default")))

extern "C" {

AUTOFOCUS_EXPORT int32_t af_Open(void* stand, void* focus, void* turret, StandErrorRecord* rec);
AUTOFOCUS_EXPORT int32_t af_Close();
AUTOFOCUS_EXPORT int32_t af_ShortRangeFocus(int32_t traceFlag, StandErrorRecord* rec);
AUTOFOCUS_EXPORT int32_t af_FarRangeFocus(int32_t traceFlag, StandErrorRecord* rec);
AUTOFOCUS_EXPORT int32_t af_FarConstSpeedFocus(StandErrorRecord* rec);
AUTOFOCUS_EXPORT int32_t af_FarCombFocus(int32_t traceFlag, StandErrorRecord* rec);
AUTOFOCUS_EXPORT int32_t af_SetShortRange(int32_t range);
AUTOFOCUS_EXPORT int32_t af_GetShortRange();
AUTOFOCUS_EXPORT int32_t af_SetFarRange(int32_t range);
AUTOFOCUS_EXPORT int32_t af_GetFarRange();
AUTOFOCUS_EXPORT int32_t af_GetShortSteps();
AUTOFOCUS_EXPORT int32_t af_GetFarSteps();
AUTOFOCUS_EXPORT int32_t af_SetSensitivity(int32_t sensitivity);
AUTOFOCUS_EXPORT int32_t af_GetSensitivity();
AUTOFOCUS_EXPORT int32_t af_SetCoarseLimit(int32_t limit);
AUTOFOCUS_EXPORT int32_t af_GetCoarseLimit();
AUTOFOCUS_EXPORT int32_t af_SetSpeed(int32_t speed);
AUTOFOCUS_EXPORT int32_t af_GetSpeed();
AUTOFOCUS_EXPORT int32_t af_GetNumberOfData();
// Position in the low half, score in the high half; 0 for an index outside the list.
AUTOFOCUS_EXPORT uint64_t af_GetData(int32_t index);
AUTOFOCUS_EXPORT int32_t af_OpenEx(void* stand, void* focus, void* turret, int32_t openArgument,
                                   StandErrorRecord* rec);
AUTOFOCUS_EXPORT int32_t af_IsExtended();
AUTOFOCUS_EXPORT int32_t af_GetVideoHandle(void** handle, int32_t kind, const int32_t words[4]);
AUTOFOCUS_EXPORT char* af_GetDescription(char* buffer, int32_t size, StandErrorRecord* rec);
AUTOFOCUS_EXPORT int32_t af_Control(int32_t command, void* data, StandErrorRecord* rec);
}
