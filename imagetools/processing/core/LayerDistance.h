#pragma once
// The thickness of a layer in an xz section: the image's lines summed along x into a profile over z,
// the profile cut to its lit span and split where the entropies of both parts add up to most, and the
// brightest line of each part taken as an edge of the layer.

#include "foundation/Quantity.h"

class CNDMultiDimImage;

struct SLayerDistance {
    CQuantity firstEdge;
    CQuantity secondEdge;
    CQuantity distance;
};

// In the z dimension's unit, from its origin. False, the record kept, for an image whose second
// dimension is not z, whose samples are neither 1 nor 2 bytes wide, or that is dark throughout.
bool MeasureLayerDistance(const CNDMultiDimImage* image, SLayerDistance& measurement);
