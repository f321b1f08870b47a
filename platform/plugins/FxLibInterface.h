#pragma once
// What the Zeltra camera library and its caller share: the records whose fields the camera driver reads
// or fills (a field's place is fixed, the unnamed ones belong to the library), the entry points the
// driver calls, and the test face of the simulated camera behind them. Every entry point answers 0 for
// a failure.

#include "platform/ManualResetEvent.h"
#include "platform/wintypes.h"

#include <cstdint>

struct FxDeviceInfo {
    int32_t reserved[12];
    // -1 when the camera has no label yet.
    int32_t label;
    const char* modelName;
};

struct FxImageFormat {
    int32_t id;
    int32_t width;
    int32_t height;
    int32_t reserved[2];
    const char* name;
};

// 20 bytes, passed by value.
struct FxImageCode {
    // 4 colour, 5 monochrome.
    int32_t kind;
    int32_t second;
    // 8 or 12.
    int32_t bits;
    int32_t channelFactor;
    int32_t fifth;
};
static_assert(sizeof(FxImageCode) == 20);

// Microseconds.
struct FxExposure {
    int32_t reserved;
    int32_t current;
    int32_t reserved2[2];
    int32_t lowest;
    int32_t highest;
};

struct FxBlackOffset {
    int32_t reserved[2];
    int32_t lowest;
    int32_t highest;
};

struct FxGain {
    double reserved[4];
    double lowest;
    double highest;
};

struct FxImageRequest {
    int32_t reserved[7];
    int32_t width;
    int32_t height;
    // Bit 1 mirror X, bit 0 mirror Y.
    int32_t flags;
};

