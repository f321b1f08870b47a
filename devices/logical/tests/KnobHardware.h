#pragma once
// The hardware model as the knob handlers see it: the sub-models the test hands it, nothing else.
// It registers itself while it lives.

#include "automation/core/HardwareFace.h"
#include "platform/classlib/CString.h"

class CKnobHardware : public CModelHardwareFace {
public:
    CKnobHardware() { Set(this); }
    ~CKnobHardware() { Set(nullptr); }
    void SetVirtualMode(bool, bool) override {}
    bool IsYLineSelectionOffered() const override { return false; }
    bool IsYLineSelectionEnabled() const override { return false; }
    void EnableYLineSelection(bool) override {}
    CSignalFace* GetSignal() const override { return signal; }
    CPinholeFace* GetPinhole() const override { return pinhole; }
    CMicroscopeFace* GetMicroscope() const override { return microscope; }
    CPanelboxFace* GetPanelbox() const override { return nullptr; }
    LONG GetPhaseDev() const override { return 0; }
    void SetPhaseDev(LONG, bool) override {}
    void SetPhaseYDev(LONG, bool) override {}
    LONG GetPhaseDevMin() const override { return 0; }
    LONG GetPhaseDevMax() const override { return 0; }
    LONG GetPhaseStepCount() const override { return 0; }
    double PhaseToUnits(LONG) const override { return 0.0; }
    CString GetPhaseUnit() const override { return {}; }
    void SetRotationAngleDev(LONG) override {}

    CSignalFace* signal = nullptr;
    CPinholeFace* pinhole = nullptr;
    CMicroscopeFace* microscope = nullptr;
};
