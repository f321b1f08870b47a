// The Zeltra camera library with one simulated, free-running camera: it lists the formats and image
// codes the test gives it, keeps the settings it is sent, records every call, and sets the image event
// when capture starts and after every image read. The entry points it does not simulate log their words
// and answer what the test sets.

#include "platform/plugins/FxLibInterface.h"
#include "platform/plugins/SimulatedCallLog.h"

#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Each exported function takes the lock of one shared camera object, so calls from several threads
// run one after another. Tests describe the camera through the FxSim functions; the FX functions
// then check the label, answer from that description and log text lines that tests read back.
// Image flow is driven by two facts, a defined event and a running capture: whenever both hold,
// starting, defining the event or reading an image sets the event. The remaining entry points
// share one helper that logs their arguments and returns a preset answer. Pointers handed out lead
// into the shared object and last until its contents change.
#define FX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct SFormat {
    // The name pointer in the record is filled in when formats are listed; the text itself lives
    // in the string beside it.
    FxImageFormat record;
    std::string name;
};

struct SCamera {
    std::recursive_mutex lock;
    bool present = false;
    int32_t label = -1;
    std::string model;
    std::vector<SFormat> formats;
    // The array handed to callers, kept here so that it outlives the call that returns it.
    std::vector<FxImageFormat> formatTable;
    std::map<int32_t, std::vector<FxImageCode>> codes;
    int32_t exposureLowest = 0, exposureHighest = 0, exposure = 0;
    int32_t offsetLowest = 0, offsetHighest = 0;
    double gainLowest = 0, gainHighest = 0;
    // Borrowed from the caller, who must keep it alive until the camera is closed, another event
    // is defined or the simulation is reset.
    platform::ManualResetEvent* event = nullptr;
    bool capturing = false;
    int32_t answer = 0;
    platform::plugins::SimulatedCallLog calls;
};

SCamera& Camera() {
    static SCamera camera;
    return camera;
}

// Whether the camera was opened is not tracked; a present camera with the matching label is
// enough. The presence test matters because the label starts at -1, which a caller might also
// pass.
bool IsOpenLabel(SCamera& camera, int32_t label) {
    return camera.present && label == camera.label;
}

// Both conditions are needed, so event and capture may be set up in either order: whichever comes
// second raises the first signal. Nothing here resets the event; that is left to the waiting side.
void SignalImage(SCamera& camera) {
    if (camera.event && camera.capturing)
        camera.event->Set();
}

// An entry point without a simulation: its name and words go to the log, the test's answer back.
int RecordWords(const char* name, std::initializer_list<intptr_t> words) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    std::string line = name;
    // The blank goes in front of each word, so a call without words logs its bare name, and
    // FX_DoTrigger with 3 logs "FX_DoTrigger 3". Pointers appear as decimal numbers and are not
    // followed.
    for (const intptr_t word : words)
        line += " " + std::to_string(word);
    camera.calls.Add(std::move(line));
    return camera.answer;
}

} // namespace

FX_EXPORT int FX_InitLibrary() {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    // Simulated entry points log their name without the FX_ prefix, while those going through
    // RecordWords keep it; a test comparing lines has to match that.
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

// No camera is still a success: the call returns 1 with a count of 0.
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
    // Points into the stored model text, so it is valid until the model is set again or the
    // simulation is reset.
    info->modelName = camera.model.c_str();
    return 1;
}

FX_EXPORT int FX_LabelDevice(int32_t device, int32_t label) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("LabelDevice %d %d", device, label);
    // Later calls are matched against this label, replacing the one the test gave. The device
    // number is just logged, as there is a single camera.
    camera.label = label;
    return 1;
}

FX_EXPORT int FX_OpenCamera(int32_t label) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    // Logged before the label is checked, so a refused attempt shows in the log too.
    camera.calls.Record("OpenCamera %d", label);
    return IsOpenLabel(camera, label) ? 1 : 0;
}

FX_EXPORT int FX_CloseCamera(int32_t label) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("CloseCamera %d", label);
    // Dropped so that no later signal reaches an event the caller may destroy after closing.
    camera.event = nullptr;
    return 1;
}

