#pragma once
// The demonstration's camera control: the camera application's control without window, live mode
// and timers. Frames arrive as the camera delivers them once its acquisition runs; each is copied
// mirrored in x and y into an 8-bit image whose field is the frame itself, in "Äpfel".

#include "Applications/experiments/App_CameraLink.h"

class CApp_CameraControl : public CApp_CameraLink {
public:
    explicit CApp_CameraControl(LONG tempImageHandle)
        : CApp_CameraLink(tempImageHandle, SCameraFrameRule{false, false}) {}
};
