#pragma once
// What a motor driver tells about the changer it turns: the wheel kind code of the filter wheel
// linked to it.

#include "devices/framework/DrvBase.h"
#include "platform/wintypes.h"

class IDrvDeviceInfo : public IDrvBase {
public:
    virtual LONG GetDeviceKind() = 0;
    // Which of several wheels of the same kind, from 1; -1 where the kind is unique.
    virtual LONG GetDeviceIndex() { return -1; }
};
