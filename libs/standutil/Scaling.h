#pragma once
// Integer scaling and linear interpolation of the conversion tables, and their number texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zundel {

// a * b / c in double precision, rounded half away from zero and kept within 32 bits; 0 for c = 0.
int32_t Scale(double a, double b, double c);

// The y of v on the polyline through (x[i], y[i]), rising or falling; nothing outside it or for fewer
// than two points.
std::optional<int32_t> Interpolate(int32_t count, const int32_t* x, const int32_t* y, int32_t v);

// "-", the digits before the point (none below 1), "." and the decimals when there are any, a blank
// and the unit, for a * c / b with the given decimals; nothing when it does not fit a buffer of the size.
std::optional<std::string> NumberText(int32_t a, int32_t b, int32_t c, std::string_view unit,
                                      int32_t decimals, int32_t size);

} // namespace zundel
