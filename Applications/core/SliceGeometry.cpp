/*
 * Works out a slice's proportion from its two dimensions and scales such a proportion into a
 * display area.
 */
#include "Applications/core/SliceGeometry.h"

#include "imagemodel/NDDimensionSingle.h"

#include <algorithm>
#include <cmath>

bool FitDisplaySize(SIZE available, double physicalWidth, double physicalHeight, SIZE& size) {
    size = SIZE{0, 0};
    if (physicalWidth == 0.0 || physicalHeight == 0.0 || available.cx == 0 || available.cy == 0)
        return false;
    const double width = available.cx;
    const double height = available.cy;
    // The side that fills up first sets the scale: 100 x 50 in 800 x 600 compares 0.5 with 0.75,
    // so the width gives scale 8 and the size is 800 x 400.
    const double scale =
        physicalHeight / physicalWidth < height / width ? width / physicalWidth : height / physicalHeight;
    // std::lround rounds halves away from zero.
    size.cx = std::max<LONG>(1, LONG(std::lround(physicalWidth * scale)));
    size.cy = std::max<LONG>(1, LONG(std::lround(physicalHeight * scale)));
    return true;
}

void ComputeSliceAspect(const CNDDimensionSingle& x, const CNDDimensionSingle& y, double& width,
                        double& height) {
    const CQuantity xLength = x.GetLength();
    const CQuantity yLength = y.GetLength();
    // Lengths in different units cannot be compared, so the element counts replace both, never
    // just one.
    if (!(xLength.GetUnit() == yLength.GetUnit())) {
        width = x.GetSize();
        height = y.GetSize();
        return;
    }
    width = xLength.GetValue();
    height = yLength.GetValue();
    if (width == 0.0 || height == 0.0) {
        const double smaller = std::min(width, height);
        width = height = smaller == 0.0 ? 1.0 : smaller;
    }
}
