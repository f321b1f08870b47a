#pragma once
// Six-sector HSV to RGB conversion on caller-chosen scales, as the viewer's colour tables use it.

#include "platform/wintypes.h"

// Hue runs from 0 to hueRange (hueRange itself is hue 0 again), saturation and value from 0 to
// range; each channel is scaled to outputMaximum and truncated, and kept within 0 to 255.
void HSVToRGB(BYTE& red, BYTE& green, BYTE& blue, double hue, double saturation, double value,
              double hueRange, double range, double outputMaximum);
