#pragma once
// Test support: one dimension of image data, from the origin 0 to its physical length.

#include "imagemodel/NDDimensionSingle.h"

inline CNDDimensionSingle MakeDimension(uint32_t kind, uint32_t size, double length, const wchar_t* unit) {
    CNDDimensionSingle dimension;
    dimension.SetDegreeOfFreedom(CNDDegreeOfFreedom(kind));
    dimension.SetSize(size);
    CQuantityRange range;
    range.Set(0.0, length, unit);
    dimension.SetRange(range);
    return dimension;
}
