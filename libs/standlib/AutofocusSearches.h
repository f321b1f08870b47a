#pragma once
// The autofocus functions that the stand library and the stand-alone autofocus library both export:
// the searches, the per-objective settings of the objective in the light path and the data of the last
// search. Each library binds them to its own engine.

#include "libs/standutil/Zundel.h"

#include <cstdint>

#define AUTOFOCUS_EXPORT __attribute__((visibility("default")))

extern "C" {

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
}