FX_EXPORT int FX_GetCapability(int32_t label, int32_t kind, int32_t formatId, const void** table,
                               int32_t* count) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    if (!IsOpenLabel(camera, label))
        return 0;
    // Kind 0 lists the image formats and ignores formatId; other kinds list the image codes of
    // that format.
    if (kind == 0) {
        camera.formatTable.clear();
        for (SFormat& format : camera.formats) {
            // Set afresh at each listing because adding a format can move the strings, which would
            // leave older name pointers dangling. The table stays valid until the next listing,
            // its names until the formats change.
            format.record.name = format.name.c_str();
            camera.formatTable.push_back(format.record);
        }
        *table = camera.formatTable.data();
        *count = int32_t(camera.formatTable.size());
        return 1;
    }
    // An unknown format gets an empty entry here, so the caller sees success with a count of 0.
    // The pointer holds until a code is added to the same format or the simulation is reset.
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
    // Zero or less asks without setting: nothing is logged, and the structure returns the current
    // value and the limits. A positive value is kept as sent, without clamping, so setting 5000
    // reads back as 5000.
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
    // Zero is a real offset here, so it takes a negative value to ask for the limits alone. The
    // offset is logged but not kept.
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
    // For the gain, exactly 0.0 is the value that asks for the limits alone.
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
    // Updated before the signal, so stopping raises none. A label that does not match leaves
    // capture off, though the call still returns 1.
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
    // If capture is already running, the new event is set at once; otherwise a caller who starts
    // capture first would wait for an image that was already announced. A null event is accepted
    // and ends the signalling.
    SignalImage(camera);
    return 1;
}

FX_EXPORT int FX_SetImageFormat(int32_t label, int32_t formatId) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.calls.Record("SetImageFormat %d", formatId);
    // The match becomes 1 or 0. The format is neither stored nor looked up in the list, so an
    // unknown id succeeds as well.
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
    // The request is read before the label is checked, so it must not be null even for a call that
    // will fail.
    camera.calls.Record("GetImageData %d %d %d %d", request->width, request->height, request->flags, bytes);
    if (!IsOpenLabel(camera, label) || bytes <= 0)
        return 0;
    auto* target = static_cast<BYTE*>(buffer);
    // A fixed pattern counting 0 to 250 and starting over, so byte 251 is 0 again. As 251 is not a
    // divisor of usual row lengths, rows differ: with 640 bytes a row, the second starts at 640 %
    // 251 = 138.
    for (int32_t i = 0; i < bytes; ++i)
        target[i] = BYTE(i % 251);
    // The read announces the next image, which keeps a read loop going without a timer. A failed
    // read returns earlier and raises no signal.
    SignalImage(camera);
    return 1;
}

FX_EXPORT int FX_SetGammaLut(int32_t, int32_t enable, const uint16_t* red, const uint16_t* green,
                             const uint16_t* blue) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    // Each table must hold 4096 16-bit entries, even when enable is 0, because all three are
    // compared in full.
    const bool same = std::memcmp(red, green, 4096 * 2) == 0 && std::memcmp(red, blue, 4096 * 2) == 0;
    // Two samples and the comparison stand for the tables in the log: three identity tables with
    // enable 1 give "SetGammaLut 1 1024 4095 same".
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

// The three results are constants that do not depend on the area. They differ from each other, so
// swapped channels show, and are exact in binary, so tests can compare them for equality. They are
// written even when the label does not match and 0 is returned.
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
    // The region is read whether the scan is switched on or off, so it must point to four values
    // in both cases.
    camera.calls.Record("SetPartialScan %d %d %d %d %d", on, region[0], region[1], region[2], region[3]);
    return 1;
}

