#pragma once
// What the stage controller's library "LSTEP4" and the program share: its 94 entry points, in binding
// order, with their arguments. Every entry point answers a signed 32-bit result, 0 on success and an
// error code of the library otherwise. Text is zero-terminated 8-bit. A "value" whose meaning is the
// library's (an integer, a flag or a pointer) is pointer-wide.
//
// LSTEP4_ENTRY_POINTS(X) calls X(name, (parameters), (arguments)) for each entry point, the two lists
// sometimes as one shape macro; X is commonly LSTEP4_EXPAND, which hands the three to the macro
// LSTEP4_ENTRY of the including file.

#include <cstdint>

using LSValue = intptr_t;

#define LSTEP4_NONE (), ()
#define LSTEP4_V1 (LSValue v1), (v1)
#define LSTEP4_V2 (LSValue v1, LSValue v2), (v1, v2)
#define LSTEP4_V3 (LSValue v1, LSValue v2, LSValue v3), (v1, v2, v3)
#define LSTEP4_V4 (LSValue v1, LSValue v2, LSValue v3, LSValue v4), (v1, v2, v3, v4)
#define LSTEP4_V5 (LSValue v1, LSValue v2, LSValue v3, LSValue v4, LSValue v5), (v1, v2, v3, v4, v5)
#define LSTEP4_D4 (double x, double y, double z, double a), (x, y, z, a)
#define LSTEP4_D4V (double x, double y, double z, double a, int32_t wait), (x, y, z, a, wait)
#define LSTEP4_VD4 (LSValue v1, double x, double y, double z, double a), (v1, x, y, z, a)
#define LSTEP4_VD2 (LSValue v1, double d1, double d2), (v1, d1, d2)
#define LSTEP4_VDV (LSValue v1, double d1, LSValue v2), (v1, d1, v2)
#define LSTEP4_VD (LSValue v1, double d1), (v1, d1)
#define LSTEP4_V2DV (LSValue v1, LSValue v2, double d1, LSValue v3), (v1, v2, d1, v3)
#define LSTEP4_V3D (LSValue v1, LSValue v2, LSValue v3, double d1), (v1, v2, v3, d1)
#define LSTEP4_INT4 (int32_t v1, int32_t v2, int32_t v3, int32_t v4), (v1, v2, v3, v4)
#define LSTEP4_TEXT_BUFFER (char* text, int32_t length), (text, length)

#define LSTEP4_APPLY(macro, ...) macro(__VA_ARGS__)
#define LSTEP4_EXPAND(name, ...) LSTEP4_APPLY(LSTEP4_ENTRY, name, __VA_ARGS__)

