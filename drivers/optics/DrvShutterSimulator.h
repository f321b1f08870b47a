#pragma once
// A shutter of the simulated instrument: it switches nothing, but refuses to switch unless it is
// initialised and knows which shutter it is, as a real shutter driver would.

#include "automation/core/MotionSimulatorInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvStateDevice.h"

class CDrvShutterSimulator : public CDeviceDispatch<CPhysicalDevice, IDrvShutterSimulator>,
                             public IDrvStateDevice {
    DECLARE_SERIAL(CDrvShutterSimulator)
public:
    static constexpr LONG kStateBase = 63;
    static constexpr LONG kUnset = -1;

    CDrvShutterSimulator();

    // IDrvStateDevice.
    LONG GetShutterType() override { return m_shutterNumber; }
    void Open() override { CheckInitialized(false); }
    void Close() override { CheckInitialized(false); }
    void SetAutoOn() override { CheckInitialized(false); }
    void SetAutoOff() override { CheckInitialized(false); }
    LONG GetOpenDelay() override { return m_onTime; }
    LONG GetCloseDelay() override { return m_offTime; }

    // The description followed by " (Sim)".
    void OnLinkChanged() override;
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Also in its non-throwing form, 0x20002009 while the shutter number is unset.
    void CheckInitialized(bool noCheck) const override;
    // "Visible Shutter", "Scan Shutter", "UV Shutter", "MP Shutter" or "??? Shutter".
    CString GetDescription() const override;
    // Version 1; version 0 holds the shutter number only.
    void Serialize(CArchive& archive) override;

    // IDrvShutterSimulator.
    HRESULT get_ShutterNumber(LONG* value) override;
    HRESULT put_ShutterNumber(LONG value) override;
    HRESULT get_OnTime(LONG* value) override;
    HRESULT put_OnTime(LONG value) override;
    HRESULT get_OffTime(LONG* value) override;
    HRESULT put_OffTime(LONG value) override;

private:
    LONG m_shutterNumber = kUnset;
    LONG m_onTime = 42;
    LONG m_offTime = 42;
};
