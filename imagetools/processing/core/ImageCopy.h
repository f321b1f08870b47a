#pragma once
// A new image in the store with the description and the samples of another.

#include <memory>

class CNDMultiDimImage;

// Null when the copy cannot be made (no description, no samples, the store refuses the new image).
std::unique_ptr<CNDMultiDimImage> CopyImage(const CNDMultiDimImage& image);
