#pragma once
// One camera definition of the frame grabber: video standard, acquisition set-up, analog values and the
// line and frame windows, as the camera commands of the board library's interpreter set them.

#include <array>
#include <cstdint>
#include <string>

namespace pellix {

constexpr size_t kChannels = 32;
// The longest camera name kept; longer names are cut.
constexpr size_t kMaxNameLength = 39;

// Units of the windows: counts (pixels of a line, lines of a frame) or time (ns of a line, µs of a
// frame). For a frame both PIXEL and LINES count lines.
constexpr uint16_t kUnitPixel = 0;
constexpr uint16_t kUnitTime = 1;
constexpr uint16_t kUnitLines = 2;

constexpr uint16_t kClockIntern = 0;
constexpr uint16_t kClockExtern = 1;
// Bit of invertSync that inverts the pixel clock.
constexpr uint16_t kInvertPixelClock = 1;

struct CameraWindow {
    uint32_t start = 0;
    uint32_t length = 0;
};

struct CameraRecord {
    std::string name;
    uint16_t videoMode = 0;
    uint16_t interlace = 0;
    uint16_t verticalFreq = 0;   // Hz
    uint16_t horizontalFreq = 0; // Hz
    uint16_t clockFreq = 0;      // pixel clock, kHz
    uint16_t clockMode = 0;
    uint16_t acquireMode = 0;
    uint16_t invertSync = 0;
    uint16_t startMode = 0;
    uint16_t chrominanceFilter = 0;
    std::array<uint16_t, kChannels> gain{};
    std::array<int32_t, kChannels> offset{};         // mV
    std::array<uint16_t, kChannels> lowReference{};  // mV
    std::array<uint16_t, kChannels> highReference{}; // mV
    uint16_t horizontalUnit = kUnitPixel;
    CameraWindow horizontalAcquire;
    uint16_t horizontalStep = 0;
    CameraWindow clamp;
    CameraWindow zero;
    CameraWindow fieldGate;
    uint16_t verticalUnit = kUnitPixel;
    CameraWindow verticalAcquire;
    uint16_t verticalStep = 0;
    uint16_t generateVSync = 0;
    CameraWindow vsync;
    uint32_t horizontalTotal = 0;
    uint16_t physicalType = 0;
    std::string manufacturer;
    std::string propertyDialog[2];
};

// The built-in template of a video mode (0 to 27; others take template 0).
CameraRecord CameraTemplate(uint16_t videoMode);

} // namespace pellix
