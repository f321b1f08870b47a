#pragma once
// The scan-field correction computed from an image, which the ROI layer installs; image models call it
// without knowing that layer. Not installed before.

#include <functional>
#include <optional>

class CNDMultiDimImage;

struct SScanFieldCorrection {
    double displacementX = 0;
    double displacementY = 0;
    double stretchFactorX = 0;
    double stretchFactorY = 0;
};

// Image and the two tolerance parameters.
using ScanFieldCorrectionFunction =
    std::function<SScanFieldCorrection(const CNDMultiDimImage& image, double tolerance1, double tolerance2)>;

// Returns the previous function.
ScanFieldCorrectionFunction SetScanFieldCorrectionFunction(ScanFieldCorrectionFunction function);
// Nothing without an installed function.
std::optional<SScanFieldCorrection> ComputeScanFieldCorrection(const CNDMultiDimImage& image,
                                                               double tolerance1, double tolerance2);
