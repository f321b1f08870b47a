#pragma once
// An RGBA colour of the 3-D code: four floats from 0 to 1.

#include "platform/wintypes.h"

class C3DColor {
public:
    C3DColor() = default;
    C3DColor(float redValue, float greenValue, float blueValue, float alphaValue)
        : red(redValue), green(greenValue), blue(blueValue), alpha(alphaValue) {}
    // The three bytes of a GDI colour scaled to 0..1; the alpha as it is.
    C3DColor(COLORREF color, float alphaValue)
        : red(float(GetRValue(color) * kByteScale)), green(float(GetGValue(color) * kByteScale)),
          blue(float(GetBValue(color) * kByteScale)), alpha(alphaValue) {}
    bool operator==(const C3DColor&) const = default;

    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;

private:
    static constexpr double kByteScale = 0.003921569;
};
