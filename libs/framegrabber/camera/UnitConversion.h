#pragma once
// Conversions of window values between counts and time. The rate is the pixel clock in kHz for a line
// (pixels and ns) or the horizontal frequency in Hz for a frame (lines and µs); callers make sure it is
// not 0. Results are held to 32 bits.

#include <cstdint>

namespace platform::camera {

// Up gives the smallest time that converts back to at least the count.
enum class Rounding { Nearest, TowardZero, Up };

uint32_t CountToTime(uint32_t count, uint32_t rate, Rounding rounding);
uint32_t TimeToCount(uint32_t time, uint32_t rate, Rounding rounding);

} // namespace platform::camera
