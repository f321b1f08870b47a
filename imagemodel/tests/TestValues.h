/*
 * Builds a quantity from a number and its unit text, and a dimension from a kind, a size and a
 * range that starts at 0 and is 256 long unless given.
 */
#pragma once
// Small builders the image-model tests share.

#include "foundation/Quantity.h"
#include "imagemodel/NDDimensionSingle.h"

inline CQuantity Q(double value, const wchar_t* unit) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, unit);
    return quantity;
}

inline CNDDimensionSingle Dimension(uint32_t kind, uint32_t size, CQuantity origin = Q(0, L""),
                                    CQuantity length = Q(256, L"")) {
    CNDDimensionSingle dimension;
    dimension.GetDegreeOfFreedom().SetKind(kind);
    dimension.SetSize(size);
    dimension.SetOriginAndLength(origin, length);
    return dimension;
}
