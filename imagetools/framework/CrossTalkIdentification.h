#pragma once
// The crosstalk matrix identified from an image's spectral traces, behind a face of its own: the
// spectral analyser numbers its tracing methods in an enumeration of the same name as the image tools'
// parameter type, so the two are never seen in one source file.

#include "foundation/LMatrix.h"

#include <cstdint>

class CIToolCtrl_Progress;
class CNDMultiDimImage;

// The correction matrix (stains by channels) of the image for the tracing method (0 mean, 1 boundary
// traces); false, the matrix untouched, when the traces cannot be found.
bool IdentifyCrossTalkMatrix(const CNDMultiDimImage* image, int32_t tracingMethod, int32_t stains,
                             CIToolCtrl_Progress* progress, CLMatrix<double>& matrix);
