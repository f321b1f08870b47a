#pragma once
// The image an analyser works on: the one of the active image window, bound to the analyser's own
// handle of the image manager and described so that every frame a running scan ends computes again.

#include "Applications/core/ImageDescription.h"
#include "platform/wintypes.h"

class CNDMultiDimImage;

namespace AnalysedImage {

// Null when there is no active image window or it shows no valid image.
CNDMultiDimImage* Active();
// Binds the image (or nothing) to the handle; the description names the image, the handle and its
// layout signature plus the frame count; empty without an image.
SImageDescription Publish(CNDMultiDimImage* image, LONG handle, int32_t frameEndCount);

} // namespace AnalysedImage
