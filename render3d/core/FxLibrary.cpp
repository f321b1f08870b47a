#include "render3d/core/FxLibrary.h"

#include "platform/PluginLibrary.h"

#include <memory>

namespace {

struct SLibraries {
    std::unique_ptr<platform::PluginLibrary> companion;
    std::unique_ptr<platform::PluginLibrary> camera;
};

SLibraries& Libraries() {
    static SLibraries libraries;
    return libraries;
}

template <class Function, class... Args> int Call(const char* name, Args... args) {
    const std::unique_ptr<platform::PluginLibrary>& camera = Libraries().camera;
    if (!camera)
        return 0;
    const auto entry = camera->Find<Function>(name);
    return entry ? entry(args...) : 0;
}

} // namespace

bool FxLoadLibraries() {
    return FxLoadLibraries("SysInfo.dll", "FxLib.dll");
}

bool FxLoadLibraries(std::string_view companionFile, std::string_view cameraFile) {
    SLibraries& libraries = Libraries();
    platform::PluginLoadError error;
    if (!libraries.companion)
        libraries.companion = platform::PluginLibrary::LoadByName(companionFile, error);
    if (!libraries.camera)
        libraries.camera = platform::PluginLibrary::LoadByName(cameraFile, error);
    return libraries.camera != nullptr;
}

bool FxUnloadLibraries() {
    SLibraries& libraries = Libraries();
    bool freed = true;
    // A companion left behind by a load that found no camera library goes as well.
    for (std::unique_ptr<platform::PluginLibrary>* library : {&libraries.companion, &libraries.camera})
        if (*library)
            freed = platform::PluginLibrary::Free(std::move(*library));
    return freed;
}

bool FxIsLoaded() {
    return Libraries().camera != nullptr;
}

