#pragma once
// Tindra: the stand-alone autofocus library. It opens the stand through the stand library itself and
// drives the earlier form of the autofocus engine: positions and speeds go to the focus drive
// unconverted, and a search with its trace flag set shows its progress in message boxes. A failing
// search writes component 700 into the record and answers 0.

#include "libs/standlib/AutofocusSearches.h"

extern "C" {

// The stand opened and the handles of its focus drive, turret and stage written as they become known;
// 1 when all were found.
AUTOFOCUS_EXPORT int32_t af_MicroscopeOpenX(void** stand, void** focus, void** turret, void** stage);
// Closes the stand whose handle af_Open kept.
AUTOFOCUS_EXPORT int32_t af_MicroscopeCloseX();
AUTOFOCUS_EXPORT int32_t af_MicroscopeGetFocPosX();
AUTOFOCUS_EXPORT int32_t af_MicroscopeSetFocPosX(int32_t position);
// 0, 1, or -1 on error.
AUTOFOCUS_EXPORT int32_t af_MicroscopeGetAckModeX();
AUTOFOCUS_EXPORT int32_t af_MicroscopeSetAckModeX(int32_t mode);
AUTOFOCUS_EXPORT int32_t af_MicroscopeGetStepWidthX();
AUTOFOCUS_EXPORT int32_t af_MicroscopeGetTurretRotatedX();
AUTOFOCUS_EXPORT int32_t af_MicroscopeGetStageMovedX();
AUTOFOCUS_EXPORT int32_t af_CameraOpenX(StandErrorRecord* rec);
AUTOFOCUS_EXPORT int32_t af_CameraCloseX();
AUTOFOCUS_EXPORT int32_t af_CameraReadScoreX();
AUTOFOCUS_EXPORT int32_t af_CameraGetVersionX();
AUTOFOCUS_EXPORT int32_t af_IsInterface();

AUTOFOCUS_EXPORT int32_t af_Open(void* stand, void* focus, void* turret, void* stage, StandErrorRecord* rec);
}
