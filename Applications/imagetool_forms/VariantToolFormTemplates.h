#pragma once
// The form templates of the tools offered in ready-made variants, built in code like the framework's:
// the morphology's mask shape, the local threshold's histogram size and the wavelet denoising's
// thresholding.

#include "platform/wintypes.h"

class QWidget;

namespace VariantToolFormTemplates {

constexpr UINT kMorphMask = 1112;
constexpr UINT kMaskGroup = 1891, kMaskCube = 1885, kMaskCross = 1886, kMaskSphere = 1887;
constexpr UINT kLocalThreshold = 1143;
// Per axis x, y, z: the edit, its up-down control and its label.
constexpr UINT kHistogramGroup = 1870;
constexpr UINT kHistogramEdits[] = {1871, 1874, 1877}, kHistogramSpins[] = {1873, 1875, 1878},
               kHistogramLabels[] = {1872, 1876, 1879};
constexpr UINT kWaveletDenoising = 1144;
constexpr UINT kThresholdingGroup = 1952, kHard = 1950, kSoft = 1951;
constexpr UINT kThresholdGroup = 2046, kThresholdSlider = 1954, kThresholdEdit = 1955, kThresholdSpin = 1956;

// Builds the template's items into the form and gives its size; false, with nothing built, for another id.
bool Build(UINT templateId, QWidget& form, SIZE& size);

} // namespace VariantToolFormTemplates
