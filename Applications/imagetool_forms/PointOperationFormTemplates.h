#pragma once
// The form templates of the grey-value tools, built in code: the channel forms of brightness and
// contrast, gamma and threshold, the threshold's histogram frame and algorithm choice, and the
// baseline-correction methods.

#include "platform/wintypes.h"

class QWidget;

namespace PointOperationFormTemplates {

constexpr UINT kThresholdChannel = 911, kGammaChannel = 949, kBrightContChannel = 951,
               kThresholdAdvanced = 952, kThresholdHistogram = 1121, kBaseLineCorrection = 1139;

// Brightness and contrast channel.
constexpr UINT kBrightnessEdit = 1609, kBrightnessSpin = 1962, kBrightnessSlider = 1413,
               kBrightnessLabel = 1760, kContrastEdit = 1421, kContrastSpin = 1961, kContrastSlider = 1414,
               kContrastLabel = 1761, kLinearModel = 1610, kBrightContCaption = 1823;
// Gamma channel.
constexpr UINT kGammaEdit = 1420, kGammaSpin = 1421, kGammaSlider = 1413, kGammaCaption = 1819,
               kGammaLabel = 1760;
// Threshold channel: the framework's edit, up-down and slider ids, the caption on 1991.
constexpr UINT kBoundEdit = 1993, kBoundSpin = 1994, kBoundSlider = 1995, kBoundCaption = 1991;
// Threshold algorithm.
constexpr UINT kAlgorithmGroup = 1834, kEntropy = 1829, kVariance = 1830, kUnusedAlgorithm1 = 1831,
               kUnusedAlgorithm2 = 1832, kUnusedAlgorithm3 = 1833;
// Histogram frame: group 1991 and frame 2006 as the framework's position frame, and the "Log" box.
constexpr UINT kLogarithmic = 1851;
// Baseline correction.
constexpr UINT kBaseLineGroup = 2023, kBaseLineMinimum = 2024, kBaseLineMean = 2025,
               kBaseLineAutofluorescence = 2026;

// Builds the template's items into the form and gives its size; false, with nothing built, for another id.
bool Build(UINT templateId, QWidget& form, SIZE& size);

} // namespace PointOperationFormTemplates
