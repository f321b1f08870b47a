#pragma once
// What the in-place tools walk of an image: the whole description, or, for a range, the block of the
// leading dimensions the range covers whole and the rest of the range beyond them.

#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDImageDescription.h"

#include <memory>

struct SImageRangeLayout {
    const CNDImageDescription* description = nullptr;
    const CNDGenericRange* range = nullptr;
    std::unique_ptr<CNDImageDescription> block;
    std::unique_ptr<CNDGenericRange> rest;

    // False when the range does not cover the first dimension whole or leaves the image.
    bool Split(const CNDImageDescription& whole, const CNDGenericRange* box) {
        description = &whole;
        range = nullptr;
        if (!box)
            return true;
        if (!whole.CreateSubDescription(*box, rest, block))
            return false;
        description = block.get();
        range = rest.get();
        return true;
    }
};
