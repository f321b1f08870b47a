#pragma once
// The test face of the simulated spectrometer library: exports beyond its entry points through which
// tests script the results, the wavelength table, the raw values, the saturation flags and the polls
// until the data are ready, and read the calls made, one line each ("3 13 1 0").

#include <cstdint>

extern "C" {
// Results 0, no table, no values, data ready at once, no calls.
using As161SimResetFunction = void (*)();
using As161SimSetResultFunction = void (*)(int32_t ordinal, int32_t result);
// Up to 20 bytes, copied without a terminator when they fill the buffer.
using As161SimSetIdentFunction = void (*)(const char* text, int32_t length);
using As161SimSetTableFunction = void (*)(const double* wavelengths, int32_t count);
using As161SimSetValuesFunction = void (*)(const double* values, int32_t count);
using As161SimSetFlagsFunction = void (*)(const int32_t* flags, int32_t count);
// The data count as ready from that many calls of ordinal 27 on (-1: never).
using As161SimSetReadyAfterFunction = void (*)(int32_t polls);
using As161SimCallCountFunction = uint32_t (*)();
using As161SimCallFunction = uint32_t (*)(uint32_t index, char* text, uint32_t capacity);
}
