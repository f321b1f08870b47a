#pragma once
// The test face of the simulated board library: exports beyond the vendor's through which tests look at
// the board behind the open device and make its entry points report a status.

#include "platform/plugins/BoardLibraryInterface.h"

#include <cstdint>

// One frame that the board's acquisition writes: raw lines of width pixels of samples of channels
// bytes, line L at L times the board's pitch. The board writes linesToWrite of its lines (fewer stalls
// it, 0 never starts it), one each lineMicroseconds (0: at once); frame varies the pattern.
struct MvSimFrame {
    uint32_t width;
    uint32_t samples;
    uint32_t channels;
    uint32_t lines;
    uint32_t linesToWrite;
    uint32_t lineMicroseconds;
    uint32_t frame;
};

// The byte the board writes for channel c of sample s of pixel x of line L: never 0x47, so that no
// raw line ends in the line marker 0x4711 that the drivers arm the memory with.
constexpr uint8_t MvSimPatternByte(uint32_t frame, uint32_t line, uint32_t pixel, uint32_t sample,
                                   uint32_t channel) {
    const auto value = uint8_t(frame * 13 + line * 7 + pixel * 3 + sample * 5 + channel * 64);
    return value == 0x47 ? 0x46 : value;
}

extern "C" {
// The open device, null when none.
using MvSimDeviceFunction = MvDevice* (*)();
// Every entry-point call since the open or the last clear, one line each ("setWindow 0 152 768 1 32").
using MvSimLogFunction = const char* (*)();
using MvSimClearLogFunction = void (*)();
// From now on the named entry point ("setGain") sets that status number when it is called; 0 ends it.
using MvSimSetEntryStatusFunction = void (*)(const char* entry, uint16_t status);
// From now on the board query of that selector answers the value.
using MvSimSetQueryResultFunction = void (*)(int32_t selector, int32_t value);
// The grabber settings of the open device, null when none.
using MvSimGrabberSettingsFunction = MvGrabberSettings* (*)();
// Starts the acquisition of one frame into the open device's frame memory; 0, or -1 without a device
// or for a frame that does not fit.
using MvSimRunFrameFunction = int32_t (*)(const MvSimFrame* frame);
// Returns once the running frame has written what it is to write.
using MvSimWaitFrameFunction = void (*)();
}
