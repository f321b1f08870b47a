#pragma once
// The bus messages of the digital cameras.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

// A requested image is ready to be read with ReadImage.
class TM_Camera_NewImage : public CLSubscriptive {};

// A camera's own settings changed; the camera applications read gamma, exposure and brightness.
class TM_HW_CameraSettingsChanged : public CLSubscriptive {
public:
    float gamma = 1.0f;
    // Seconds.
    float exposureTime = 0.001f;
    LONG brightness = 0;
    LONG gammaPercent = 0;
    LONG exposurePosition = 0;
};

// A camera finished its initialisation.
class TM_HW_DigitalCameraChanged : public CLSubscriptive {};
