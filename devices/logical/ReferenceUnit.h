#pragma once
// The logical device that switches the controller's correction of the detected signal by a reference
// channel: it tells the reference channel, announces every switch with TM_HW_ReferenceCorrection and
// keeps the on/off state in settings.

#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvReferenceDevice.h"
#include "foundation/LSubscriptive.h"

class TM_HW_ReferenceCorrection : public CLSubscriptive {
public:
    explicit TM_HW_ReferenceCorrection(bool enabled = false) : m_bEnabled(enabled) {}
    bool IsEnabled() const { return m_bEnabled; }

private:
    bool m_bEnabled;
};

class CReferenceUnit : public CLogicalDeviceDispatch<CLogicalDevice, IReferenceUnit> {
    DECLARE_SERIAL(CReferenceUnit)
public:
    static constexpr LONG kStateBase = 72;

    // From the capability once initialised, else from the linked driver; 0 without either.
    LONG GetReferenceChannel() const;
    // Switch through the capability and publish; nothing before initialisation.
    void EnableReferenceCorrection();
    void DisableReferenceCorrection();
    // False before initialisation.
    bool IsReferenceCorrectionEnabled() const;
    bool IsReferenceCorrectionSupported() const;

    bool IsInitialized() const override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // One "State" record under the reference channel.
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // Switches by the unit's "State" record under group 27000; answers false, there is nothing to wait for.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    void GetPhysicalDeviceChoices(VARIANT* choices) override;
    // Version 0 only.
    void Serialize(CArchive& archive) override;

    // IReferenceUnit: "Channel LP Visible" for the reference channel 1100, else "unknown".
    HRESULT get_Channel(BSTR* channel) override;

private:
    void Switch(bool on);

    // The linked driver's capability while initialised; not owned.
    IDrvReferenceDevice* m_pReference = nullptr;
};
