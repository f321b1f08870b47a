#pragma once
// The ROI decorator of the application viewers: what the next drag on a viewer does and the one-shot
// actions on its ROIs, as the decorator and the ROI tool buttons share them through parameters.

#include <cstdint>

class CApp_ViewerDecorator_ROI {
public:
    enum EROIShapeMode : int32_t {
        eSelectAndMove = 0,
        eSelectAndRotate = 1,
        eXTSquare = 2, // a range over the full height
        eRectangle = 3,
        eEllipse = 4,
        eLine = 5,
        ePolygon = 6,
        ePoint = 7,
        ePolyline = 8,
    };
    enum ETriggerMode : int32_t {
        eTriggerNone = 0,
        eTriggerCopy = 1,
        eTriggerPaste = 2,
        eTriggerDeleteSelected = 4,
        eTriggerDeleteAll = 5,
    };
};
