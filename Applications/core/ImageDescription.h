#pragma once
// What a subject parameter holds of an image that an application shows or computes: the image
// manager's handle of the image and of a second image that belongs to it, such as a result computed
// from it (0: none), and the image's name, which tells a new image under the same handle from the old.

#include "platform/classlib/CString.h"

#include <cstdint>

struct SImageDescription {
    SImageDescription() = default;
    SImageDescription(int32_t first, int32_t second, const CString& imageName = CString())
        : firstReference(first), secondReference(second), name(imageName) {}

    int32_t firstReference = 0;
    int32_t secondReference = 0;
    CString name;
    friend bool operator==(const SImageDescription&, const SImageDescription&) = default;
};