int FX_InitLibrary() {
    return Call<FX_VoidFunction>("FX_InitLibrary");
}
int FX_DeInitLibrary() {
    return Call<FX_VoidFunction>("FX_DeInitLibrary");
}
int FX_DeleteLabelInfo() {
    return Call<FX_VoidFunction>("FX_DeleteLabelInfo");
}
int FX_EnumerateDevices(int32_t* count) {
    return Call<FX_EnumerateDevicesFunction>("FX_EnumerateDevices", count);
}
int FX_DeviceInfo(int32_t device, FxDeviceInfo* info) {
    return Call<FX_DeviceInfoFunction>("FX_DeviceInfo", device, info);
}
int FX_LabelDevice(int32_t device, int32_t label) {
    return Call<FX_LabelDeviceFunction>("FX_LabelDevice", device, label);
}
int FX_OpenCamera(int32_t label) {
    return Call<FX_CameraFunction>("FX_OpenCamera", label);
}
int FX_CloseCamera(int32_t label) {
    return Call<FX_CameraFunction>("FX_CloseCamera", label);
}
int FX_GetCapability(int32_t label, int32_t kind, int32_t formatId, const void** table, int32_t* count) {
    return Call<FX_GetCapabilityFunction>("FX_GetCapability", label, kind, formatId, table, count);
}
int FX_AllocateResources(int32_t label, int32_t buffers, int32_t flags) {
    return Call<FX_AllocateResourcesFunction>("FX_AllocateResources", label, buffers, flags);
}
int FX_SetExposureTime(int32_t label, int32_t microseconds, FxExposure* exposure) {
    return Call<FX_SetExposureTimeFunction>("FX_SetExposureTime", label, microseconds, exposure);
}
int FX_SetBlackOffset(int32_t label, int32_t offset, FxBlackOffset* limits) {
    return Call<FX_SetBlackOffsetFunction>("FX_SetBlackOffset", label, offset, limits);
}
int FX_SetGainFactor(int32_t label, double gain, FxGain* limits) {
    return Call<FX_SetGainFactorFunction>("FX_SetGainFactor", label, gain, limits);
}
int FX_StartDataCapture(int32_t label, int32_t on) {
    return Call<FX_SwitchFunction>("FX_StartDataCapture", label, on);
}
int FX_SetTriggerMode(int32_t label, int32_t mode, int32_t source) {
    return Call<FX_SetTriggerModeFunction>("FX_SetTriggerMode", label, mode, source);
}
int FX_DefineImageNotificationEvent(int32_t label, platform::ManualResetEvent* event) {
    return Call<FX_DefineImageNotificationEventFunction>("FX_DefineImageNotificationEvent", label, event);
}
int FX_SetImageFormat(int32_t label, int32_t formatId) {
    return Call<FX_SetImageFormatFunction>("FX_SetImageFormat", label, formatId);
}
int FX_SetImageCode(int32_t label, FxImageCode code) {
    return Call<FX_SetImageCodeFunction>("FX_SetImageCode", label, code);
}
int FX_GetImageData(int32_t label, const FxImageRequest* request, void* buffer, int32_t bytes) {
    return Call<FX_GetImageDataFunction>("FX_GetImageData", label, request, buffer, bytes);
}
int FX_SetGammaLut(int32_t label, int32_t enable, const uint16_t* red, const uint16_t* green,
                   const uint16_t* blue) {
    return Call<FX_SetGammaLutFunction>("FX_SetGammaLut", label, enable, red, green, blue);
}
int FX_SetWhiteBalance(int32_t label, int32_t mode, int32_t apply, const double* first, const double* second,
                       const double* third) {
    return Call<FX_SetWhiteBalanceFunction>("FX_SetWhiteBalance", label, mode, apply, first, second, third);
}
int FX_DoWhiteBalanceRect(int32_t label, int32_t mode, double* first, double* second, double* third,
                          RECT area) {
    return Call<FX_DoWhiteBalanceRectFunction>("FX_DoWhiteBalanceRect", label, mode, first, second, third,
                                               area);
}
int FX_SetAutoExposure(int32_t label, int32_t on, int32_t target) {
    return Call<FX_SetAutoExposureFunction>("FX_SetAutoExposure", label, on, target);
}
int FX_SetPartialScan(int32_t label, int32_t on, const int32_t* region) {
    return Call<FX_SetPartialScanFunction>("FX_SetPartialScan", label, on, region);
}
int FX_GetVersion() {
    return Call<FX_GetVersionFunction>("FX_GetVersion");
}
int FX_DefinePnpNotificationEvent(intptr_t w0) {
    return Call<FX_DefinePnpNotificationEventFunction>("FX_DefinePnpNotificationEvent", w0);
}
int FX_DefineResetNotificationEvent(intptr_t w0) {
    return Call<FX_DefineResetNotificationEventFunction>("FX_DefineResetNotificationEvent", w0);
}
int FX_GetCurrentImageNr(intptr_t w0) {
    return Call<FX_GetCurrentImageNrFunction>("FX_GetCurrentImageNr", w0);
}
int FX_DoTrigger(intptr_t w0) {
    return Call<FX_DoTriggerFunction>("FX_DoTrigger", w0);
}
int FX_GetRawDataPtr(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3) {
    return Call<FX_GetRawDataPtrFunction>("FX_GetRawDataPtr", w0, w1, w2, w3);
}
int FX_ReleaseRawDataPtr(intptr_t w0, intptr_t w1) {
    return Call<FX_ReleaseRawDataPtrFunction>("FX_ReleaseRawDataPtr", w0, w1);
}
int FX_CamAuxSettings(intptr_t w0, intptr_t w1) {
    return Call<FX_CamAuxSettingsFunction>("FX_CamAuxSettings", w0, w1);
}
int FX_CamIoSettings(intptr_t w0, intptr_t w1) {
    return Call<FX_CamIoSettingsFunction>("FX_CamIoSettings", w0, w1);
}
int FX_CamFlashSettings(intptr_t w0, intptr_t w1, intptr_t w2) {
    return Call<FX_CamFlashSettingsFunction>("FX_CamFlashSettings", w0, w1, w2);
}
int FX_CamStart(intptr_t w0, intptr_t w1) {
    return Call<FX_CamStartFunction>("FX_CamStart", w0, w1);
}
int FX_ResetCamera(intptr_t w0) {
    return Call<FX_ResetCameraFunction>("FX_ResetCamera", w0);
}
int FX_SetFrameCounter(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3) {
    return Call<FX_SetFrameCounterFunction>("FX_SetFrameCounter", w0, w1, w2, w3);
}
int FX_GetCameraInfo(intptr_t w0, intptr_t w1, intptr_t w2) {
    return Call<FX_GetCameraInfoFunction>("FX_GetCameraInfo", w0, w1, w2);
}
int FX_ControlCameraByCmdDesc(intptr_t w0, intptr_t w1) {
    return Call<FX_ControlCameraByCmdDescFunction>("FX_ControlCameraByCmdDesc", w0, w1);
}
int FX_SetRgbLut(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5) {
    return Call<FX_SetRgbLutFunction>("FX_SetRgbLut", w0, w1, w2, w3, w4, w5);
}
int FX_SetMacbethColors(intptr_t w0, intptr_t w1, intptr_t w2) {
    return Call<FX_SetMacbethColorsFunction>("FX_SetMacbethColors", w0, w1, w2);
}
int FX_SetTransformationMatrix(intptr_t w0, intptr_t w1) {
    return Call<FX_SetTransformationMatrixFunction>("FX_SetTransformationMatrix", w0, w1);
}
int FX_EnableTransformationMatrix(intptr_t w0, intptr_t w1) {
    return Call<FX_EnableTransformationMatrixFunction>("FX_EnableTransformationMatrix", w0, w1);
}
int FX_SetCooler(intptr_t w0, intptr_t w1) {
    return Call<FX_SetCoolerFunction>("FX_SetCooler", w0, w1);
}
int FX_GetHistogram(intptr_t w0, intptr_t w1) {
    return Call<FX_GetHistogramFunction>("FX_GetHistogram", w0, w1);
}
int FX_Monitor(intptr_t w0) {
    return Call<FX_MonitorFunction>("FX_Monitor", w0);
}
int FX_Command(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3) {
    return Call<FX_CommandFunction>("FX_Command", w0, w1, w2, w3);
}
int FX_SetAutoExposureRect(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5,
                           intptr_t w6) {
    return Call<FX_SetAutoExposureRectFunction>("FX_SetAutoExposureRect", w0, w1, w2, w3, w4, w5, w6);
}
int FX_SetImageInterpolation(intptr_t w0, intptr_t w1) {
    return Call<FX_SetImageInterpolationFunction>("FX_SetImageInterpolation", w0, w1);
}
int FX_GetSingleShot(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5,
                     intptr_t w6, intptr_t w7, intptr_t w8, intptr_t w9, intptr_t w10) {
    return Call<FX_GetSingleShotFunction>("FX_GetSingleShot", w0, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10);
}
int FX_SetBrightnessCorrection(intptr_t w0, intptr_t w1) {
    return Call<FX_SetBrightnessCorrectionFunction>("FX_SetBrightnessCorrection", w0, w1);
}
int FX_InstallIoCallBack(intptr_t w0, intptr_t w1, intptr_t w2) {
    return Call<FX_InstallIoCallBackFunction>("FX_InstallIoCallBack", w0, w1, w2);
}
int FX_InstallExceptCallBack(intptr_t w0, intptr_t w1) {
    return Call<FX_InstallExceptCallBackFunction>("FX_InstallExceptCallBack", w0, w1);
}
int FX_WriteShadingTable(intptr_t w0, intptr_t w1) {
    return Call<FX_WriteShadingTableFunction>("FX_WriteShadingTable", w0, w1);
}
int FX_ReadShadingTable(intptr_t w0, intptr_t w1) {
    return Call<FX_ReadShadingTableFunction>("FX_ReadShadingTable", w0, w1);
}
int FX_SetShadingTable(intptr_t w0, intptr_t w1, intptr_t w2) {
    return Call<FX_SetShadingTableFunction>("FX_SetShadingTable", w0, w1, w2);
}
int FX_ColorAdjustment(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3) {
    return Call<FX_ColorAdjustmentFunction>("FX_ColorAdjustment", w0, w1, w2, w3);
}
int FX_ColorEnableEnhancement(intptr_t w0, intptr_t w1) {
    return Call<FX_ColorEnableEnhancementFunction>("FX_ColorEnableEnhancement", w0, w1);
}
int FX_LineCamSetFrameMode(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5,
                           intptr_t w6) {
    return Call<FX_LineCamSetFrameModeFunction>("FX_LineCamSetFrameMode", w0, w1, w2, w3, w4, w5, w6);
}
int FX_LineCamSetLineSync(intptr_t w0, intptr_t w1, intptr_t w2) {
    return Call<FX_LineCamSetLineSyncFunction>("FX_LineCamSetLineSync", w0, w1, w2);
}
int FX_GetHistogramRecords(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5,
                           intptr_t w6, intptr_t w7, intptr_t w8, intptr_t w9, intptr_t w10, intptr_t w11,
                           intptr_t w12, intptr_t w13, intptr_t w14, intptr_t w15, intptr_t w16) {
    return Call<FX_GetHistogramRecordsFunction>("FX_GetHistogramRecords", w0, w1, w2, w3, w4, w5, w6, w7, w8,
                                                w9, w10, w11, w12, w13, w14, w15, w16);
}
int FX_SelectCameraCanal(intptr_t w0) {
    return Call<FX_SelectCameraCanalFunction>("FX_SelectCameraCanal", w0);
}
