#pragma once
// The tree of the open experiments and their images: the texts and icon kinds of its items.

#include "platform/classlib/CString.h"

#include <cstdint>

class CNDAImage;

class CDocumentTreeCtrl {
public:
    // Icons of the image list: 4 colour, 5 x-y, 6 x-y with time or wavelength, 7 x-y-z, 8 a line or
    // four and more axes, 9 with an angle.
    static constexpr int kIconColour = 4;
    static constexpr int kIconPlane = 5;
    static constexpr int kIconPlaneSeries = 6;
    static constexpr int kIconStack = 7;
    static constexpr int kIconOther = 8;
    static constexpr int kIconAngle = 9;

    // " (1.5 KB)", " (3.75 MB)"; empty for 0 bytes.
    static CString FormatSize(uint32_t bytes);
    // -1 for no valid image, else 4 to 9.
    static int GetImageIconKind(CNDAImage* element);
};
