/*
 * Rounds doubles by scaling with a power of ten, cutting to a whole number and scaling back, and
 * examines 32-bit masks.
 */
#include "foundation/NumberHelpers.h"

#include <bit>
#include <cmath>

double RoundToDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double sign = value < 0 ? -1.0 : 1.0;
    // Works on the magnitude, so halves move away from zero: -2.5 becomes 2.5, then 3, then -3.
    return sign * std::trunc(std::fabs(value) * scale + 0.5) / scale;
}

double RoundUpToDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::ceil(value * scale) / scale;
}

double TruncateToDecimals(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::trunc(value * scale) / scale;
}

int CountSetBits(DWORD mask) {
    return std::popcount(mask);
}

DWORD BitMask(uint32_t index) {
    return DWORD(1) << (index % 32);
}

DWORD GetNthSetBit(int n, DWORD mask) {
    int seen = 0;
    for (uint32_t bit = 0; bit < 32; ++bit) {
        // The count rises only at set bits: mask 10 with n = 1 passes bit 1 and returns 8.
        if ((mask & BitMask(bit)) != 0 && seen++ == n)
            return BitMask(bit);
    }
    return 32;
}
