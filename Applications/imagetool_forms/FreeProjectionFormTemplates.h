#pragma once
// The form templates of the free projection's pages, built in code like the framework's: the options,
// the stereo pair, the view rotation, the animation, the light of the shaded projection and the depth
// colour coding.

#include "platform/wintypes.h"

class QWidget;

namespace FreeProjectionFormTemplates {

constexpr UINT kOptions = 1101, kRotation = 1104, kAnimation = 1105, kStereo = 1106, kLight = 1107,
               kDepthColours = 1229;

// Options.
constexpr UINT kOptionsGroup = 1491, kRescale = 1511, kInvert = 1213;
// Stereo and the depth colour coding: the channel of the projection.
constexpr UINT kStereoGroup = 1502, kEyeAngleLabel = 1461, kEyeAngleEdit = 1462, kEyeAngleSpin = 1463;
constexpr UINT kChannelLabel = 1464, kChannelCombo = 1465;
// Rotation and animation: the place of the orientation view.
constexpr UINT kViewPlaceholder = 1471;
constexpr UINT kDepthLabel = 1466, kDepthEdit = 1467, kDepthSpin = 1468;
constexpr UINT kZLabel = 1440, kZEdit = 1436, kZSpin = 1437;
constexpr UINT kYLabel = 1454, kYEdit = 1438, kYSpin = 1439;
constexpr UINT kXLabel = 1455, kXEdit = 1444, kXSpin = 1447;
// Animation.
constexpr UINT kFullTurn = 1491, kHalfTurn = 1040, kQuarterTurn = 1041, kFreeAngle = 1042;
constexpr UINT kFramesLabel = 1488, kFramesEdit = 1442, kFramesSpin = 1443;
constexpr UINT kAxisLabel = 1489, kAxisEdit = 1445, kAxisSpin = 1446;
constexpr UINT kTurnGroup = 1490;
constexpr UINT kAngleLabel = 1501, kAngleEdit = 1450, kAngleSpin = 1451;
// Light.
constexpr UINT kLightXLabel = 1471, kLightXEdit = 1469, kLightXSpin = 1470;
constexpr UINT kLightYLabel = 1474, kLightYEdit = 1472, kLightYSpin = 1473;
constexpr UINT kCastShadow = 2021, kLightPlaceholder = 1475;
// Depth colour coding.
constexpr UINT kDepthColoursGroup = 2189, kLUTButton = 2190, kLUTLabel = 2191;

// Builds the template's items into the form and gives its size; false, with nothing built, for another id.
bool Build(UINT templateId, QWidget& form, SIZE& size);

} // namespace FreeProjectionFormTemplates
