#pragma once
// What the spectrometer library "AS161" and the spectrometer driver share: the entry points the driver
// calls, each named after its ordinal, with their arguments. Every entry point answers a signed 32-bit
// result, negative for an error. The identification text is 8-bit, at most 20 bytes, and ends at a zero
// byte when it is shorter.

#include <cstdint>

namespace as161 {

// Pixels 0 to kLastPixel; the saturation flags have a few words more.
constexpr int32_t kLastPixel = 2033;
constexpr int32_t kPixelCount = kLastPixel + 1;
constexpr int32_t kFlagCount = 2038;
constexpr int32_t kIdentLength = 20;
// The wavelength table's bytes (its doubles beyond the pixels belong to the library).
constexpr int32_t kTableBytes = 17064;

} // namespace as161

extern "C" {
// 1: opens the instrument; 2: closes it.
using As161OpenFunction = int32_t (*)(int32_t port);
using As161CloseFunction = int32_t (*)();
// 3: starts an integration of that many milliseconds.
using As161MeasureFunction = int32_t (*)(int32_t milliseconds, int32_t count, int32_t trigger);
// 4: the wavelength of each pixel in nanometres.
using As161GetLambdaFunction = int32_t (*)(int32_t device, double* table);
// 5: one raw value per pixel.
using As161GetScopeFunction = int32_t (*)(int32_t device, double* values);
// 12: the identification text.
using As161GetIdentFunction = int32_t (*)(uint8_t* kind, char* text);
// 22: the pixel range measured.
using As161PreparePixelsFunction = int32_t (*)(int32_t device, int32_t first, int32_t last);
// 23: the number of scans averaged.
using As161SetAverageFunction = int32_t (*)(int32_t scans);
// 27: 1 once the measured data are ready.
using As161ReadyFunction = int32_t (*)();
// 29: the saturation detection mode (0 none, 1 software, 2 hardware).
using As161SetSaturationModeFunction = int32_t (*)(uint8_t mode);
// 30: one saturation flag word per pixel.
using As161GetSaturationFunction = int32_t (*)(int32_t device, int32_t* flags);
}
