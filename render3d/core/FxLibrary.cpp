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
    SLibraries& libraries = Libraries();
    platform::PluginLoadError error;
    if (!libraries.companion)
        libraries.companion = platform::PluginLibrary::LoadByName("SysInfo.dll", error);
    if (!libraries.camera)
        libraries.camera = platform::PluginLibrary::LoadByName("FxLib.dll", error);
    return libraries.camera != nullptr;
}

bool FxUnloadLibraries() {
    SLibraries& libraries = Libraries();
    if (libraries.camera) {
        libraries.companion.reset();
        libraries.camera.reset();
    }
    return true;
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
