#pragma once
// How well a person tells two colours apart by their brightness: the ratio of their luminances (sRGB)
// with a little stray light on each, 1 for the same colour, 21 for black and white. Text and thin lines
// read from 4.5 to 1.

#include <QColor>
#include <algorithm>
#include <cmath>

namespace platform::testing {

inline constexpr double kReadableContrast = 4.5;

inline double RelativeLuminance(const QColor& colour) {
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

inline double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace platform::testing
