#pragma once
// The application's list of ROI sets, as far as the layers below see it: the message that a set was
// added or removed, which the automatic ROI-set name lists of the image-tool dialogs follow.

#include "foundation/LSubscriptive.h"

class CApp_ROISets {
public:
    class TM_ROISetsChanged : public CLSubscriptive {};
};
