// Merging the spectral channels of a lambda scan into one wavelength axis.

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "scanning/settings/ScanSettingsResponder.h"

bool CScanSettingsResponder::MergeSpectralChannels(CNDMultiDimImage* image) {
    const CImageAnalyser analyser(image);
    if (!image || !analyser.IsImageValid())
        return false;
    uint32_t stride = 0;
    uint32_t channels = 0;
    uint32_t steps = 0;
    if (!analyser.GetDimensionOffsetAndSize(NDKind::Channel, stride, channels) ||
        !analyser.GetDimensionOffsetAndSize(NDKind::Lambda, stride, steps) || channels < 2 || steps < 2)
        return false;
    return false;
}
