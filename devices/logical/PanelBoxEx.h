#pragma once
// The logical device of the extended panel box: six knobs, two push buttons and a display of two lines.
// It is a panel box whose inputs beyond the sixth knob are announced as button presses, and it gives
// the panel views and the panel-box model the display of its driver.

#include "devices/logical/DrvPanelBoxDisplayDevice.h"
#include "devices/logical/PanelBox.h"

class CPanelBoxEx : public CLogicalDeviceDispatch<CPanelBox, IPanelBoxEx> {
    DECLARE_SERIAL(CPanelBoxEx)
public:
    static constexpr LONG kKnobs = 6;

    // Version 0, then the panel box's record; other versions raise 0x2000200A with the name appended.
    void Serialize(CArchive& archive) override;
    // Inputs 0 to 5 are the knobs 1 to 6 (TM_HW_PanelBox); 6 is button 1, 7 button 2, any further input
    // button 0 (TM_HW_PanelBoxButton, without the count).
    void OnPanelEvent(LONG index, LONG count) override;

    // The linked driver's display; null without a driver or when it has none.
    IDrvPanelBoxDisplayDevice* GetDisplayDriver() const;
    // Reaches a linked driver whether or not the box is initialised; 0 without a display.
    LONG WriteText(LONG field, LONG line, const CString& text);
    // The driver's answers, passed through; 0 while the box is not initialised or has no display.
    LONG GetLevel1Max() const { return InitializedDisplay(&IDrvPanelBoxDisplayDevice::GetLevel1Max); }
    LONG GetLevel2Max() const { return InitializedDisplay(&IDrvPanelBoxDisplayDevice::GetLevel2Max); }
    LONG GetLevel1Min() const { return InitializedDisplay(&IDrvPanelBoxDisplayDevice::GetLevel1Min); }
    LONG GetLevel2Min() const { return InitializedDisplay(&IDrvPanelBoxDisplayDevice::GetLevel2Min); }
    LONG GetLevel1() const { return InitializedDisplay(&IDrvPanelBoxDisplayDevice::GetLevel1); }
    LONG GetLevel2() const { return InitializedDisplay(&IDrvPanelBoxDisplayDevice::GetLevel2); }
    // The caller checks the level against the bounds.
    LONG SetLevel1(LONG level) { return InitializedDisplay(&IDrvPanelBoxDisplayDevice::SetLevel1, level); }
    LONG SetLevel2(LONG level) { return InitializedDisplay(&IDrvPanelBoxDisplayDevice::SetLevel2, level); }

    // IPanelBox, as the panel box answers it.
    HRESULT get_ShuttdownTimeout(LONG* timeout) override { return CPanelBox::get_ShuttdownTimeout(timeout); }
    HRESULT put_ShuttdownTimeout(LONG timeout) override { return CPanelBox::put_ShuttdownTimeout(timeout); }
    HRESULT get_ShuttdownTimeout_Unit(BSTR* unit) override {
        return CPanelBox::get_ShuttdownTimeout_Unit(unit);
    }
    HRESULT get_ThreadPriority(LONG* choice) override { return CPanelBox::get_ThreadPriority(choice); }
    HRESULT put_ThreadPriority(LONG choice) override { return CPanelBox::put_ThreadPriority(choice); }
    HRESULT get_ThreadPriority_Choices(VARIANT* choices) override {
        return CPanelBox::get_ThreadPriority_Choices(choices);
    }

private:
    template <class... Args>
    LONG InitializedDisplay(LONG (IDrvPanelBoxDisplayDevice::*operation)(Args...), Args... args) const {
        IDrvPanelBoxDisplayDevice* display = IsInitialized() ? GetDisplayDriver() : nullptr;
        return display ? (display->*operation)(args...) : 0;
    }
};
