#pragma once
// An image (or collection) whose owner destroys it with its data when done.

#include "imagemodel/NDAImage.h"

#include <memory>

struct SImageDestroy {
    void operator()(CNDAImage* image) const { image->Destroy(); }
};
using OwnedImage = std::unique_ptr<CNDAImage, SImageDestroy>;
