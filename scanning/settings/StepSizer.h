#pragma once
// The step between the sections of a stack taken from the optics: the current objective's resolution
// divided by the oversampling factor of the scan properties. Activated, it also sets the sections
// between the marks and the stack's step. One per process; it follows the objective, the scan mode and
// the marks on the bus.

#include "foundation/LSubscriber.h"
#include "foundation/Quantity.h"
#include "platform/wintypes.h"

#include <memory>

class CInstrumentSettingsMask;
class CScannerSetting;
class CScanSettingsResponder;

class CStepSizer : public CLSubscriber {
public:
    // Without an objective: 0.5 µm lateral, 3 µm axial.
    static constexpr double kLateralWithoutObjective = 5e-7;
    static constexpr double kAxialWithoutObjective = 3e-6;

    static CStepSizer* GetInstance();
    // Switches it off and deletes it; the next GetInstance makes a fresh one.
    static void Release();
    ~CStepSizer() override;

    // Activated, step 1.0, one section.
    void Reset();
    bool IsActivated() const { return m_activated; }
    void Activate();
    void Deactivate() { m_activated = false; }
    // The sections while both marks are set, else 1.
    LONG GetSections() const;
    const CQuantity& GetStep() const { return m_step; }
    void Update();
    void Recompute();
    void Apply();
    bool WriteSetting(CScannerSetting& setting) const;
    bool ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask);
    void OnMessage(CLSubscriptive* message) override;

private:
    CStepSizer();
    static CScanSettingsResponder* Responder();
    static bool BothMarked();
    void ComputeStep();

    CQuantity m_step;
    LONG m_sections = 1;
    bool m_activated = true;

    static std::unique_ptr<CStepSizer> s_instance;
};
