#include "viewer/core/HSVToRGB.h"

#include <algorithm>
#include <cmath>

namespace {

BYTE Scaled(double channel, double outputMaximum) {
    // Out-of-scale inputs must not make the byte conversion undefined.
    return BYTE(std::clamp(std::trunc(channel * outputMaximum), 0.0, 255.0));
}

} // namespace

void HSVToRGB(BYTE& red, BYTE& green, BYTE& blue, double hue, double saturation, double value,
              double hueRange, double range, double outputMaximum) {
    const double v = value / range;
    if (saturation == 0) {
        red = green = blue = Scaled(v, outputMaximum);
        return;
    }
    double h = hue == hueRange ? 0.0 : hue / hueRange * 6;
    // The hue is a circle: a hue outside its range wraps instead of leaving the six sectors.
    if (h < 0 || h >= 6)
        h -= 6 * std::floor(h / 6);
    const int sector = std::min(int(h), 5);
    const double f = h - sector;
    const double s = saturation / range;
    const double p = v * (1 - s);
    const double q = v * (1 - f * s);
    const double t = v * (1 - (1 - f) * s);
    const double channels[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    red = Scaled(channels[sector][0], outputMaximum);
    green = Scaled(channels[sector][1], outputMaximum);
    blue = Scaled(channels[sector][2], outputMaximum);
}
