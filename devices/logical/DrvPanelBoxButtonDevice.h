#pragma once
// What a panel-box driver with buttons offers: their number. The buttons' counts follow the knobs'
// in the driver's count list.

#include "devices/framework/DrvBase.h"
#include "platform/wintypes.h"

class IDrvPanelBoxButtonDevice : public IDrvBase {
public:
    virtual LONG GetButtonCount() = 0;
};
