#pragma once
// The binding of the Zeltra camera library ("FxLib") and its companion ("SysInfo"), both loaded from
// the plug-in folder at run time. Each wrapper looks its entry point up by name on every call and
// answers 0, without calling anything, when the library is not loaded or lacks the entry point.

#include "platform/plugins/FxLibInterface.h"

// Loads the companion library, then the camera library; whether the camera library loaded.
bool FxLoadLibraries();
// Frees both when the camera library is loaded; true when nothing was loaded.
bool FxUnloadLibraries();
bool FxIsLoaded();

int FX_InitLibrary();
int FX_DeInitLibrary();
int FX_DeleteLabelInfo();
int FX_EnumerateDevices(int32_t* count);
int FX_DeviceInfo(int32_t device, FxDeviceInfo* info);
int FX_LabelDevice(int32_t device, int32_t label);
int FX_OpenCamera(int32_t label);
int FX_CloseCamera(int32_t label);
int FX_GetCapability(int32_t label, int32_t kind, int32_t formatId, const void** table, int32_t* count);
int FX_AllocateResources(int32_t label, int32_t buffers, int32_t flags);
int FX_SetExposureTime(int32_t label, int32_t microseconds, FxExposure* exposure);
int FX_SetBlackOffset(int32_t label, int32_t offset, FxBlackOffset* limits);
int FX_SetGainFactor(int32_t label, double gain, FxGain* limits);
int FX_StartDataCapture(int32_t label, int32_t on);
int FX_SetTriggerMode(int32_t label, int32_t mode, int32_t source);
int FX_DefineImageNotificationEvent(int32_t label, platform::ManualResetEvent* event);
int FX_SetImageFormat(int32_t label, int32_t formatId);
int FX_SetImageCode(int32_t label, FxImageCode code);
int FX_GetImageData(int32_t label, const FxImageRequest* request, void* buffer, int32_t bytes);
int FX_SetGammaLut(int32_t label, int32_t enable, const uint16_t* red, const uint16_t* green,
                   const uint16_t* blue);
int FX_SetWhiteBalance(int32_t label, int32_t mode, int32_t apply, const double* first, const double* second,
                       const double* third);
int FX_DoWhiteBalanceRect(int32_t label, int32_t mode, double* first, double* second, double* third,
                          RECT area);
int FX_SetAutoExposure(int32_t label, int32_t on, int32_t target);
int FX_SetPartialScan(int32_t label, int32_t on, const int32_t* region);
