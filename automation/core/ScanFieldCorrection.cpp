#include "automation/core/ScanFieldCorrection.h"

#include "automation/core/RegisteredFunction.h"

ScanFieldCorrectionFunction SetScanFieldCorrectionFunction(ScanFieldCorrectionFunction function) {
    return CRegisteredFunction<ScanFieldCorrectionFunction>::Set(std::move(function));
}

std::optional<SScanFieldCorrection> ComputeScanFieldCorrection(const CNDMultiDimImage& image,
                                                               double tolerance1, double tolerance2) {
    const ScanFieldCorrectionFunction function = CRegisteredFunction<ScanFieldCorrectionFunction>::Get();
    if (!function)
        return std::nullopt;
    return function(image, tolerance1, tolerance2);
}
