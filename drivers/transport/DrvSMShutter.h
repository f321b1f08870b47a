#pragma once
// The shutter on one of the board's three shutter lines (0 visible, 1 scan, 2 UV). Opening and closing
// switch line A; the automatic mode (the board switches the shutter with the scan) is line B.

#include "devices/logical/DrvStateDevice.h"
#include "drivers/transport/DrvSMSubDevice.h"

class CDrvSMShutter : public CSMSubDeviceDispatch<IDrvSMShutter>, public IDrvStateDevice {
    DECLARE_SERIAL(CDrvSMShutter)
public:
    static constexpr LONG kStateBase = 63;

    CDrvSMShutter();

    // IDrvStateDevice.
    LONG GetShutterType() override { return m_number; }
    void Open() override;
    void Close() override;
    void SetAutoOn() override;
    void SetAutoOff() override;
    LONG GetOpenDelay() override { return m_onTime; }
    LONG GetCloseDelay() override { return m_offTime; }

    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override;
    // Version 1: base, number, on and off times; version 0 had the number only.
    void Serialize(CArchive& archive) override;

    // IDrvSMShutter; a new line renames the device after its description.
    HRESULT get_ShutterNumber(LONG* value) override { return GetAutomationValue(value, m_number); }
    HRESULT put_ShutterNumber(LONG value) override { return PutAndRename(m_number, value); }
    HRESULT get_OnTime(LONG* value) override { return GetAutomationValue(value, m_onTime); }
    HRESULT put_OnTime(LONG value) override { return PutAutomationValue(m_onTime, value); }
    HRESULT get_OffTime(LONG* value) override { return GetAutomationValue(value, m_offTime); }
    HRESULT put_OffTime(LONG value) override { return PutAutomationValue(m_offTime, value); }

protected:
    LONG GetNumberField() const override { return m_number; }
    const wchar_t* Unit() const override { return L"DrvSMShutter"; }

private:
    LONG m_number = kUnset;
    LONG m_onTime = 42;
    LONG m_offTime = 42;
};