FX_EXPORT int FX_GetVersion() {
    return RecordWords("FX_GetVersion", {});
}
FX_EXPORT int FX_DefinePnpNotificationEvent(intptr_t w0) {
    return RecordWords("FX_DefinePnpNotificationEvent", {w0});
}
FX_EXPORT int FX_DefineResetNotificationEvent(intptr_t w0) {
    return RecordWords("FX_DefineResetNotificationEvent", {w0});
}
FX_EXPORT int FX_GetCurrentImageNr(intptr_t w0) {
    return RecordWords("FX_GetCurrentImageNr", {w0});
}
// Logs the trigger but raises no image event; signals come from the capture, event and image read
// calls.
FX_EXPORT int FX_DoTrigger(intptr_t w0) {
    return RecordWords("FX_DoTrigger", {w0});
}
// Words that are pointers are not written through, so output arguments keep the caller's contents
// even if the preset answer reports success.
FX_EXPORT int FX_GetRawDataPtr(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3) {
    return RecordWords("FX_GetRawDataPtr", {w0, w1, w2, w3});
}
FX_EXPORT int FX_ReleaseRawDataPtr(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_ReleaseRawDataPtr", {w0, w1});
}
FX_EXPORT int FX_CamAuxSettings(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_CamAuxSettings", {w0, w1});
}
FX_EXPORT int FX_CamIoSettings(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_CamIoSettings", {w0, w1});
}
FX_EXPORT int FX_CamFlashSettings(intptr_t w0, intptr_t w1, intptr_t w2) {
    return RecordWords("FX_CamFlashSettings", {w0, w1, w2});
}
// Does not touch the capturing flag, which FX_StartDataCapture sets.
FX_EXPORT int FX_CamStart(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_CamStart", {w0, w1});
}
// Label, event and capture state survive this call; FxSimReset is what clears them.
FX_EXPORT int FX_ResetCamera(intptr_t w0) {
    return RecordWords("FX_ResetCamera", {w0});
}
FX_EXPORT int FX_SetFrameCounter(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3) {
    return RecordWords("FX_SetFrameCounter", {w0, w1, w2, w3});
}
FX_EXPORT int FX_GetCameraInfo(intptr_t w0, intptr_t w1, intptr_t w2) {
    return RecordWords("FX_GetCameraInfo", {w0, w1, w2});
}
FX_EXPORT int FX_ControlCameraByCmdDesc(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_ControlCameraByCmdDesc", {w0, w1});
}
FX_EXPORT int FX_SetRgbLut(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5) {
    return RecordWords("FX_SetRgbLut", {w0, w1, w2, w3, w4, w5});
}
FX_EXPORT int FX_SetMacbethColors(intptr_t w0, intptr_t w1, intptr_t w2) {
    return RecordWords("FX_SetMacbethColors", {w0, w1, w2});
}
FX_EXPORT int FX_SetTransformationMatrix(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_SetTransformationMatrix", {w0, w1});
}
FX_EXPORT int FX_EnableTransformationMatrix(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_EnableTransformationMatrix", {w0, w1});
}
FX_EXPORT int FX_SetCooler(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_SetCooler", {w0, w1});
}
FX_EXPORT int FX_GetHistogram(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_GetHistogram", {w0, w1});
}
FX_EXPORT int FX_Monitor(intptr_t w0) {
    return RecordWords("FX_Monitor", {w0});
}
FX_EXPORT int FX_Command(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3) {
    return RecordWords("FX_Command", {w0, w1, w2, w3});
}
FX_EXPORT int FX_SetAutoExposureRect(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4,
                                     intptr_t w5, intptr_t w6) {
    return RecordWords("FX_SetAutoExposureRect", {w0, w1, w2, w3, w4, w5, w6});
}
FX_EXPORT int FX_SetImageInterpolation(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_SetImageInterpolation", {w0, w1});
}
FX_EXPORT int FX_GetSingleShot(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4, intptr_t w5,
                               intptr_t w6, intptr_t w7, intptr_t w8, intptr_t w9, intptr_t w10) {
    return RecordWords("FX_GetSingleShot", {w0, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10});
}
FX_EXPORT int FX_SetBrightnessCorrection(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_SetBrightnessCorrection", {w0, w1});
}
// The callback is not stored or called; its address appears in the log as a number.
FX_EXPORT int FX_InstallIoCallBack(intptr_t w0, intptr_t w1, intptr_t w2) {
    return RecordWords("FX_InstallIoCallBack", {w0, w1, w2});
}
FX_EXPORT int FX_InstallExceptCallBack(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_InstallExceptCallBack", {w0, w1});
}
FX_EXPORT int FX_WriteShadingTable(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_WriteShadingTable", {w0, w1});
}
FX_EXPORT int FX_ReadShadingTable(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_ReadShadingTable", {w0, w1});
}
FX_EXPORT int FX_SetShadingTable(intptr_t w0, intptr_t w1, intptr_t w2) {
    return RecordWords("FX_SetShadingTable", {w0, w1, w2});
}
FX_EXPORT int FX_ColorAdjustment(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3) {
    return RecordWords("FX_ColorAdjustment", {w0, w1, w2, w3});
}
FX_EXPORT int FX_ColorEnableEnhancement(intptr_t w0, intptr_t w1) {
    return RecordWords("FX_ColorEnableEnhancement", {w0, w1});
}
FX_EXPORT int FX_LineCamSetFrameMode(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4,
                                     intptr_t w5, intptr_t w6) {
    return RecordWords("FX_LineCamSetFrameMode", {w0, w1, w2, w3, w4, w5, w6});
}
FX_EXPORT int FX_LineCamSetLineSync(intptr_t w0, intptr_t w1, intptr_t w2) {
    return RecordWords("FX_LineCamSetLineSync", {w0, w1, w2});
}
// All 17 words go into one log line in argument order, so a test can check each position.
FX_EXPORT int FX_GetHistogramRecords(intptr_t w0, intptr_t w1, intptr_t w2, intptr_t w3, intptr_t w4,
                                     intptr_t w5, intptr_t w6, intptr_t w7, intptr_t w8, intptr_t w9,
                                     intptr_t w10, intptr_t w11, intptr_t w12, intptr_t w13, intptr_t w14,
                                     intptr_t w15, intptr_t w16) {
    return RecordWords("FX_GetHistogramRecords",
                       {w0, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, w15, w16});
}
FX_EXPORT int FX_SelectCameraCanal(intptr_t w0) {
    return RecordWords("FX_SelectCameraCanal", {w0});
}

