#pragma once
// Conversions of window values between counts and time. The rate is the pixel clock in kHz for a line
// (pixels and ns) or the horizontal frequency in Hz for a frame (lines and µs); callers make sure it is
// not 0. Results are rounded to the nearest whole unit and held to 32 bits.

#include <cstdint>

namespace pellix {

uint32_t CountToTime(uint32_t count, uint32_t rate);
uint32_t TimeToCount(uint32_t time, uint32_t rate);

} // namespace pellix
