// The Zeltra camera library with one simulated, free-running camera: it lists the formats and image
// codes the test gives it, keeps the settings it is sent, records every call, and sets the image event
// when capture starts and after every image read.

#include "platform/plugins/FxLibInterface.h"
#include "platform/plugins/SimulatedCallLog.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#define FX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct SFormat {
    FxImageFormat record;
    std::string name;
};

struct SCamera {
    std::recursive_mutex lock;
    bool present = false;
    int32_t label = -1;
    std::string model;
    std::vector<SFormat> formats;
    std::vector<FxImageFormat> formatTable;
    std::map<int32_t, std::vector<FxImageCode>> codes;
    int32_t exposureLowest = 0, exposureHighest = 0, exposure = 0;
    int32_t offsetLowest = 0, offsetHighest = 0;
    double gainLowest = 0, gainHighest = 0;
    platform::ManualResetEvent* event = nullptr;
    bool capturing = false;
    platform::plugins::SimulatedCallLog calls;
};

SCamera& Camera() {
    static SCamera camera;
    return camera;
}

bool IsOpenLabel(SCamera& camera, int32_t label) {
    return camera.present && label == camera.label;
}

void SignalImage(SCamera& camera) {
    if (camera.event && camera.capturing)
        camera.event->Set();
}

} // namespace

FX_EXPORT int FX_InitLibrary() {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("InitLibrary");
    return 1;
}

FX_EXPORT int FX_DeInitLibrary() {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("DeInitLibrary");
    return 1;
}

FX_EXPORT int FX_DeleteLabelInfo() {
    return 1;
}

FX_EXPORT int FX_EnumerateDevices(int32_t* count) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    *count = camera.present ? 1 : 0;
    return 1;
}

FX_EXPORT int FX_DeviceInfo(int32_t, FxDeviceInfo* info) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    if (!camera.present)
        return 0;
    *info = {};
    info->label = camera.label;
    info->modelName = camera.model.c_str();
    return 1;
}

FX_EXPORT int FX_LabelDevice(int32_t device, int32_t label) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("LabelDevice %d %d", device, label);
    camera.label = label;
    return 1;
}

FX_EXPORT int FX_OpenCamera(int32_t label) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("OpenCamera %d", label);
    return IsOpenLabel(camera, label) ? 1 : 0;
}

FX_EXPORT int FX_CloseCamera(int32_t label) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("CloseCamera %d", label);
    camera.event = nullptr;
    return 1;
}

FX_EXPORT int FX_GetCapability(int32_t label, int32_t kind, int32_t formatId, const void** table,
                               int32_t* count) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    if (!IsOpenLabel(camera, label))
        return 0;
    if (kind == 0) {
        camera.formatTable.clear();
        for (SFormat& format : camera.formats) {
            format.record.name = format.name.c_str();
            camera.formatTable.push_back(format.record);
        }
        *table = camera.formatTable.data();
        *count = int32_t(camera.formatTable.size());
        return 1;
    }
    const std::vector<FxImageCode>& codes = camera.codes[formatId];
    *table = codes.data();
    *count = int32_t(codes.size());
    return 1;
}

FX_EXPORT int FX_AllocateResources(int32_t, int32_t, int32_t) {
    return 1;
}

FX_EXPORT int FX_SetExposureTime(int32_t label, int32_t microseconds, FxExposure* exposure) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    if (!IsOpenLabel(camera, label))
        return 0;
    if (microseconds > 0) {
        camera.calls.Record("SetExposureTime %d", microseconds);
        camera.exposure = microseconds;
    }
    if (exposure) {
        exposure->current = camera.exposure;
        exposure->lowest = camera.exposureLowest;
        exposure->highest = camera.exposureHighest;
    }
    return 1;
}

FX_EXPORT int FX_SetBlackOffset(int32_t label, int32_t offset, FxBlackOffset* limits) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    if (!IsOpenLabel(camera, label))
        return 0;
    if (offset >= 0)
        camera.calls.Record("SetBlackOffset %d", offset);
    if (limits) {
        limits->lowest = camera.offsetLowest;
        limits->highest = camera.offsetHighest;
    }
    return 1;
}

FX_EXPORT int FX_SetGainFactor(int32_t label, double gain, FxGain* limits) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    if (!IsOpenLabel(camera, label))
        return 0;
    if (gain != 0.0)
        camera.calls.Record("SetGainFactor %g", gain);
    if (limits) {
        limits->lowest = camera.gainLowest;
        limits->highest = camera.gainHighest;
    }
    return 1;
}

