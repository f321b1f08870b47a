#pragma once
// What the display driver of the control panel box offers: two text lines per knob and two display
// settings (numbered 1 and 2), each an integer with a range.

#include "devices/framework/DrvBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class IDrvPanelBoxDisplayDevice : public IDrvBase {
public:
    virtual void SetDisplayText(LONG knob, LONG line, const CString& text) = 0;
    virtual LONG GetDisplaySettingMin(LONG setting) = 0;
    virtual LONG GetDisplaySettingMax(LONG setting) = 0;
    virtual LONG GetDisplaySetting(LONG setting) = 0;
    virtual LONG SetDisplaySetting(LONG setting, LONG value) = 0;
};
