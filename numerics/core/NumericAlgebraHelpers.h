#pragma once
// Small scalar helpers of the decomposition kernels.

#include <cmath>

// |a| with the sign of b, b = 0 counting as positive.
inline double SignOf(double a, double b) {
    return b >= 0 ? std::fabs(a) : -std::fabs(a);
}

// sqrt(a² + b²) without destructive overflow or underflow.
inline double Hypotenuse(double a, double b) {
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    if (absA > absB)
        return absA * std::sqrt(1 + (absB / absA) * (absB / absA));
    return absB == 0 ? 0 : absB * std::sqrt(1 + (absA / absB) * (absA / absB));
}
