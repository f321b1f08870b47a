#pragma once
// The base of the four scan-head transports over their dispatch interface: construction under the
// class's default name, the life cycle (a failed initialisation ends de-initialised in the not
// initialised state), the tree state, the description and the common automation members. A transport
// adds its medium's opening and reset steps and its own interface members.

#include "automation/core/TransportInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "drivers/transport/AutomationValues.h"
#include "drivers/transport/DeviceLog.h"
#include "drivers/transport/ScanHeadTransportCore.h"
#include "platform/com/Bstr.h"

template <class Dispatch> class CDrvScanHeadTransport : public CDeviceDispatch<CPhysicalDevice, Dispatch> {
public:
    static constexpr LONG kStateBase = 36;

    explicit CDrvScanHeadTransport(const SScanHeadTransportKind& kind) : m_core(*this, kind) {
        this->SetName(kind.defaultName);
    }

    void OnLinkChanged() override { this->SetName(m_core.Kind().defaultName); }
    CString GetDescription() const override { return L"Scan Head"; }
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }

    void Initialize() override {
        if (this->IsInitialized())
            return;
        try {
            CPhysicalDevice::Initialize();
            if (m_core.IsLogging())
                m_core.OpenLog();
            OpenMedium();
        } catch (const CLErrorPtr&) {
            // The de-initialisation clears the flag again: the device ends not initialised.
            this->SetError(true);
            DeInitialize();
            throw;
        }
    }

    void DeInitialize() override {
        if (!this->IsInitialized())
            return;
        try {
            ResetMedium();
            if (m_core.IsLogging())
                m_core.CloseLog();
            CPhysicalDevice::DeInitialize();
        } catch (const CLErrorPtr&) {
            // Already in the error list.
        }
    }

    LONG GetTransferTimeout() const { return m_core.transferTimeout; }

    // The common automation members.
    HRESULT get_TransferTimeout(LONG* value) override {
        return this->GetAutomationValue(value, m_core.transferTimeout);
    }
    HRESULT put_TransferTimeout(LONG value) override {
        return this->PutAutomationValue(m_core.transferTimeout, value);
    }
    HRESULT get_TransferTimeout_Unit(BSTR* unit) override { return this->GetAutomationText(unit, L"s"); }
    HRESULT get_LogFilePathRelative(BSTR* path) override {
        return this->GetAutomationText(path, m_core.logFilePathRelative);
    }
    HRESULT put_LogFilePathRelative(BSTR path) override {
        return this->PutAutomationValue(m_core.logFilePathRelative,
                                        WithTrailingBackslash(CString(platform::BstrToWide(path))));
    }
    HRESULT get_LogFileName(BSTR* name) override {
        return this->GetAutomationText(name, m_core.EffectiveLogFileName());
    }
    HRESULT put_LogFileName(BSTR name) override {
        return this->PutAutomationValue(m_core.logFileName, CString(platform::BstrToWide(name)));
    }
    HRESULT get_Logging(LONG* value) override { return this->GetAutomationValue(value, m_core.logging); }
    HRESULT put_Logging(LONG value) override { return this->PutAutomationValue(m_core.logging, value); }
    HRESULT get_Logging_Choices(VARIANT* choices) override {
        return this->AutomationCall([&] { return GetAutomationChoices(choices, {{L"Off", 0}, {L"On", 1}}); });
    }
    HRESULT get_LogFileLimit(LONG* value) override {
        return this->GetAutomationValue(value, m_core.logFileLimit);
    }
    HRESULT put_LogFileLimit(LONG value) override {
        return this->PutAutomationValue(m_core.logFileLimit, value);
    }
    HRESULT get_LogFileLimit_Unit(BSTR* unit) override { return this->GetAutomationText(unit, L"MByte"); }

protected:
    // The medium's step at the end of Initialize and at the start of DeInitialize.
    virtual void OpenMedium() {}
    virtual void ResetMedium() {}

    CScanHeadTransportCore m_core;
};
