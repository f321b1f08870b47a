#pragma once
// The autofocus of the stand library: searches that move the stand's focus drive to the best focus score
// of the score server, per-objective search settings, and commands passed to the score server. Functions
// that can fail take the caller's error record last and report through their result. Handles are the
// stand library's.

#include "libs/standlib/AutofocusSearches.h"

extern "C" {

AUTOFOCUS_EXPORT int32_t af_Open(void* stand, void* focus, void* turret, StandErrorRecord* rec);
AUTOFOCUS_EXPORT int32_t af_OpenEx(void* stand, void* focus, void* turret, int32_t openArgument,
                                   StandErrorRecord* rec);
AUTOFOCUS_EXPORT int32_t af_IsExtended();
AUTOFOCUS_EXPORT int32_t af_GetVideoHandle(void** handle, int32_t kind, const int32_t words[4]);
AUTOFOCUS_EXPORT char* af_GetDescription(char* buffer, int32_t size, StandErrorRecord* rec);
AUTOFOCUS_EXPORT int32_t af_Control(int32_t command, void* data, StandErrorRecord* rec);
}
