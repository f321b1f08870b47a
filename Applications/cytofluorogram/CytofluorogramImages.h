#pragma once
// The images the cytofluorogram computations make and read: members of a collection as
// multi-dimensional images, and zeroed images in the store.

#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/OwnedImage.h"

#include <cstdint>
#include <vector>

// Null beyond the collection and for a member of another kind.
CNDMultiDimImage* ImageAt(const CNDImageCollection* collection, int32_t index);
std::vector<CNDMultiDimImage*> Images(const CNDImageCollection& collection);
// A zeroed image in the store of those dimensions and samples; null when it cannot be made.
OwnedImage NewImage(const std::vector<CNDDimensionSingle>& dimensions, int32_t bytes, int32_t bits,
                    int32_t kind);
// An image of the model's dimensions, to hold one sample per pixel of it.
OwnedImage NewImageLike(const CNDMultiDimImage& model, int32_t bytes, int32_t bits, int32_t kind);
