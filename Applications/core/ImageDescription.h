#pragma once
// What a subject parameter holds of an image that an application shows or computes: the image's name
// (empty when unnamed), the image manager's handle of the image, and a second reference that belongs to
// it (the data container of a scan observer, the running counter of a camera; 0: none).

#include "platform/classlib/CString.h"

#include <cstdint>

struct SImageDescription {
    SImageDescription() = default;
    SImageDescription(int32_t first, int32_t second) : firstReference(first), secondReference(second) {}
    SImageDescription(const CString& imageName, int32_t first, int32_t second)
        : name(imageName), firstReference(first), secondReference(second) {}

    CString name;
    int32_t firstReference = 0;
    int32_t secondReference = 0;
    friend bool operator==(const SImageDescription&, const SImageDescription&) = default;
};
