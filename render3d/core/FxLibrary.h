#pragma once
// The binding of the Zeltra camera library ("FxLib") and its companion ("SysInfo"), both loaded from
// the plug-in folder at run time. Each wrapper looks its entry point up by name on every call and
// answers 0, without calling anything, when the library is not loaded or lacks the entry point; it passes
// its arguments unchanged and answers the entry's result. Entry points whose words no caller gives a
// meaning take one intptr_t a word.

#include "platform/plugins/FxLibInterface.h"

#include <string_view>

// Loads the companion library, then the camera library; whether the camera library loaded.
bool FxLoadLibraries();
// The same with other plain file names of the plug-in folder, so that tests can put another library in
// either place.
bool FxLoadLibraries(std::string_view companionFile, std::string_view cameraFile);
// Frees the companion library, then the camera library; whether the last one freed went (true when
// nothing was loaded).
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

// The entries the driver does not call yet, one intptr_t a word.
int FX_GetVersion();
int FX_DefinePnpNotificationEvent(intptr_t w0);
int FX_DefineResetNotificationEvent(intptr_t w0);
int FX_GetCurrentImageNr(intptr_t w0);
int FX_DoTrigger(intptr_t w0);
int FX_GetRawDataPtr(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3);
int FX_ReleaseRawDataPtr(intptr_t w0, intptr_t w1);
int FX_CamAuxSettings(intptr_t w0, intptr_t w1);
int FX_CamIoSettings(intptr_t w0, intptr_t w1);
int FX_CamFlashSettings(intptr_t w0, intptr_t w1, intptr_t w2);
int FX_CamStart(intptr_t w0, intptr_t w1);
int FX_ResetCamera(intptr_t w0);
int FX_SetFrameCounter(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3);
int FX_GetCameraInfo(intptr_t w0, intptr_t w1, intptr_t w2);
int FX_ControlCameraByCmdDesc(intptr_t w0, intptr_t w1);
int FX_SetRgbLut(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5);
int FX_SetMacbethColors(intptr_t w0, intptr_t w1, intptr_t w2);
int FX_SetTransformationMatrix(intptr_t w0, intptr_t w1);
int FX_EnableTransformationMatrix(intptr_t w0, intptr_t w1);
int FX_SetCooler(intptr_t w0, intptr_t w1);
int FX_GetHistogram(intptr_t w0, intptr_t w1);
int FX_Monitor(intptr_t w0);
int FX_Command(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3);
int FX_SetAutoExposureRect(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5,
                           intptr_t w6);
int FX_SetImageInterpolation(intptr_t w0, intptr_t w1);
int FX_GetSingleShot(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5,
                     intptr_t w6, intptr_t w7, intptr_t w8, intptr_t w9, intptr_t w10);
int FX_SetBrightnessCorrection(intptr_t w0, intptr_t w1);
int FX_InstallIoCallBack(intptr_t w0, intptr_t w1, intptr_t w2);
int FX_InstallExceptCallBack(intptr_t w0, intptr_t w1);
int FX_WriteShadingTable(intptr_t w0, intptr_t w1);
int FX_ReadShadingTable(intptr_t w0, intptr_t w1);
int FX_SetShadingTable(intptr_t w0, intptr_t w1, intptr_t w2);
int FX_ColorAdjustment(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3);
int FX_ColorEnableEnhancement(intptr_t w0, intptr_t w1);
int FX_LineCamSetFrameMode(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5,
                           intptr_t w6);
int FX_LineCamSetLineSync(intptr_t w0, intptr_t w1, intptr_t w2);
int FX_GetHistogramRecords(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5,
                           intptr_t w6, intptr_t w7, intptr_t w8, intptr_t w9, intptr_t w10, intptr_t w11,
                           intptr_t w12, intptr_t w13, intptr_t w14, intptr_t w15, intptr_t w16);
int FX_SelectCameraCanal(intptr_t w0);
