#pragma once
// What a panel-box driver with a display offers: a text per field and line, and two display levels
// (the first the intensity, the second the contrast), each an integer within the driver's bounds.

#include "devices/framework/DrvBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class IDrvPanelBoxDisplayDevice : public IDrvBase {
public:
    virtual LONG GetLevel1Max() = 0;
    virtual LONG GetLevel2Max() = 0;
    virtual LONG GetLevel1Min() = 0;
    virtual LONG GetLevel2Min() = 0;
    virtual LONG GetLevel1() = 0;
    virtual LONG GetLevel2() = 0;
    virtual LONG SetLevel1(LONG level) = 0;
    virtual LONG SetLevel2(LONG level) = 0;
    // Field numbers count the knobs from 0; line 0 or 1.
    virtual LONG WriteText(LONG field, LONG line, const CString& text) = 0;
};
