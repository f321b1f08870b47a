#pragma once
// The stand's autofocus as an item of the hardware tree: it holds the user's autofocus preferences,
// offers them as properties, keeps them in the tree's file and hands them to its stand controller,
// which runs the searches. It calls the stand library itself never.

#include "automation/core/StandAutofocusDriverInterface.h"
#include "drivers/stand/DrvSDKDevice.h"

#include <vector>

// The preferences as the controller opens and runs the autofocus with them.
struct AutofocusSettings {
    LONG triggerPort = 0;
    CString frameGrabber;
    CString videoFormat;
    bool accelerated = false;
    bool farRange = false;
    LONG samples = 0;
};

class CDrvSDKAutofocus : public CSDKDeviceDispatch<CDrvSDKDevice, IDrvSDKAutofocus> {
    DECLARE_SERIAL(CDrvSDKAutofocus)
public:
    CDrvSDKAutofocus();

    // Its own state only: neither the controller nor the stand is asked.
    bool IsInitialized() const override { return m_bInitialized; }
    void Initialize() override { m_bInitialized = true; }
    void DeInitialize() override { m_bInitialized = false; }
    void CheckInitialized(bool) const override {}
    LONG GetState() const override { return GetStateIndex(144); }
    CString GetDescription() const override { return CDrvSDKDevice::GetDescription() + L" Autofocus"; }
    CString GetDeviceType() const override { return m_strDeviceType; }

    // CInvalidArgException for a video format outside the list.
    void GetSettings(AutofocusSettings& settings) const;

    // Version 0, the driver base, then the six preferences.
    void Serialize(CArchive& archive) override;

    // IDrvSDKAutofocus.
    HRESULT get_TriggerPortName(LONG* port) override { return GetAutomationValue(port, m_nTriggerPort); }
    HRESULT put_TriggerPortName(LONG port) override;
    HRESULT get_TriggerPortName_Choices(VARIANT* choices) override;
    HRESULT get_FrameGrabber(BSTR* name) override { return GetAutomationText(name, m_strFrameGrabber); }
    HRESULT get_VideoFormat(LONG* format) override { return GetAutomationValue(format, m_nVideoFormat); }
    HRESULT put_VideoFormat(LONG format) override;
    HRESULT get_VideoFormat_Choices(VARIANT* choices) override;
    HRESULT get_AcceleratedMode(LONG* accelerated) override {
        return GetAutomationValue(accelerated, LONG(m_bAcceleratedMode ? 1 : 0));
    }
    HRESULT put_AcceleratedMode(LONG accelerated) override;
    HRESULT get_AcceleratedMode_Choices(VARIANT* choices) override;
    HRESULT get_FocusRangeMode(LONG* mode) override { return GetAutomationValue(mode, m_nFocusRangeMode); }
    HRESULT put_FocusRangeMode(LONG mode) override;
    HRESULT get_FocusRangeMode_Choices(VARIANT* choices) override;
    HRESULT get_NumberOfSamples(LONG* samples) override {
        return GetAutomationValue(samples, m_nNumberOfSamples);
    }
    HRESULT put_NumberOfSamples(LONG samples) override;

private:
    std::vector<CString> m_VideoFormats;
    LONG m_nVideoFormat = 1;
    LONG m_nTriggerPort = 2;
    CString m_strFrameGrabber = L"M_SYSTEM_METEOR_II";
    bool m_bAcceleratedMode = true;
    LONG m_nFocusRangeMode = 1;
    LONG m_nNumberOfSamples = 10;
    bool m_bInitialized = false;
    CString m_strDeviceType = L"Autofocus";
};