// clang-format off
#define LSTEP4_ENTRY_POINTS(X) \
    X(LS_Connect, LSTEP4_NONE) \
    X(LS_ConnectSimple, (int32_t interfaceType, const char* port, int32_t baudRate, int32_t showProtocol), (interfaceType, port, baudRate, showProtocol)) \
    X(LS_ConnectEx, LSTEP4_V1) \
    X(LS_Disconnect, LSTEP4_NONE) \
    X(LS_LoadConfig, LSTEP4_V1) \
    X(LS_SaveConfig, LSTEP4_V1) \
    X(LS_MoveAbs, LSTEP4_D4V) \
    X(LS_MoveRel, LSTEP4_D4V) \
    X(LS_Calibrate, LSTEP4_NONE) \
    X(LS_RMeasure, LSTEP4_NONE) \
    X(LS_SetPitch, LSTEP4_D4) \
    X(LS_SetPos, LSTEP4_D4) \
    X(LS_SetActiveAxes, (int32_t axes), (axes)) \
    X(LS_SetVel, LSTEP4_D4) \
    X(LS_SetAccel, LSTEP4_D4) \
    X(LS_SetReduction, LSTEP4_D4) \
    X(LS_SetDelay, (int32_t delay), (delay)) \
    X(LS_SetSwitchPolarity, LSTEP4_INT4) \
    X(LS_SetSwitchActive, LSTEP4_INT4) \
    X(LS_SetJoystickOn, (int32_t positionCount, int32_t encoder), (positionCount, encoder)) \
    X(LS_SetJoystickOff, LSTEP4_NONE) \
    X(LS_SoftwareReset, LSTEP4_NONE) \
    X(LS_SetDigitalOutput, LSTEP4_V2) \
    X(LS_GetDigitalInputs, LSTEP4_V1) \
    X(LS_SetAnalogOutput, LSTEP4_V2) \
    X(LS_GetAnalogInput, LSTEP4_V2) \
    X(LS_SetLimit, (int32_t axis, double lower, double upper), (axis, lower, upper)) \
    X(LS_SetLimitControl, LSTEP4_V2) \
    X(LS_GetPos, (double* x, double* y, double* z, double* a), (x, y, z, a)) \
    X(LS_GetStatus, LSTEP4_TEXT_BUFFER) \
    X(LS_GetEncoderMask, LSTEP4_V1) \
    X(LS_StopAxes, LSTEP4_NONE) \
    X(LS_SetAbortFlag, LSTEP4_NONE) \
    X(LS_MoveRelSingleAxis, (int32_t axis, double value, int32_t wait), (axis, value, wait)) \
    X(LS_MoveAbsSingleAxis, (int32_t axis, double value, int32_t wait), (axis, value, wait)) \
    X(LS_SetControlPars, LSTEP4_NONE) \
    X(LS_SetMotorCurrent, LSTEP4_D4) \
    X(LS_SetVelSingleAxis, (int32_t axis, double value), (axis, value)) \
    X(LS_SetAccelSingleAxis, LSTEP4_VD) \
    X(LS_CalibrateEx, LSTEP4_V1) \
    X(LS_RMeasureEx, LSTEP4_V1) \
    X(LS_SetShowProt, LSTEP4_V1) \
    X(LS_GetAnalogInputs2, LSTEP4_V3) \
    X(LS_SendString, (const char* command, char* answer, int32_t length, int32_t readAnswer, int32_t timeout), (command, answer, length, readAnswer, timeout)) \
    X(LS_SetSpeedPoti, LSTEP4_V1) \
    X(LS_SetTVRMode, LSTEP4_V4) \
    X(LS_SetAutoStatus, (int32_t value), (value)) \
    X(LS_GetStatusAxis, LSTEP4_V2) \
    X(LS_SetDigIO_Off, LSTEP4_V1) \
    X(LS_SetDigIO_Polarity, LSTEP4_V2) \
    X(LS_SetDigIO_EmergencyStop, LSTEP4_V1) \
    X(LS_SetDigIO_Distance, LSTEP4_V2DV) \
    X(LS_SetDimensions, LSTEP4_INT4) \
    X(LS_MoveRelShort, LSTEP4_NONE) \
    X(LS_SetEncoderPeriod, LSTEP4_D4) \
    X(LS_SetJoystickDir, LSTEP4_V4) \
    X(LS_SetEncoderMask, LSTEP4_V1) \
    X(LS_SetGear, LSTEP4_D4) \
    X(LS_SetHandWheelOn, LSTEP4_V2) \
    X(LS_SetHandWheelOff, LSTEP4_NONE) \
    X(LS_SetFactorTVR, LSTEP4_D4) \
    X(LS_SetTargetWindow, LSTEP4_D4) \
    X(LS_SetController, LSTEP4_V4) \
    X(LS_SetControllerCall, LSTEP4_V1) \
    X(LS_SetControllerSteps, LSTEP4_D4) \
    X(LS_SetControllerFactor, LSTEP4_D4) \
    X(LS_SetControllerTWDelay, LSTEP4_V1) \
    X(LS_SetEncoderRefSignal, LSTEP4_V4) \
    X(LS_SetEncoderPosition, LSTEP4_V1) \
    X(LS_GetVersionStr, LSTEP4_TEXT_BUFFER) \
    X(LS_GetError, LSTEP4_V1) \
    X(LS_GetPosSingleAxis, (int32_t axis, double* position), (axis, position)) \
    X(LS_SetDistance, LSTEP4_D4) \
    X(LS_GetPosEx, LSTEP4_V5) \
    X(LS_SetShowCmdList, LSTEP4_V1) \
    X(LS_SetWriteLogText, LSTEP4_V1) \
    X(LS_SetControllerTimeout, LSTEP4_V1) \
    X(LS_SetEncoderActive, LSTEP4_V1) \
    X(LS_GetSnapshotCount, LSTEP4_V1) \
    X(LS_GetSnapshotPos, LSTEP4_V4) \
    X(LS_SetCorrTblOff, LSTEP4_NONE) \
    X(LS_SetCorrTblOn, LSTEP4_V1) \
    X(LS_SetFactorMode, LSTEP4_VD4) \
    X(LS_SetSnapshot, LSTEP4_V1) \
    X(LS_SetSnapshotPar, LSTEP4_V2) \
    X(LS_SetTrigger, LSTEP4_V1) \
    X(LS_SetTriggerPar, LSTEP4_V3D) \
    X(LS_SetLanguage, (const char* language), (language)) \
    X(LS_GetSwitches, (int32_t* switches), (switches)) \
    X(LS_GetSerialNr, LSTEP4_TEXT_BUFFER) \
    X(LS_SetCalibOffset, LSTEP4_D4) \
    X(LS_SetRMOffset, LSTEP4_D4) \
    X(LS_GetSnapshotPosArray, LSTEP4_V5) \
    X(LS_SetAxisDirection, LSTEP4_V4)
// clang-format on