extern "C" {
using FX_VoidFunction = int (*)();
using FX_EnumerateDevicesFunction = int (*)(int32_t* count);
using FX_DeviceInfoFunction = int (*)(int32_t device, FxDeviceInfo* info);
using FX_LabelDeviceFunction = int (*)(int32_t device, int32_t label);
using FX_CameraFunction = int (*)(int32_t label);
// Kind 0: the format table (formatId unused); kind 1: the image codes of the format.
using FX_GetCapabilityFunction = int (*)(int32_t label, int32_t kind, int32_t formatId, const void** table,
                                         int32_t* count);
using FX_AllocateResourcesFunction = int (*)(int32_t label, int32_t buffers, int32_t flags);
// -1 asks the limits, 0 reads the current time, any other value sets it.
using FX_SetExposureTimeFunction = int (*)(int32_t label, int32_t microseconds, FxExposure* exposure);
// -1 asks the limits.
using FX_SetBlackOffsetFunction = int (*)(int32_t label, int32_t offset, FxBlackOffset* limits);
// 0.0 asks the limits.
using FX_SetGainFactorFunction = int (*)(int32_t label, double gain, FxGain* limits);
using FX_SwitchFunction = int (*)(int32_t label, int32_t on);
using FX_SetTriggerModeFunction = int (*)(int32_t label, int32_t mode, int32_t source);
// The library sets the event for every new image.
using FX_DefineImageNotificationEventFunction = int (*)(int32_t label, platform::ManualResetEvent* event);
using FX_SetImageFormatFunction = int (*)(int32_t label, int32_t formatId);
using FX_SetImageCodeFunction = int (*)(int32_t label, FxImageCode code);
using FX_GetImageDataFunction = int (*)(int32_t label, const FxImageRequest* request, void* buffer,
                                        int32_t bytes);
// Three tables of 4096 entries.
using FX_SetGammaLutFunction = int (*)(int32_t label, int32_t enable, const uint16_t* red,
                                       const uint16_t* green, const uint16_t* blue);
using FX_SetWhiteBalanceFunction = int (*)(int32_t label, int32_t mode, int32_t apply, const double* first,
                                           const double* second, const double* third);
using FX_DoWhiteBalanceRectFunction = int (*)(int32_t label, int32_t mode, double* first, double* second,
                                              double* third, RECT area);
using FX_SetAutoExposureFunction = int (*)(int32_t label, int32_t on, int32_t target);
// The region: four values.
using FX_SetPartialScanFunction = int (*)(int32_t label, int32_t on, const int32_t* region);

// The entry points whose words the driver gives no meaning yet: one intptr_t for every 32-bit word of
// the library's call, as such a word holds either a value or an address.
using FX_GetVersionFunction = int (*)();
using FX_DefinePnpNotificationEventFunction = int (*)(intptr_t);
using FX_DefineResetNotificationEventFunction = int (*)(intptr_t);
using FX_GetCurrentImageNrFunction = int (*)(intptr_t);
using FX_DoTriggerFunction = int (*)(intptr_t);
using FX_GetRawDataPtrFunction = int (*)(intptr_t, intptr_t, intptr_t, intptr_t);
using FX_ReleaseRawDataPtrFunction = int (*)(intptr_t, intptr_t);
using FX_CamAuxSettingsFunction = int (*)(intptr_t, intptr_t);
using FX_CamIoSettingsFunction = int (*)(intptr_t, intptr_t);
using FX_CamFlashSettingsFunction = int (*)(intptr_t, intptr_t, intptr_t);
using FX_CamStartFunction = int (*)(intptr_t, intptr_t);
using FX_ResetCameraFunction = int (*)(intptr_t);
using FX_SetFrameCounterFunction = int (*)(intptr_t, intptr_t, intptr_t, intptr_t);
using FX_GetCameraInfoFunction = int (*)(intptr_t, intptr_t, intptr_t);
using FX_ControlCameraByCmdDescFunction = int (*)(intptr_t, intptr_t);
using FX_SetRgbLutFunction = int (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
using FX_SetMacbethColorsFunction = int (*)(intptr_t, intptr_t, intptr_t);
using FX_SetTransformationMatrixFunction = int (*)(intptr_t, intptr_t);
using FX_EnableTransformationMatrixFunction = int (*)(intptr_t, intptr_t);
using FX_SetCoolerFunction = int (*)(intptr_t, intptr_t);
using FX_GetHistogramFunction = int (*)(intptr_t, intptr_t);
using FX_MonitorFunction = int (*)(intptr_t);
using FX_CommandFunction = int (*)(intptr_t, intptr_t, intptr_t, intptr_t);
using FX_SetAutoExposureRectFunction = int (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                               intptr_t);
using FX_SetImageInterpolationFunction = int (*)(intptr_t, intptr_t);
using FX_GetSingleShotFunction = int (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                         intptr_t, intptr_t, intptr_t, intptr_t);
using FX_SetBrightnessCorrectionFunction = int (*)(intptr_t, intptr_t);
using FX_InstallIoCallBackFunction = int (*)(intptr_t, intptr_t, intptr_t);
using FX_InstallExceptCallBackFunction = int (*)(intptr_t, intptr_t);
using FX_WriteShadingTableFunction = int (*)(intptr_t, intptr_t);
using FX_ReadShadingTableFunction = int (*)(intptr_t, intptr_t);
using FX_SetShadingTableFunction = int (*)(intptr_t, intptr_t, intptr_t);
using FX_ColorAdjustmentFunction = int (*)(intptr_t, intptr_t, intptr_t, intptr_t);
using FX_ColorEnableEnhancementFunction = int (*)(intptr_t, intptr_t);
using FX_LineCamSetFrameModeFunction = int (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                               intptr_t);
using FX_LineCamSetLineSyncFunction = int (*)(intptr_t, intptr_t, intptr_t);
using FX_GetHistogramRecordsFunction = int (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                               intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                               intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
using FX_SelectCameraCanalFunction = int (*)(intptr_t);

// Test face. No camera, no formats, no calls.
using FxSimResetFunction = void (*)();
// One camera with that label (-1: none yet) and model name.
using FxSimSetCameraFunction = void (*)(int32_t label, const char* model);
using FxSimAddFormatFunction = void (*)(int32_t id, int32_t width, int32_t height, const char* name);
using FxSimAddCodeFunction = void (*)(int32_t formatId, int32_t kind, int32_t bits, int32_t channelFactor);
// Limits and the camera's current exposure (microseconds).
using FxSimSetLimitsFunction = void (*)(int32_t exposureLowest, int32_t exposureHighest, int32_t current,
                                        int32_t offsetLowest, int32_t offsetHighest, double gainLowest,
                                        double gainHighest);
// The calls made so far as text lines ("SetAutoExposure 1 50"); the line's length, copied up to capacity.
using FxSimCallCountFunction = uint32_t (*)();
using FxSimCallFunction = uint32_t (*)(uint32_t index, char* text, uint32_t capacity);
// What the entry points without a simulation answer; each records its name and words in decimal
// ("FX_DoTrigger 7").
using FxSimSetAnswerFunction = void (*)(int32_t answer);
}
