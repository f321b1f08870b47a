#include "libs/framegrabber/CameraRecord.h"

#include "libs/framegrabber/camera/CameraKeywords.h"

namespace pellix {
namespace {

using namespace platform::camera;

// The windows of a template: line, clamp, zero, field gate and frame.
struct TemplateWindows {
    uint32_t lineStart, lineCount;
    CameraWindow clamp, zero, fieldGate;
    uint32_t frameStart, frameCount;
};

constexpr TemplateWindows kStandard{152, 768, {100, 5}, {130, 5}, {300, 400}, 19, 288};
constexpr TemplateWindows kRs170{113, 640, {74, 5}, {84, 5}, {260, 330}, 14, 240};
constexpr TemplateWindows kPal{140, 720, {92, 5}, {92, 5}, {300, 400}, 19, 288};
constexpr TemplateWindows kNtsc{134, 720, {92, 5}, {92, 5}, {288, 370}, 14, 240};
constexpr TemplateWindows kSvhs{140, 720, {92, 5}, {92, 5}, {288, 370}, 19, 288};
constexpr TemplateWindows kRgb{140, 720, {120, 5}, {130, 5}, {288, 370}, 20, 288};
constexpr TemplateWindows kDualDigital{0, 768, {0, 0}, {0, 0}, {0, 0}, 1, 576};
constexpr uint16_t kFirstDualDigitalMode = 23;

const TemplateWindows& WindowsOf(uint16_t videoMode) {
    switch (videoMode) {
    case 2:
        return kRs170;
    case 3:
    case 5:
    case 9:
        return kPal;
    case 4:
    case 21:
        return kNtsc;
    case 6:
        return kSvhs;
    case 10:
        return kRgb;
    default:
        return videoMode >= kFirstDualDigitalMode ? kDualDigital : kStandard;
    }
}

} // namespace

CameraRecord CameraTemplate(uint16_t videoMode) {
    if (videoMode >= kVideoModes.size())
        videoMode = 0;
    const TemplateWindows& windows = WindowsOf(videoMode);
    CameraRecord record;
    record.videoMode = videoMode;
    record.acquireMode = videoMode >= kFirstDualDigitalMode ? 1 : 0;
    record.startMode = 3;
    record.gain.fill(16384);
    record.offset.fill(16384);
    record.lowReference.fill(16384);
    record.highReference.fill(16384);
    record.gain[0] = 1;
    record.offset[0] = 0;
    record.lowReference[0] = 0;
    record.highReference[0] = 1200;
    record.horizontalAcquire = {windows.lineStart, windows.lineCount};
    record.horizontalStep = 1;
    record.clamp = windows.clamp;
    record.zero = windows.zero;
    record.fieldGate = windows.fieldGate;
    record.verticalAcquire = {windows.frameStart, windows.frameCount};
    record.verticalStep = 1;
    return record;
}

} // namespace pellix
