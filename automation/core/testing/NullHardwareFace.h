#pragma once
// A hardware model for tests that offers nothing: no sub-models, a phase of 0, no y-line selection.
// It registers itself while it lives; tests override what they need.

#include "automation/core/HardwareFace.h"

class CNullHardwareFace : public CModelHardwareFace {
public:
    CNullHardwareFace() { Set(this); }
    virtual ~CNullHardwareFace() { Set(nullptr); }
    void SetVirtualMode(bool, bool) override {}
    bool IsYLineSelectionOffered() const override { return false; }
    bool IsYLineSelectionEnabled() const override { return false; }
    void EnableYLineSelection(bool) override {}
    CSignalFace* GetSignal() const override { return nullptr; }
    CPinholeFace* GetPinhole() const override { return nullptr; }
    CMicroscopeFace* GetMicroscope() const override { return nullptr; }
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
    LONG GetSystemType() const override { return -1; }
    bool HasFCSDevice() const override { return false; }
    bool HasSpectrumAnalyzer() const override { return false; }
};