// Returns to no camera and an empty log, and forgets the event so that one left from an earlier
// test is not set. Exposure and the limits keep their values until FxSimSetLimits replaces them.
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
    camera.answer = 0;
    camera.calls.Clear();
}

FX_EXPORT void FxSimSetCamera(int32_t label, const char* model) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    // A second call replaces label and model but keeps the formats and codes already added. The
    // model text is copied and must not be null.
    camera.present = true;
    camera.label = label;
    camera.model = model;
}

FX_EXPORT void FxSimAddFormat(int32_t id, int32_t width, int32_t height, const char* name) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    // The record's name stays null until FX_GetCapability points it at the stored string.
    camera.formats.push_back({FxImageFormat{id, width, height, {}, nullptr}, name});
}

FX_EXPORT void FxSimAddCode(int32_t formatId, int32_t kind, int32_t bits, int32_t channelFactor) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    // Codes are listed in the order they were added, and the format id need not have been added
    // first.
    camera.codes[formatId].push_back({kind, 0, bits, channelFactor, 0});
}

FX_EXPORT void FxSimSetLimits(int32_t exposureLowest, int32_t exposureHighest, int32_t current,
                              int32_t offsetLowest, int32_t offsetHighest, double gainLowest,
                              double gainHighest) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    camera.exposureLowest = exposureLowest;
    camera.exposureHighest = exposureHighest;
    // What an exposure query returns until FX_SetExposureTime sets a positive value.
    camera.exposure = current;
    camera.offsetLowest = offsetLowest;
    camera.offsetHighest = offsetHighest;
    camera.gainLowest = gainLowest;
    camera.gainHighest = gainHighest;
}

FX_EXPORT void FxSimSetAnswer(int32_t answer) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    // Shared by all entry points that go through RecordWords and kept until changed; the simulated
    // ones return their own results.
    camera.answer = answer;
}

FX_EXPORT uint32_t FxSimCallCount() {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    // Refused calls count too if they log before checking the label; device queries, capability
    // listings and calls that just ask for limits add no line.
    return camera.calls.Count();
}

FX_EXPORT uint32_t FxSimCall(uint32_t index, char* text, uint32_t capacity) {
    SCamera& camera = Camera();
    std::lock_guard lock(camera.lock);
    return camera.calls.Copy(index, text, capacity);
}
