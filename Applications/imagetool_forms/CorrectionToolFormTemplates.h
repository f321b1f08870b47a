#pragma once
// The form templates of the tools that correct optics and scan geometry or start from a point, built in
// code like the framework's: the 4Pi side-lobe form, the phase correction, the volume position, the
// seeding thresholds, the PSF settings and the pinhole dialog.

#include "platform/wintypes.h"

class QWidget;

namespace CorrectionToolFormTemplates {

// One side lobe of the 4Pi filter.
constexpr UINT kSideLobe = 1271;
constexpr UINT kSideLobeGroup = 2435, kRatioEdit = 2431, kRatioSpin = 2432, kDistanceEdit = 2433,
               kDistanceSpin = 2434, kDistanceLength = 2436;

constexpr UINT kPhaseCorrection = 101;
constexpr UINT kBorderGroup = 2193, kInterpolate = 2137, kTrim = 2138, kOriginal = 2139,
               kDisplacementGroup = 2192, kDisplacementEdit = 1993, kDisplacementSpin = 1994,
               kDisplacementSlider = 1995, kDisplacementUnit = 1992, kAuto = 2141;

// Per axis x, y, z: the edit, its up-down control and its label.
constexpr UINT kVolumePosition = 971;
constexpr UINT kPositionGroup = 1900;
constexpr UINT kPositionEdits[] = {1901, 1907, 1910}, kPositionSpins[] = {1902, 1908, 1911},
               kPositionLabels[] = {1903, 1909, 1912};
constexpr UINT kChannelCombo = 1895, kChannelLabel = 1897, kFurtherCombo = 1896, kFurtherLabel = 1898;

constexpr UINT kSeedingThreshold = 1123;
constexpr UINT kLowerGroup = 2008, kLowerEdit = 2012, kLowerSpin = 2013, kLowerSlider = 2011,
               kUpperGroup = 1900, kUpperEdit = 2009, kUpperSpin = 2010, kUpperSlider = 1996;

constexpr UINT kPSF = 1171;
constexpr UINT kSettingsGroup = 1972, kApertureLabel = 1966, kApertureEdit = 1810, kApertureSpin = 1811,
               kExcitationLabel = 1970, kExcitationEdit = 1818, kExcitationSpin = 1819,
               kDetectionLabel = 1969, kDetectionEdit = 1816, kDetectionSpin = 1817, kPinholeLabel = 1967,
               kPinholeValue = 1812, kSuggest = 1973, kImmersionGroup = 2108, kIndexLabel = 1968,
               kIndexEdit = 1814, kIndexSpin = 1815;

constexpr UINT kPinholeDialog = 1184;
constexpr UINT kPinholeEdit = 1448, kPinholeSpin = 1449, kPinholeAiry = 2114, kObjectiveName = 2112,
               kMagnificationEdit = 1446, kMagnificationSpin = 1447, kExpanderEdit = 1444,
               kExpanderSpin = 1445, kPinholeInFocus = 2113, kOk = 1, kCancel = 2;

// Builds the template's items into the form and gives its size; false, with nothing built, for another id.
bool Build(UINT templateId, QWidget& form, SIZE& size);

} // namespace CorrectionToolFormTemplates