FX_EXPORT int FX_StartDataCapture(int32_t label, int32_t on) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("StartDataCapture %d", on);
    camera.capturing = on != 0 && IsOpenLabel(camera, label);
    SignalImage(camera);
    return 1;
}

FX_EXPORT int FX_SetTriggerMode(int32_t, int32_t, int32_t) {
    return 1;
}

FX_EXPORT int FX_DefineImageNotificationEvent(int32_t label, platform::ManualResetEvent* event) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    if (!IsOpenLabel(camera, label))
        return 0;
    camera.event = event;
    SignalImage(camera);
    return 1;
}

FX_EXPORT int FX_SetImageFormat(int32_t label, int32_t formatId) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("SetImageFormat %d", formatId);
    return IsOpenLabel(camera, label);
}

FX_EXPORT int FX_SetImageCode(int32_t label, FxImageCode code) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("SetImageCode %d %d", code.kind, code.bits);
    return IsOpenLabel(camera, label);
}

FX_EXPORT int FX_GetImageData(int32_t label, const FxImageRequest* request, void* buffer, int32_t bytes) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("GetImageData %d %d %d %d", request->width, request->height, request->flags, bytes);
    if (!IsOpenLabel(camera, label) || bytes <= 0)
        return 0;
    auto* target = static_cast<BYTE*>(buffer);
    for (int32_t i = 0; i < bytes; ++i)
        target[i] = BYTE(i % 251);
    SignalImage(camera);
    return 1;
}

FX_EXPORT int FX_SetGammaLut(int32_t, int32_t enable, const uint16_t* red, const uint16_t* green,
                             const uint16_t* blue) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    const bool same = std::memcmp(red, green, 4096 * 2) == 0 && std::memcmp(red, blue, 4096 * 2) == 0;
    camera.calls.Record("SetGammaLut %d %u %u %s", enable, unsigned(red[1024]), unsigned(red[4095]),
                        same ? "same" : "differ");
    return 1;
}

FX_EXPORT int FX_SetWhiteBalance(int32_t, int32_t, int32_t, const double* first, const double* second,
                                 const double* third) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("SetWhiteBalance %g %g %g", *first, *second, *third);
    return 1;
}

FX_EXPORT int FX_DoWhiteBalanceRect(int32_t label, int32_t, double* first, double* second, double* third,
                                    RECT area) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("DoWhiteBalanceRect %d %d %d %d", area.left, area.top, area.right, area.bottom);
    *first = 1.25;
    *second = 1.0;
    *third = 0.75;
    return IsOpenLabel(camera, label);
}

FX_EXPORT int FX_SetAutoExposure(int32_t label, int32_t on, int32_t target) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("SetAutoExposure %d %d", on, target);
    return IsOpenLabel(camera, label);
}

FX_EXPORT int FX_SetPartialScan(int32_t, int32_t on, const int32_t* region) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("SetPartialScan %d %d %d %d %d", on, region[0], region[1], region[2], region[3]);
    return 1;
}

FX_EXPORT void FxSimReset() {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.present = false;
    camera.label = -1;
    camera.model.clear();
    camera.formats.clear();
    camera.codes.clear();
    camera.event = nullptr;
    camera.capturing = false;
    camera.calls.Clear();
}

FX_EXPORT void FxSimSetCamera(int32_t label, const char* model) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.present = true;
    camera.label = label;
    camera.model = model;
}

FX_EXPORT void FxSimAddFormat(int32_t id, int32_t width, int32_t height, const char* name) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.formats.push_back({FxImageFormat{id, width, height, {}, nullptr}, name});
}

FX_EXPORT void FxSimAddCode(int32_t formatId, int32_t kind, int32_t bits, int32_t channelFactor) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.codes[formatId].push_back({kind, 0, bits, channelFactor, 0});
}

FX_EXPORT void FxSimSetLimits(int32_t exposureLowest, int32_t exposureHighest, int32_t current,
                              int32_t offsetLowest, int32_t offsetHighest, double gainLowest,
                              double gainHighest) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.exposureLowest = exposureLowest;
    camera.exposureHighest = exposureHighest;
    camera.exposure = current;
    camera.offsetLowest = offsetLowest;
    camera.offsetHighest = offsetHighest;
    camera.gainLowest = gainLowest;
    camera.gainHighest = gainHighest;
}

FX_EXPORT uint32_t FxSimCallCount() {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    return camera.calls.Count();
}

FX_EXPORT uint32_t FxSimCall(uint32_t index, char* text, uint32_t capacity) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    return camera.calls.Copy(index, text, capacity);
}
