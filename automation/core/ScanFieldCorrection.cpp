#include "automation/core/ScanFieldCorrection.h"

#include <mutex>
#include <utility>

namespace {

std::mutex s_functionLock;

ScanFieldCorrectionFunction& Function() {
    static ScanFieldCorrectionFunction function;
    return function;
}

} // namespace

ScanFieldCorrectionFunction SetScanFieldCorrectionFunction(ScanFieldCorrectionFunction function) {
    std::lock_guard lock(s_functionLock);
    return std::exchange(Function(), std::move(function));
}

std::optional<SScanFieldCorrection> ComputeScanFieldCorrection(const CNDMultiDimImage& image,
                                                               double tolerance1, double tolerance2) {
    ScanFieldCorrectionFunction function;
    {
        std::lock_guard lock(s_functionLock);
        function = Function();
    }
    if (!function)
        return std::nullopt;
    return function(image, tolerance1, tolerance2);
}
