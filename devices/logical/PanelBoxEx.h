#pragma once
// The logical device of the extended panel box, the control panel box with a two-line display per knob.
// First form: found by the device accessors and writing its display through the linked display driver;
// its knobs, settings and archive come with its own work, so it is not yet created by class name.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvPanelBoxDisplayDevice.h"

class CPanelBoxEx : public CLogicalDevice {
    DECLARE_DYNAMIC(CPanelBoxEx)
public:
    bool IsInitialized() const override { return IsInitializedWithDriver(); }
    // Initialises the linked driver; 0x20002008 without one.
    void Initialize() override;
    void DeInitialize() override { DeInitializeWithDriver(); }

    // Line 0 or 1 of the knob's display (knobs from 0); nothing while not initialised or without a
    // display driver.
    void SetDisplayText(LONG knob, LONG line, const CString& text);
    // Settings 1 and 2; 0 while not initialised or without a display driver.
    LONG GetDisplaySettingMin(LONG setting) const;
    LONG GetDisplaySettingMax(LONG setting) const;
    LONG GetDisplaySetting(LONG setting) const;
    LONG SetDisplaySetting(LONG setting, LONG value);

private:
    IDrvPanelBoxDisplayDevice* Display() const;
};
