#pragma once
// How a slice of physical extent fits a display area, and the extent a slice's two dimensions give it.

#include "platform/wintypes.h"

class CNDDimensionSingle;

// The largest size of the physical aspect inside the available one (each side at least 1); 0 x 0 and
// false when either physical value or either available side is 0.
bool FitDisplaySize(SIZE available, double physicalWidth, double physicalHeight, SIZE& size);

// The physical lengths of the two dimensions; a length of 0 takes the other's (1.0 when both are 0),
// and lengths of different units give way to the element counts, so that an x-t slice keeps its
// pixel aspect.
void ComputeSliceAspect(const CNDDimensionSingle& x, const CNDDimensionSingle& y, double& width,
                        double& height);
