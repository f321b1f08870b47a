#pragma once
// The shutter on one of the board's three shutter lines (0 visible, 1 scan, 2 UV). Opening and closing
// switch line A; the automatic mode (the board switches the shutter with the scan) is line B.

#include "devices/logical/DrvStateDevice.h"
#include "drivers/transport/DrvSMSubDevice.h"

class CDrvSMShutter : public CDrvSMSubDevice, public IDrvStateDevice {
    DECLARE_SERIAL(CDrvSMShutter)
public:
    static constexpr LONG kStateBase = 63;

    CDrvSMShutter();

    // Renames the device after the new line's description.
    void SetShutterNumber(LONG number);
    void SetOnTime(LONG value) { m_onTime = value; }
    void SetOffTime(LONG value) { m_offTime = value; }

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

protected:
    LONG GetNumberField() const override { return m_number; }

private:
    LONG m_number = kUnset;
    LONG m_onTime = 42;
    LONG m_offTime = 42;
};
