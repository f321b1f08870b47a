#pragma once
// The logical device of the photo diode that measures the laser power in the scan head. The scan
// control unit reads it through its link; the device stores nothing besides its driver link.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvPhotoDiode.h"

class CPhotoDiode : public CLogicalDevice {
    DECLARE_SERIAL(CPhotoDiode)
public:
    static constexpr LONG kStateBase = 105;

    // -1, 0.0 and nothing while no driver is held (also after DeInitialize with the driver linked).
    LONG ReadRaw() const { return m_pDriver ? m_pDriver->ReadRaw() : -1; }
    double ToValue(LONG raw) const { return m_pDriver ? m_pDriver->ToValue(raw) : 0.0; }
    void Update() {
        if (m_pDriver)
            m_pDriver->Update();
    }

    // Always named "PhotoDiode".
    void OnLinkChanged() override;
    bool IsInitialized() const override;
    // Initialises the driver; a failure sets the error flag, de-initialises and is thrown on.
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 0 only.
    void Serialize(CArchive& archive) override;

private:
    IDrvPhotoDiode* m_pDriver = nullptr;
};
