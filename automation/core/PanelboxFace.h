#pragma once
// What the panel-box bar, the event manager and the hardware code need of the panel-box model: the
// refresh of the control panel box's two-line display after they changed assignments or devices.

class CPanelboxFace {
public:
    // Names and values of every knob.
    virtual void UpdateDisplay() = 0;
    // Values only; the name lines stay.
    virtual void UpdateDisplayValues() = 0;
    virtual bool HasPanelBox() const = 0;

protected:
    ~CPanelboxFace() = default;
};
