#include "libs/framegrabber/CameraSelection.h"

#include "libs/framegrabber/DeviceStatus.h"
#include "libs/framegrabber/camera/UnitConversion.h"

#include <string>

namespace pellix {
namespace {

using namespace platform::camera;

constexpr uint8_t kBoardIdBase = 64;
constexpr uint8_t kBoardWithoutClock = 96;
constexpr uint8_t kBoardsWithoutExternalInversion[] = {112, 128};
constexpr uint8_t kBoardWithoutColourFilter = 128;
constexpr uint32_t kDualControlMark = 191;
constexpr uint32_t kInvertedClockOnOldBoards = 65535;
constexpr uint16_t kChrominancePal = 1;
constexpr uint16_t kChrominanceNtsc = 2;
constexpr uint16_t kInterlacedInverted = 2;

uint32_t StatusNumber(const MvDevice& device) {
    return device.status & kMvStatusNumberMask;
}

void ClearNotApplicable(MvDevice& device) {
    if (StatusNumber(device) == kStatusNotApplicable)
        MvClearStatus(device);
}

// A camera's windows in counts: pixels of a line, lines of a frame.
struct CountedWindows {
    CameraWindow line, clamp, zero, fieldGate, frame, vsync;
};

CameraWindow InCounts(const CameraWindow& window, bool inTime, uint32_t rate) {
    if (!inTime)
        return window;
    return {TimeToCount(window.start, rate, Rounding::Nearest),
            TimeToCount(window.length, rate, Rounding::Nearest)};
}

CountedWindows CountWindows(const CameraRecord& camera) {
    const bool lineInTime = camera.horizontalUnit == kUnitTime;
    const bool frameInTime = camera.verticalUnit == kUnitTime;
    CountedWindows windows;
    windows.line = InCounts(camera.horizontalAcquire, lineInTime, camera.clockFreq);
    windows.clamp = InCounts(camera.clamp, lineInTime, camera.clockFreq);
    windows.zero = InCounts(camera.zero, lineInTime, camera.clockFreq);
    windows.fieldGate = InCounts(camera.fieldGate, lineInTime, camera.clockFreq);
    windows.frame = InCounts(camera.verticalAcquire, frameInTime, camera.horizontalFreq);
    windows.vsync = InCounts(camera.vsync, frameInTime, camera.horizontalFreq);
    return windows;
}

void SetWindow(MvDevice& device, int32_t counter, const CameraWindow& window, uint32_t step, uint32_t mask) {
    if (device.setWindow)
        device.setWindow(&device, counter, window.start, window.length, step, mask);
}

// Field order: both fields of interlaced modes (the second first for inverted interlace); one frame on
// the boards that have it, else half the lines per field.
void ProgramFields(MvDevice& device, const CameraRecord& camera, int kind, CameraWindow& frame) {
    uint32_t control = device.readControl ? device.readControl(&device) : 0;
    control &= ~(kMvControlInterlaced | kMvControlSwapFields | kMvControlProgressive);
    if (camera.interlace != 0) {
        control |= kMvControlInterlaced;
        if (camera.interlace == kInterlacedInverted)
            control |= kMvControlSwapFields;
    } else if (kind == 4 || kind == 6) {
        control |= kMvControlProgressive;
    } else {
        frame.start /= 2;
        frame.length /= 2;
    }
    if (device.writeControl)
        device.writeControl(&device, control);
}

void ProgramAcquisition(MvDevice& device, const CameraRecord& camera, int kind, CountedWindows& windows) {
    if (device.setVideoMode)
        device.setVideoMode(&device, camera.videoMode | uint32_t(camera.acquireMode) << kMvAcquireModeShift |
                                         uint32_t(camera.startMode) << kMvStartModeShift);
    ProgramFields(device, camera, kind, windows.frame);
    SetWindow(device, kMvLineCounter, windows.line, camera.horizontalStep, kMvAcquireLineMask);
    SetWindow(device, kMvFrameCounter, windows.frame, camera.verticalStep, kMvAcquireFrameMask);
    if (camera.generateVSync)
        SetWindow(device, kMvFrameCounter, windows.vsync, 1, kMvVSyncMask);
}

void ProgramClock(MvDevice& device, const CameraRecord& camera) {
    if (device.setHorizontalFrequency)
        device.setHorizontalFrequency(&device, camera.horizontalFreq);
    if (camera.clockMode == kClockIntern) {
        if (device.setClockSource)
            device.setClockSource(&device, 0);
        if (device.setClockFrequency)
            device.setClockFrequency(&device, camera.clockFreq / 1000.0);
    } else if (camera.clockMode == kClockExtern && device.setClockSource) {
        uint32_t source = 1;
        if (camera.invertSync & kInvertPixelClock) {
            source = 2;
            for (uint8_t id : kBoardsWithoutExternalInversion)
                if (device.boardId == id)
                    source = kInvertedClockOnOldBoards;
        }
        device.setClockSource(&device, source);
    }
}

} // namespace

int BoardKind(MvDevice& device) {
    switch (device.boardId - kBoardIdBase) {
    case 0:
        return device.readControl && device.readControl(&device) >> 24 == kDualControlMark ? 2 : 1;
    case 16:
        return 3;
    case 48:
        return 4;
    case 64:
        return 6;
    case 80:
        return 7;
    default:
        return 5;
    }
}

uint32_t SelectCamera(MvDevice& device, CameraTable& cameras, std::string_view name) {
    CameraRecord* camera = cameras.Find(name);
    if (!camera) {
        MvReportStatus(device, kStatusUnknownCamera,
                       ("mvSelCamera(), camera '" + std::string(name) + "' not found").c_str());
        return StatusNumber(device);
    }
    cameras.MakeCurrent(*camera);
    return ProgramCamera(device, *camera, kPartAll);
}

uint32_t ProgramCamera(MvDevice& device, const CameraRecord& camera, int32_t parts) {
    CountedWindows windows = CountWindows(camera);
    const int kind = BoardKind(device);
    const bool acquisition = (parts & ~kPartsWithoutAcquisition) != 0;
    if (acquisition)
        ProgramAcquisition(device, camera, kind, windows);
    if (parts & kPartZero)
        SetWindow(device, kMvLineCounter, windows.zero, 1, kMvZeroMask);
    if (parts & kPartClamp)
        SetWindow(device, kMvLineCounter, windows.clamp, 1, kMvClampMask);
    if (parts & kPartFieldGate)
        SetWindow(device, kMvLineCounter, windows.fieldGate, 1, kMvFieldGateMask);
    if (acquisition && device.commit)
        device.commit(&device);
    const bool filterApplies =
        !(device.boardId == kBoardWithoutColourFilter &&
          (camera.chrominanceFilter == kChrominancePal || camera.chrominanceFilter == kChrominanceNtsc));
    if ((parts & kPartChrominance) && filterApplies && device.setChrominance) {
        device.setChrominance(&device, camera.chrominanceFilter);
        ClearNotApplicable(device);
    }
    if ((parts & kPartGain) && device.setGain) {
        device.setGain(&device, 0, camera.gain[0]);
        ClearNotApplicable(device);
    }
    if ((parts & kPartClock) && device.boardId != kBoardWithoutClock)
        ProgramClock(device, camera);
    if ((parts & kPartOffset) && device.setOffset) {
        const int64_t range = kind == 3 ? 864 : 1200;
        device.setOffset(&device, 0, uint32_t(int64_t(camera.offset[0]) * 2048 / range + 2048));
        ClearNotApplicable(device);
    }
    return StatusNumber(device);
}

} // namespace pellix
