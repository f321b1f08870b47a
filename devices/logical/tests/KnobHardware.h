#pragma once
// The hardware and microscope models as the knob handlers see them: the sub-models the test hands them,
// nothing else. The hardware model registers itself while it lives.

#include "automation/core/HardwareFace.h"
#include "automation/core/MicroscopeFace.h"
#include "platform/classlib/CString.h"

// The microscope model with the objective and the stage model the test hands it.
class CKnobMicroscope : public CMicroscopeFace {
public:
    CObjective* GetCurrentObjective() const override { return objective; }
    CStageFace* GetStage() const override { return stage; }
    CObjective* objective = nullptr;
    CStageFace* stage = nullptr;
};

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
