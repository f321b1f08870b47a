#pragma once
// The test face of the simulated board library: exports beyond the vendor's through which tests look at
// the board behind the open device and make its entry points report a status.

#include "platform/plugins/BoardLibraryInterface.h"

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
}
