#pragma once
// The target images of the numerics' image tools: raw grey samples of the source's depth, stored in
// the smallest integer that holds them (1 byte up to 8 bits, so that the 8-bit kernels fill them).

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"

#include <memory>

// Null for a null description, more than 32 bits, or when the store cannot make the data.
std::unique_ptr<CNDMultiDimImage> CreateToolTargetImage(const CNDImageDescription* description, int32_t bits);
