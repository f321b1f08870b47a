#pragma once
// The powers of ten behind the unit prefixes that the quantity texts write.

#include <cmath>
#include <cstdint>

namespace prefix_scaling {

inline double PowerOfTen(int32_t exponent) {
    return std::pow(10.0, double(exponent));
}

// Scaling by an exact power of ten where there is one keeps values such as 2.5e-6 m at 2.5 µm.
inline double ScaleByPrefix(double value, int32_t exponent) {
    return exponent < 0 ? value * PowerOfTen(-exponent) : value / PowerOfTen(exponent);
}

} // namespace prefix_scaling
